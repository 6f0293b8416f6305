#!/bin/sh
# command_line.sh MORVALON VERSION ASSETS — the program's flags as a player types them, one row of the
# table each: the exit code, and the first line of standard output and of standard error (an
# empty column: nothing at all there). A refused command line says why on standard error,
# followed by the usage, and exits with 2; --help and -h print the same help on standard output,
# naming every flag the program takes, each of which the program knows.
set -u
bin=$1 version=$2 assets=$3
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
passed=0 failed=0

fail() {
  echo "FAIL $name: $*"
  echo "  stdout:"; sed 's/^/    /' "$dir/out"
  echo "  stderr:"; sed 's/^/    /' "$dir/err"
  failed=$((failed + 1))
}

# The help: the version first, the usage, and one line per flag.
help_ok() {
  [ "$(head -n 1 "$dir/out")" = "morvalon $version - steer your planet through space: a 2D arcade game" ] ||
    { fail "the help does not begin with the version"; return 1; }
  grep -q '^usage: morvalon ' "$dir/out" || { fail "the help has no usage"; return 1; }
  for flag in --headless --script --window --effects --shots --save --seed --assets --log --describe-scenes --describe-commands \
              --version --help -h; do
    grep -Eq "^  (-h, )?$flag( |,|$)" "$dir/out" || { fail "the help has no line for $flag"; return 1; }
  done
  return 0
}

# name | exit | stdout's first line | stderr's first line | arguments ("@help": the help's checks;
# VERSION and ASSETS: the ones given)
while IFS='|' read -r name status out err args; do
  name=$(echo "$name" | sed 's/ *$//')
  case $name in ''|'#'*) continue ;; esac
  out=$(echo "$out" | sed 's/^ *//; s/ *$//; s/VERSION/'"$version"'/')
  err=$(echo "$err" | sed 's/^ *//; s/ *$//')
  args=$(echo "$args" | sed 's|ASSETS|'"$assets"'|g')
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$dir" && env -u MORVALON_ASSETS "$bin" $args) >"$dir/out" 2>"$dir/err" </dev/null
  got=$?
  if [ "$got" -ne "$status" ]; then fail "exit $got, expected $status"; continue; fi
  if [ "$out" = "@help" ]; then
    help_ok || continue
  elif [ -z "$out" ]; then
    [ -s "$dir/out" ] && { fail "standard output is not empty"; continue; }
  else
    [ "$(wc -l <"$dir/out")" -eq 1 ] && [ "$(cat "$dir/out")" = "$out" ] ||
      { fail "standard output is not the one line \"$out\""; continue; }
  fi
  if [ -z "$err" ]; then
    [ -s "$dir/err" ] && { fail "standard error is not empty"; continue; }
  else
    [ "$(head -n 1 "$dir/err")" = "$err" ] || { fail "standard error does not begin with \"$err\""; continue; }
    sed -n 2p "$dir/err" | grep -q '^usage: morvalon ' || { fail "standard error has no usage after the reason"; continue; }
  fi
  echo "ok $name"
  passed=$((passed + 1))
done <<'EOF'
# name                  | exit | stdout           | stderr                                           | arguments
version                 | 0    | morvalon VERSION |                                                  | --version
version before others   | 0    | morvalon VERSION |                                                  | --version --seed abc
help                    | 0    | @help            |                                                  | --help
short help              | 0    | @help            |                                                  | -h
unknown flag            | 2    |                  | morvalon: unknown argument --frobnicate          | --frobnicate
unknown after good ones | 2    |                  | morvalon: unknown argument -x                    | --seed 7 -x
a word, no flag         | 2    |                  | morvalon: unknown argument play                  | play
seed without its value  | 2    |                  | morvalon: --seed needs a number                  | --headless --seed
script without its file | 2    |                  | morvalon: --script needs a file                  | --headless --script
save without its path   | 2    |                  | morvalon: --save needs a path                    | --save
assets without a folder | 2    |                  | morvalon: --assets needs a folder                | --assets
log without its file    | 2    |                  | morvalon: --log needs a file                     | --log
shots without a folder  | 2    |                  | morvalon: --shots needs a folder                 | --headless --shots
seed not a number       | 2    |                  | morvalon: --seed needs a number                  | --seed abc
seed with letters after | 2    |                  | morvalon: --seed needs a number                  | --seed 12abc
seed below zero         | 2    |                  | morvalon: --seed needs a number                  | --seed -1
largest seed            | 0    | morvalon VERSION |                                                  | --seed 18446744073709551615 --version
seed beyond 64 bits     | 2    |                  | morvalon: --seed needs a number                  | --seed 18446744073709551616
no assets there         | 2    |                  | morvalon: no assets folder at /nonexistent/assets | --assets /nonexistent/assets --headless --script x
headless without script | 2    |                  | morvalon: --headless needs --script FILE         | --headless --assets ASSETS
# the log is opened before anything runs (the script x is never looked for)
log on a full disk      | 2    |                  | morvalon: --log /dev/full: cannot write there: No space left on device | --log /dev/full --headless --script x --assets ASSETS
log into a folder       | 2    |                  | morvalon: --log /: cannot write there: Is a directory | --headless --script x --log / --assets ASSETS
log in a missing folder | 2    |                  | morvalon: --log /nonexistent/m.log: cannot write there: No such file or directory | --log /nonexistent/m.log --headless --script x
EOF

# -h is --help, word for word
"$bin" --help >"$dir/long" 2>&1
"$bin" -h >"$dir/short" 2>&1
name="-h and --help"
if cmp -s "$dir/long" "$dir/short"; then echo "ok $name"; passed=$((passed + 1)); else fail "they differ"; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
