#!/usr/bin/env bash
# tools/debian-root-check.sh [release]
#
# Checks tools/debian-root.sh on small checkouts of its own (the script, the
# package list and a one-file program that prints its checkout's name), in
# the root of that release (13 unless given; made first when missing):
# - two checkouts in turn build and run their own code, the second one's
#   files older than the first one's objects, and a checkout's build is kept
#   for its next run, and a gone checkout's build is removed;
# - the command runs as an ordinary user, in hostname and System V IPC
#   namespaces of its own;
# - no file of a checkout changes owner, and nothing is added to it;
# - SIGTERM, and SIGINT as a terminal sends it, end a run with every process
#   in it and leave no mount.
# Takes well under a minute once the root exists.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-13}

if [ "$(id -u)" -ne 0 ]; then
  echo "The check gives its checkouts to another user: running through sudo"
  exec sudo --preserve-env=R7_DEBIAN_ROOTS,CI "$PWD/tools/debian-root-check.sh" "$@"
fi

work=$(mktemp -d /tmp/r7-root-check.XXXXXX)
# Build folders of the check's own, which leave those of real checkouts be.
export R7_DEBIAN_BUILDS=$work/builds

run=
cleanup() {
  [ -z "$run" ] || kill -KILL "$run" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The root first, made here when it is missing or out of date, with its
# messages.
tools/debian-root.sh "$release" true

failures=0
checks=0
check() {
  local what=$1; shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# A checkout of user 1234 with the root's package list (so that the root is
# the same) and a program that prints the checkout's name.
owner=1234
make_checkout() {
  local folder=$work/$1
  mkdir -p "$folder/tools"
  cp tools/debian-root.sh tools/setup.sh "$folder/tools/"
  printf 'cmake_minimum_required(VERSION 3.16)\nproject(check CXX)\nadd_executable(which which.cpp)\n' \
    >"$folder/CMakeLists.txt"
  printf '#include <cstdio>\nint main() { std::puts("built from %s"); }\n' "$1" >"$folder/which.cpp"
  chown -R "$owner:$owner" "$folder"
}
make_checkout one
make_checkout two
# The second checkout's sources are older than the objects of the first.
find "$work/two" -exec touch -h -d '-1 hour' {} +
owners() { find "$work/one" "$work/two" ! -uid "$owner" | wc -l; }

host_name=$(hostname)
build='cmake -S . -B build/check -G Ninja >/dev/null && cmake --build build/check | tail -n 1 && build/check/which'
# A System V shared memory segment of a size that no other has here.
size=$((40000 + RANDOM))
identity="echo \"uid \$(id -u) host \$(hostname)\"; ipcmk -M $size >/dev/null; ipcs -m | awk '/^0x/ { print \"segment\", \$5 }'"
in_root() { "$work/$1/tools/debian-root.sh" "$release" sh -c "$2" 2>&1; }

first=$(in_root one "$build && $identity")
echo "$first" | sed 's/^/  one: /'
second=$(in_root two "$build")
echo "$second" | sed 's/^/  two: /'
again=$(in_root one "$build")
echo "$again" | sed 's/^/  one again: /'
check "the first checkout runs its own code" grep -qx "built from one" <<<"$first"
check "the second checkout, older than the first one's objects, runs its own code" \
  grep -qx "built from two" <<<"$second"
check "a checkout's build is kept for its next run" grep -q "no work to do" <<<"$again"
check "the command runs as an ordinary user (the checkout's owner)" grep -q "^uid $owner " <<<"$first"
check "the command has a hostname of its own and the machine keeps its own" \
  test "$(hostname)" = "$host_name" -a -n "$(grep "^uid [0-9]* host r7-debian\$" <<<"$first")"
inside=$(grep '^segment ' <<<"$first" | tr '\n' ' ' || true)
# The segment on the machine, which the run left there, is removed.
on_host=$(ipcs -m | awk -v size="$size" '/^0x/ && $5 == size { print $2 }')
for id in $on_host; do ipcrm -m "$id"; done
check "System V IPC of its own: the segment made inside is the only one there and not on the machine" \
  test "$inside" = "segment $size " -a -z "$on_host"
check "no file of the checkouts changed owner and none was added" \
  test "$(owners)" -eq 0 -a ! -e "$work/one/build" -a ! -e "$work/two/build"

# A checkout that is gone takes its build folder with it at the next run of
# another one, which keeps its own.
two_build=$(sed -n 's/.*; build folder //p' <<<"$second")
one_build=$(sed -n 's/.*; build folder //p' <<<"$again")
rm -rf "$work/two"
in_root one "$build" >"$work/gone.log"
check "a build of a checkout that is gone is removed, the running one's kept" \
  test -n "$two_build" -a ! -e "$two_build" -a -d "$one_build" \
  -a -n "$(grep "no work to do" "$work/gone.log")"

# A run that waits, ended by a signal to the script.
roots=${R7_DEBIAN_ROOTS:-/var/cache/r7-debian}
for signal in TERM INT; do
  marker="sleep 2999.$RANDOM"
  # As from a terminal: a shell gives what it starts beside it SIGINT ignored.
  env --default-signal=INT "$work/one/tools/debian-root.sh" "$release" sh -c "echo started; $marker" \
    >"$work/signal.log" 2>&1 &
  run=$!
  for _ in $(seq 600); do
    grep -qs '^started' "$work/signal.log" && break
    sleep 0.1
  done
  started=$(pgrep -f -x "$marker" | wc -l)
  kill "-$signal" "$run"
  # Half a minute for it to end, else it is ended here.
  for _ in $(seq 300); do
    kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$run" 2>/dev/null && kill -KILL "$run"
  status=0
  wait "$run" || status=$?
  run=
  left=$(pgrep -f -x "$marker" || true)
  # Whatever is left is ended here, by its id, so that the machine is clean.
  [ -z "$left" ] || kill -KILL $left
  mounts=$(grep -c " $roots/" /proc/self/mountinfo || true)
  check "SIG$signal ends a started run (status $status) with all its processes and mounts" \
    test "$started" -ge 1 -a "$status" -ne 0 -a "$status" -ne 137 -a -z "$left" -a "$mounts" -eq 0
done

if [ "$failures" -ne 0 ]; then
  echo "tools/debian-root.sh: $failures of $checks checks FAILED"
  exit 1
fi
echo "tools/debian-root.sh: all $checks checks hold"
