#!/usr/bin/env bash
# tools/debian-root-check.sh [release]
#
# Checks tools/debian-root.sh on small checkouts of its own (the script, the
# package list and a one-file program that prints its checkout's name), in
# the root of that release (13 unless given; made first when missing):
# - two checkouts in turn build and run their own code, the second one's
#   files older than the first one's objects, and a checkout's build is kept
#   for its next run, and a gone checkout's build is removed;
# - what else the builds folder holds (folders and links with a "-" in their
#   names) is left as it is;
# - a checkout made anew at the path of another, its files older than that
#   one's objects, builds its own code;
# - a checkout whose path holds "," ":" "\" and a space runs;
# - the command runs as an ordinary user, in hostname and System V IPC
#   namespaces of its own;
# - no file of a checkout changes owner, and nothing is added to it;
# - SIGTERM, and SIGINT as a terminal sends it, end a run with every process
#   in it and leave no mount;
# - SIGKILL while a root is made leaves no process of its maker (a stand-in
#   for mmdebstrap that makes a root of its own in a throwaway folder).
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
# The command line of the processes a run left waits, which are ended by
# their ids when the check stops half-way.
marker=
cleanup() {
  [ -z "$run" ] || kill -KILL "$run" 2>/dev/null || true
  local left
  left=$([ -z "$marker" ] || pgrep -f -x "$marker" || true)
  [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
  ! mountpoint -q "$work/anew" || umount -l "$work/anew"
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# Things of the user's own in the builds folder, which no run removes.
mkdir -p "$work/builds/my-photos" "$work/builds/qt-5.15-build" "$work/elsewhere-folder"
echo photo >"$work/builds/my-photos/photo.jpg"
ln -s "$work/elsewhere-folder" "$work/builds/photos-link"
foreign() {
  test -f "$work/builds/my-photos/photo.jpg" -a -d "$work/builds/qt-5.15-build" \
    -a -L "$work/builds/photos-link" -a -d "$work/elsewhere-folder"
}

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
# make_checkout <folder> [name]: the program prints the name (the folder's
# unless given).
make_checkout() {
  local folder=$work/$1
  mkdir -p "$folder/tools"
  cp tools/debian-root.sh tools/setup.sh "$folder/tools/"
  printf 'cmake_minimum_required(VERSION 3.16)\nproject(check CXX)\nadd_executable(which which.cpp)\n' \
    >"$folder/CMakeLists.txt"
  printf '#include <cstdio>\nint main() { std::puts("built from %s"); }\n' "${2:-$1}" >"$folder/which.cpp"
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
in_root() { "$work/$1/tools/debian-root.sh" "$release" sh -c "$2" 2>&1 || echo "status $?"; }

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
check "the folders and the link of the user's own in the builds folder are left as they were" foreign

# A checkout made anew at the path of another, with files older than that
# one's objects, as a copy that keeps times (cp -a, rsync -a, tar) leaves
# them, and the other's inode, as a folder made again at once on ext4 mostly
# gets it: here always, the root of a file system of its own mounted anew.
mkdir "$work/anew"
mount -t tmpfs -o mode=755 anew "$work/anew"
make_checkout anew "the old one"
old_run=$(in_root anew "$build")
old_build=$(sed -n 's/.*; build folder //p' <<<"$old_run")
umount -l "$work/anew"
mount -t tmpfs -o mode=755 anew "$work/anew"
make_checkout anew
find "$work/anew" -exec touch -h -d '-1 hour' {} +
anew=$(in_root anew "$build")
echo "$anew" | sed 's/^/  anew: /'
check "a checkout made anew at a path, older than the old one's objects, runs its own code; the old one's build is removed" \
  test -n "$(grep -x "built from anew" <<<"$anew")" -a -n "$old_build" -a ! -e "$old_build"
umount -l "$work/anew"

odd='odd ,:\ path'
make_checkout "$odd" odd
odd_run=$(in_root "$odd" "$build")
echo "$odd_run" | sed 's/^/  odd: /'
check "a checkout whose path holds \",\" \":\" \"\\\" and a space runs its own code" grep -qx "built from odd" <<<"$odd_run"

# A run that waits, ended by a signal to the script.
roots=${R7_DEBIAN_ROOTS:-/var/cache/r7-debian}
for signal in TERM INT; do
  marker="sleep 2999.$RANDOM"
  # As from a terminal: a shell gives what it starts beside it SIGINT ignored.
  env --default-signal=INT "$work/one/tools/debian-root.sh" "$release" sh -c "$marker" \
    >"$work/signal.log" 2>&1 &
  run=$!
  for _ in $(seq 600); do
    [ "$(pgrep -c -f -x "$marker")" -eq 0 ] || break
    sleep 0.1
  done
  started=$(pgrep -c -f -x "$marker" || true)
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

# SIGKILL, which leaves the script no time to end anything, while it makes a
# root: one of its own in a throwaway folder, by a stand-in for mmdebstrap
# that starts a process and one of that one's, and waits.
marker="sleep 2998.$RANDOM"
mkdir "$work/maker"
printf '#!/bin/sh\n%s &\nsh -c "%s; :" &\nwait\n' "$marker" "$marker" >"$work/maker/mmdebstrap"
chmod +x "$work/maker/mmdebstrap"
R7_DEBIAN_ROOTS=$work/roots PATH=$work/maker:$PATH "$work/one/tools/debian-root.sh" "$release" true \
  >"$work/kill.log" 2>&1 &
run=$!
for _ in $(seq 300); do
  [ "$(pgrep -c -f -x "$marker")" -lt 2 ] || break
  sleep 0.1
done
started=$(pgrep -c -f -x "$marker" || true)
kill -KILL "$run" 2>/dev/null || true
wait "$run" 2>/dev/null || true
run=
# Ten seconds for them to go.
for _ in $(seq 100); do
  left=$(pgrep -f -x "$marker" || true)
  [ -n "$left" ] || break
  sleep 0.1
done
[ -z "$left" ] || kill -KILL $left
check "SIGKILL while a root is made ends its maker and all that the maker started" \
  test "$started" -ge 2 -a -z "$left"

if [ "$failures" -ne 0 ]; then
  echo "tools/debian-root.sh: $failures of $checks checks FAILED"
  exit 1
fi
echo "tools/debian-root.sh: all $checks checks hold"
