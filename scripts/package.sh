#!/usr/bin/env bash
# The desktop game as a Debian package, made by CPack from the build's install rules
# (CMakeLists.txt; what goes where: docs/install.md).
#
#   scripts/package.sh [build] [FOLDER]  installs what is missing (scripts/install-deps.sh),
#                                        builds FOLDER (default build-pkg/) and the package in
#                                        it: FOLDER/morvalon_VERSION_ARCH.deb, its path printed last
#   scripts/package.sh check [FOLDER]    'build', then lintian on the package (no errors), then on
#                                        this machine: installs the package (apt-get install
#                                        ./FILE.deb), runs the installed game (its version, a
#                                        scenario script without --assets), checks its dependencies,
#                                        desktop entry, metainfo (appstreamcli validate), icons,
#                                        help, manual, copyright and changelog, removes and purges it
#                                        and checks nothing of it is left and the player's save is as
#                                        it was. CI runs this.
#
# The package's program finds its assets beside itself (/usr/share/morvalon/assets), so FOLDER is
# built without the fallback to this source tree's assets (-DMORVALON_SOURCE_ASSETS=OFF): a check
# that passes cannot have read them from here.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log() { printf '[package] %s\n' "$*" >&2; }
die() { printf '[package] error: %s\n' "$*" >&2; exit 1; }

mode=build
case "${1:-}" in
  build | check) mode=$1; shift ;;
  -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  -*) die "unknown option $1 (usage: scripts/package.sh [build|check] [FOLDER])" ;;
