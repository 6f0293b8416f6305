#!/bin/sh
# save_problems.sh MORVALON ASSETS SCRIPT — the real program with `--save` on a fresh save, a
# folder, a read-only file and a file of random bytes: the script passes on each (the game plays
# on), and standard error holds exactly one "morvalon: " line naming the save for each unusable
# one, nothing for the fresh one; the same text is on screen. Where the save can never be
# written, the quit says what is lost and the exit status is 4; elsewhere it is 0.
set -u
bin=$1 assets=$2 script=$3
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
chmod 0777 "$dir"
# Root writes read-only files regardless: play as an unprivileged user then.
as=""
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv (util-linux) is missing"; exit 2; }
  as="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
play() {
  $as "$bin" --headless --script "$script" --assets "$assets" --save "$1" >"$dir/out" 2>"$dir/err"
}

mkdir "$dir/folder" && chmod 0777 "$dir/folder"
printf 'boot\nstore set Monde 42\nquit\n' >"$dir/keep.txt"
$as "$bin" --headless --script "$dir/keep.txt" --assets "$assets" --save "$dir/read-only.db" >/dev/null 2>&1
chmod 0444 "$dir/read-only.db"
head -c 4096 /dev/urandom >"$dir/random.db" && chmod 0666 "$dir/random.db"

passed=0 failed=0
check() {  # NAME SAVE LINES STATUS
  play "$2"
  status=$?
  if [ "$status" -ne "$4" ]; then
    echo "FAIL $1: exit $status, not $4"; cat "$dir/out" "$dir/err"; failed=$((failed + 1)); return
  fi
  if [ "$4" -eq 4 ] && ! grep -q "^not saved: the save \"$2\" could not be written" "$dir/out"; then
    echo "FAIL $1: the quit does not say what is lost:"; cat "$dir/out"; failed=$((failed + 1)); return
  fi
  all=$(wc -l <"$dir/err")
  ours=$(grep -c '^morvalon: ' "$dir/err")
  named=$(grep -cF "$2" "$dir/err")
  if [ "$all" -ne "$3" ] || [ "$ours" -ne "$3" ] || [ "$named" -ne "$3" ]; then
    echo "FAIL $1: expected $3 line(s) on stderr naming $2, got:"; cat "$dir/err"; failed=$((failed + 1)); return
  fi
  if [ "$3" -eq 0 ]; then shown='message = none'; else shown="message = \"$(sed 's/^morvalon: //; s/"/\\"/g' "$dir/err")\""; fi
  if ! grep -qxF "$shown" "$dir/out"; then
    echo "FAIL $1: the screen does not show it:"; grep '^message' "$dir/out"; failed=$((failed + 1)); return
  fi
  echo "ok $1: $(cat "$dir/err")"
  passed=$((passed + 1))
}
check "fresh save" "$dir/fresh.db" 0 0
check "folder" "$dir/folder" 1 4
check "read-only file" "$dir/read-only.db" 1 4
check "random bytes" "$dir/random.db" 1 0
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
