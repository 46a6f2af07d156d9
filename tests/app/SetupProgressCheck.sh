#!/usr/bin/env bash
# The build step of run.sh and test.sh says what it does when its output is
# not a terminal (a log, CI): configuring, the build's progress in a few
# lines, and the end; a failing build shows the compiler's message.
# Usage: SetupProgressCheck.sh <source folder>
set -euo pipefail
source_dir=$1
project=$(mktemp -d "${TMPDIR:-/tmp}/r7setup.XXXXXX")
trap 'rm -rf "$project"' EXIT
cd "$project"
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(progress C)
foreach(n RANGE 1 20)
  file(WRITE ${CMAKE_BINARY_DIR}/part${n}.c "int part${n}(void) { return ${n}; }\n")
  list(APPEND parts ${CMAKE_BINARY_DIR}/part${n}.c)
endforeach()
add_library(parts STATIC ${parts} ${CMAKE_SOURCE_DIR}/extra.c)
CMAKE
echo 'int extra(void) { return 0; }' >extra.c
. "$source_dir/tools/setup.sh"
mkdir -p build

fail() { echo "FAIL: $*"; echo "--- output:"; cat "$project/out"; exit 1; }

r7_build build/check >out 2>&1 </dev/null || fail "the build failed"
grep -q '^Configuring build/check' out || fail "no line says it configures"
grep -q '^Building build/check$' out || fail "no line says it builds"
grep -Eq '^Building build/check: 100 % \([0-9]+ of [0-9]+ steps\)$' out || fail "no progress"
grep -q '^Built build/check$' out || fail "no line says it is done"
[ "$(grep -c '^\[' out)" -eq 0 ] || fail "the build tool's lines went to a log's output"

# Again, with nothing to do: no configuring, still a word that it built.
r7_build build/check >out 2>&1 </dev/null || fail "the second build failed"
! grep -q '^Configuring' out || fail "configured again without a change"
grep -q '^Built build/check$' out || fail "no line says the second build is done"

# A broken source: the compiler's message is shown and the step fails.
echo 'int extra(void) { return broken; }' >extra.c
if r7_build build/check >out 2>&1 </dev/null; then fail "a failed build counted as built"; fi
grep -q "broken" out || fail "the compiler's message is not shown"
echo "PASS"