esac
[ $# -le 1 ] || die "too many arguments (usage: scripts/package.sh [build|check] [FOLDER])"
dir=$(realpath -m "${1:-$root/build-pkg}")

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

# The version as the project says it: project(Morvalon VERSION x.y.z ...) in CMakeLists.txt.
version=$(sed -n 's/^project(Morvalon VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || die "CMakeLists.txt: no line project(Morvalon VERSION x.y.z ...)"

# ---- build ----------------------------------------------------------------------------------
"$root/scripts/install-deps.sh"
log "building $dir"
# the program and what it installs: no tests or benchmarks (scripts/test.sh has built and run those),
# the program in /usr/games as Debian keeps games, built with Debian's hardening flags (a stack
# protector, fortified libc calls, a read-only GOT): what dpkg-buildflags gives every package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVALON_SOURCE_ASSETS=OFF \
  -DMORVALON_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DMORVALON_BUILD_TESTS=OFF -DMORVALON_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel
rm -f "$dir"/morvalon_*.deb
if ! (cd "$dir" && cpack -G DEB -B "$dir" >"$dir/cpack.log" 2>&1); then
  cat "$dir/cpack.log" >&2
  die "cpack failed (its output above, and in $dir/cpack.log)"
fi
debs=("$dir"/morvalon_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "cpack made no single morvalon_*.deb in $dir (see $dir/cpack.log)"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = morvalon ] || die "$deb: the package is not called morvalon"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  die "$deb: version $(dpkg-deb -f "$deb" Version), the project's is $version"
if [ "$mode" = build ]; then
  echo "$deb"
  exit 0
fi

# ---- check ----------------------------------------------------------------------------------
passed=0
ok() { echo "ok $*"; passed=$((passed + 1)); }
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
installed() { dpkg-query -W -f='${Status}' morvalon 2>/dev/null | grep -q 'install ok installed'; }
known() { dpkg-query -W -f='${Status}' morvalon 2>/dev/null | grep -qv 'not-installed'; }

if known; then
  die "the package morvalon is on this machine already ($(dpkg-query -W -f='${Version} ${Status}' morvalon)); remove it first: apt-get purge morvalon"
fi
for f in /usr/games/morvalon /usr/bin/morvalon; do
  [ ! -e "$f" ] || die "$f exists and belongs to no package morvalon: move it away first"
done

# The player's save (SaveStore::defaultLocation): the package never touches it.
data=${XDG_DATA_HOME:-}
case $data in /*) ;; *) data=${HOME:-/nonexistent}/.local/share ;; esac
save_state() {
  if [ -d "$data/morvalon" ]; then
    (cd "$data/morvalon" && find . -type f -exec sha256sum {} + | sort)
  else
    echo "no folder $data/morvalon"
  fi
}
save_before=$(save_state)

work=$(mktemp -d)
ours=0  # whether this check installed the package, to purge it again if it stops half-way
cleanup() {
  if [ "$ours" -eq 1 ] && known; then
    log "purging the package this check installed"
    apt_get purge -y -q morvalon >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

deps=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libbox2d2 fonts-dejavu-core; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$deps" || die "$deb: Depends does not name $p: $deps"
done
ok "depends: $deps"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || die "$deb: the section is not games"
ok "section games, maintainer $(dpkg-deb -f "$deb" Maintainer)"

# Debian's own checks of the package: an error fails the check; warnings and notes are shown.
# (lintian says running as root is not recommended: it only reads the package here.)
lintian_out=$work/lintian.txt
lintian_status=0
lintian --info --fail-on error "$deb" >"$lintian_out" 2>&1 || lintian_status=$?
grep -v 'running with root privileges is not recommended' "$lintian_out" >&2 || true
[ "$lintian_status" -eq 0 ] || die "lintian finds errors in $deb (above)"
ok "lintian $(basename "$deb"): $(grep -c '^E:' "$lintian_out" || true) errors, $(grep -c '^W:' "$lintian_out" || true) warnings, $(grep -c '^I:' "$lintian_out" || true) notes"

log "installing $deb"
ours=1
apt_get install -y -q "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; die "apt-get install $deb failed"; }
installed || die "apt-get install succeeded but dpkg does not list morvalon as installed"
ok "installed with apt-get install $deb"

game=/usr/games/morvalon
[ -x "$game" ] || die "$game is not there"
got=$("$game" --version)
[ "$got" = "morvalon $version" ] || die "$game --version says \"$got\", expected \"morvalon $version\""
ok "$game --version: $got"

# Out of the source tree, without --assets or $MORVALON_ASSETS: only the installed assets are there.
script=$root/tests/scenarios/wallet.txt
status=0
(cd "$work" && env -u MORVALON_ASSETS "$game" --headless --script "$script") >"$work/run.txt" 2>&1 ||
  status=$?
last=$(tail -n 1 "$work/run.txt")
if [ "$status" -ne 0 ] || ! grep -Eq '^[1-9][0-9]* passed, 0 failed$' <<<"$last"; then
  cat "$work/run.txt" >&2
  die "the installed game's run of $script: exit $status, last line \"$last\""
fi
ok "the installed game runs $(basename "$script") without --assets: $last"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/morvalon.desktop || die "desktop-file-validate finds fault with the desktop entry"
  ok "desktop-file-validate /usr/share/applications/morvalon.desktop"
else
  log "desktop-file-validate is missing (desktop-file-utils): the desktop entry is not validated"
fi
grep -qx 'Icon=morvalon' /usr/share/applications/morvalon.desktop || die "the desktop entry does not name the icon morvalon"
metainfo=/usr/share/metainfo/invalid.morvalon.morvalon.metainfo.xml
[ -f "$metainfo" ] || die "$metainfo is missing"
# --no-net: the validator checks addresses it finds by fetching them; the metainfo has none
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 || {
  cat "$work/appstream.txt" >&2; die "appstreamcli validate finds fault with $metainfo"; }
grep -q "<release version=\"$version\"" "$metainfo" || die "$metainfo names no release $version"
grep -qx '  <launchable type="desktop-id">morvalon.desktop</launchable>' "$metainfo" ||
  die "$metainfo does not launch morvalon.desktop"
ok "appstreamcli validate $metainfo: $(tail -n 1 "$work/appstream.txt")"
for n in 16 32 48 64 128 256 512; do
  icon=/usr/share/icons/hicolor/${n}x$n/apps/morvalon.png
  [ -f "$icon" ] || die "$icon is missing"
  file -b "$icon" | grep -q "^PNG image data, $n x $n, 8-bit/color RGBA" || die "$icon: $(file -b "$icon")"
done
ok "icons at 16 to 512 pixels in /usr/share/icons/hicolor"
"$game" --help | cmp -s - /usr/share/doc/morvalon/morvalon.txt ||
  die "/usr/share/doc/morvalon/morvalon.txt is not what $game --help prints"
gzip -t /usr/share/man/man6/morvalon.6.gz 2>/dev/null || die "/usr/share/man/man6/morvalon.6.gz is missing or no gzip file"
zcat /usr/share/man/man6/morvalon.6.gz | grep -q "^\.TH MORVALON 6" || die "/usr/share/man/man6/morvalon.6.gz is no manual page of section 6"
ok "help text and manual page"
doc=/usr/share/doc/morvalon
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  die "$doc/copyright is missing or not in Debian's machine-readable form"
top=$(zcat "$doc/changelog.gz" 2>/dev/null | sed -n 1p)
[[ $top == "morvalon ($version) "* ]] || die "$doc/changelog.gz: the latest entry is \"$top\", not for $version"
ok "copyright and changelog ($top)"

dpkg -L morvalon | while read -r f; do [ -d "$f" ] || echo "$f"; done >"$work/files"
[ -s "$work/files" ] || die "dpkg lists no files of morvalon"

log "removing the package"
apt_get remove -y -q morvalon >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; die "apt-get remove morvalon failed"; }
[ ! -e "$game" ] || die "$game is still there after apt-get remove"
ok "apt-get remove morvalon: $game is gone"
# The package has no configuration files, so removing it leaves dpkg nothing to purge; purge
# whatever dpkg still knows of it.
if known; then
  apt_get purge -y -q morvalon >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; die "apt-get purge morvalon failed"; }
fi
! known || die "dpkg still knows morvalon after apt-get purge: $(dpkg-query -W -f='${Status}' morvalon)"
ours=0
left=$(while read -r f; do [ ! -e "$f" ] || echo "$f"; done <"$work/files")
[ -z "$left" ] || die "left after purging: $left"
for d in /usr/share/morvalon /usr/share/doc/morvalon; do
  [ ! -e "$d" ] || die "$d is left after purging"
done
ok "apt-get purge morvalon: none of its $(wc -l <"$work/files") files is left"
[ "$(save_state)" = "$save_before" ] || die "the player's save in $data/morvalon changed"
ok "the player's save in $data/morvalon is as it was"

echo "$passed passed, 0 failed"
