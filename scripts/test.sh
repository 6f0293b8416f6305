#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests and scenario scripts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DMORVALON_WERROR=ON
cd "${MORVALON_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
