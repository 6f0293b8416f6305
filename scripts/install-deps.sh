#!/usr/bin/env bash
# Installs the Debian packages Morvalon builds and tests with, when they are missing.
# Safe to run again: packages already present are left alone and apt is not touched.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev     # the PNG writer's deflate (and the tests read the pictures back with it)
  libnotify-dev  # the reminders shown through the desktop's notification service
  dbus-daemon    # a session bus of the reminders' test's own, with a stand-in for that service
  xvfb xauth libx11-dev libxtst-dev
  openbox   # a window manager that frames the window in the window test (where it reopens)
  xdotool   # the idle window's figures (bench/scripts/idle_cpu.sh)
  # clang with its sanitizer and libFuzzer runtimes, and the symbolizer (scripts/fuzz.sh). Not
  # clang-14: it lacks __builtin_source_location, which libstdc++ 12's <source_location> needs.
  clang-16 libclang-rt-16-dev llvm-16
  # the Debian package (scripts/package.sh): CPack finds its dependencies with dpkg-shlibdeps,
  # which needs `file`; the desktop entry is checked with desktop-file-validate, the package with
  # lintian, the software centres' metainfo with appstreamcli
  dpkg-dev file desktop-file-utils lintian appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
