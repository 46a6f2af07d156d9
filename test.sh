#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
# The benchmark programs (bench/, run by ./bench.sh) are built with them, not
# run, so that a change that breaks them fails here.
#   ./test.sh               on this machine
#   ./test.sh --debian 13   in a Debian 13 root made (once) for it (tools/debian-root.sh)
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --debian ]; then
  [ $# -eq 2 ] || { echo "usage: $0 [--debian 12|13]" >&2; exit 2; }
  exec tools/debian-root.sh "$2" ./test.sh
fi
[ $# -eq 0 ] || { echo "usage: $0 [--debian 12|13]" >&2; exit 2; }
. tools/setup.sh
r7_install_missing
mkdir -p build
r7_build build/test -DCMAKE_BUILD_TYPE=Debug -DR7_SANITIZE=ON -DR7_WERROR=ON -DR7_BENCH=ON
# X servers make /tmp/.X11-unix when it is missing, too narrow for a moment
# before they open it to all, and an XWayland that a desktop test starts in
# that moment refuses to run: made first, as a booted system has it.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
cd build/test
ctest --output-on-failure -j "$(nproc)" --timeout 1800
