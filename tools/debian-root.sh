#!/usr/bin/env bash
# tools/debian-root.sh [--with-package] <release> [command...]
#
# Runs the test suite (or the command given, from the repository's folder) in
# a root of another Debian release (12 or 13): made with mmdebstrap from the
# Debian mirror that this machine's apt sources name, with the packages of
# tools/setup.sh installed when it is made, and kept under $R7_DEBIAN_ROOTS
# (/var/cache/r7-debian) for the next run. It is made again when the package
# list, the release or the mirror changes.
#
# Each run sees the root and the repository through layers of its own that go
# with it: nothing it does changes the kept root or the repository, whose
# files keep their owner. Its build folder, mounted at build/, is kept for the
# next run of the same checkout (the same folder, not one made anew at its
# path) in $R7_DEBIAN_BUILDS (the roots' builds/ unless set); another checkout
# gets another one, so that no run takes objects built from other sources.
# Only the folders it made there, known by a mark inside, are ever removed. The
# command runs as an ordinary user (the checkout's owner, or uid 65000 for a
# checkout of root's), in mount, network, process, hostname and System V IPC
# namespaces of its own; root only makes the root and installs packages.
#
# --with-package: before the command, builds the Debian package of the
# checkout (package.sh) and installs it into this run's root with apt, as a
# user who tries the package has it.
#
# SIGTERM, SIGINT or SIGHUP ends the run: every process in it goes, and its
# mounts with them.
set -euo pipefail
cd "$(dirname "$0")/.."

with_package=0
if [ "${1:-}" = --with-package ]; then
  with_package=1
  shift
fi
release=${1:-}
shift || true
case "$release" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  *) echo "usage: $0 [--with-package] 12|13 [command...]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || set -- ./test.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "Making and entering a Debian root needs root: running through sudo"
  options=()
  [ "$with_package" -eq 0 ] || options=(--with-package)
  exec sudo --preserve-env=R7_DEBIAN_ROOTS,R7_DEBIAN_BUILDS,CI "$PWD/tools/debian-root.sh" "${options[@]}" "$release" "$@"
fi

# The process that does the work runs beside this script, which waits for it:
# a signal to the script ends it, and with it all that it started, and so
# does the script's death. The work's processes get the default handling of
# SIGINT and SIGQUIT back, which a shell takes from what it starts beside it.
worker=
# The script's own stderr, for the message of stop(), which may run while a
# command's output goes to a log.
exec 6>&2
stop() {
  trap '' TERM INT HUP
  if [ -n "$worker" ]; then
    # The first process of the worker's process namespace: killing it ends
    # all of the namespace before the worker's wait for it returns.
    local first
    first=$(cat "/proc/$worker/task/$worker/children" 2>/dev/null || true)
    kill -KILL ${first:-$worker} 2>/dev/null || true
    wait "$worker" 2>/dev/null || true
  fi
  echo "Stopped by a signal" >&6
  exit "$1"
}
trap 'stop 143' TERM
trap 'stop 130' INT
trap 'stop 129' HUP
# supervised unshare --pid --fork --kill-child ... <command...>: a command in
# a process namespace of its own, whose first process the script's death
# kills (the worker's death signal), and all of the namespace with it.
supervised() {
  env --default-signal=INT,QUIT setpriv --pdeathsig KILL "$@" 5>&- 6>&- 8>&- 9>&- &
  worker=$!
  local status=0
  wait "$worker" || status=$?
  worker=
  return "$status"
}

if ! command -v mmdebstrap >/dev/null; then
  echo "Installing mmdebstrap (apt-get), which makes the root"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

# r7_debian_mirror: the first Debian mirror of this machine's apt sources
# that serves its own release (not the security archive nor the updates),
# from one-line .list files and deb822 .sources files alike.
r7_debian_mirror() {
  local own
  own=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$own" ] || return 1
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI suite component...
    awk -v own="$own" '
      { sub(/#.*/, "") }
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == own) { print $i; exit }
      }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # Stanzas separated by blank lines; field names are case-insensitive.
    awk -v own="$own" '
      function check() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " own " ") && uris != "") {
          split(uris, first, " "); print first[1]; found = 1
        }
        types = ""; uris = ""; suites = ""; enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { check(); if (found) exit; next }
      {
        line = $0; name = tolower(line); sub(/:.*/, "", name); sub(/^[^:]*:[ \t]*/, "", line)
        if (name == "types") types = line
        else if (name == "uris") uris = line
        else if (name == "suites") suites = line
        else if (name == "enabled") enabled = tolower(line)
      }
      END { if (!found) check() }' "$file"
  done
}

mirror=$(r7_debian_mirror | head -n 1)
if [ -z "$mirror" ]; then
  echo "No Debian mirror for this machine's own release found in /etc/apt/sources.list(.d)" >&2
  exit 1
fi

packages=$(bash -c '. tools/setup.sh && printf "%s\n" "${r7_packages[@]}"' | sort -u)
# Beyond the build's and the tests' packages: a machine id for the buses
# (dbus-uuidgen) and the loopback interface of the network namespace.
packages+=$'\n'"dbus-bin"$'\n'"iproute2"

roots=${R7_DEBIAN_ROOTS:-/var/cache/r7-debian}
root=$roots/$codename
mkdir -p "$roots"
stamp=$(printf '%s\n' "$codename" "$mirror" "$packages" | sha256sum | cut -d' ' -f1)

# Runs share a root; one that makes it anew has it alone.
exec 9>"$roots/$codename.lock"
flock -s 9
if [ "$(cat "$root/.r7-stamp" 2>/dev/null)" = "$stamp" ]; then
  echo "Using the Debian $release ($codename) root in $root"
else
  flock 9
fi
if [ "$(cat "$root/.r7-stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Making a Debian $release ($codename) root in $root from $mirror (takes some minutes)"
  # Only the root's own file system: nothing mounted into it is followed.
  rm -rf --one-file-system "$root" "$root.new"
  started=$SECONDS
  # In mount and process namespaces of its own, so that what mmdebstrap
  # mounts into the new root and every process it starts (apt, dpkg, their
  # scripts) go away with it, even when the script is killed half-way.
  supervised unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
    mmdebstrap --variant=apt --include="$(echo $packages | tr ' ' ,)" \
    "$codename" "$root.new" "deb $mirror $codename main" >"$roots/$codename.log" 2>&1 || {
    tail -n 50 "$roots/$codename.log"
    echo "mmdebstrap failed; its log: $roots/$codename.log" >&2
    exit 1
  }
  echo "$stamp" >"$root.new/.r7-stamp"
  mv "$root.new" "$root"
  echo "Made the root in $((SECONDS - started)) s"
fi
flock -s 9

# The user the command runs as.
uid=$(stat -c %u .)
gid=$(stat -c %g .)
if [ "$uid" -eq 0 ]; then
  uid=65000
  gid=65000
fi

# The build folder of this checkout. A test build takes some GB: another
# checkout's is kept while that checkout is there and for a week after its
# last run; none that a run holds is removed. Each is in a folder of its own
# that the script made in $builds (where its user may keep other things too),
# known by a mark it wrote inside, beside the checkout's path, the run's lock
# and the build itself (the user's).
# checkout_key <folder>: the key of a checkout: its path and its folder's
# inode and birth, which a checkout made anew there (a clone, or a copy whose
# files are older than the objects) does not share even when it gets the old
# inode back. Where the file system keeps no birth time, the folder's last
# change stands for it: no copy keeps that either, and a new entry at the
# checkout's top only starts a new build.
checkout_key() {
  local born
  born=$(stat -c %.9W "$1")
  [ -n "${born//[0.]/}" ] || born=changed-$(stat -c %.9Z "$1")
  printf '%s\n' "$1" "$(stat -c %i "$1")" "$born" | sha256sum | cut -c1-16
}
mark=made-by-debian-root
mark_text='A build folder of tools/debian-root.sh, which removes it when its checkout is gone'
# ours <folder>: whether the script made the folder (not a link to one): the
# mark in it, root's, with its text.
ours() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -f "$1/$mark" ] && [ ! -L "$1/$mark" ] &&
    [ "$(stat -c %u "$1/$mark")" -eq 0 ] && [ "$(cat "$1/$mark")" = "$mark_text" ]
}
checkout=$(pwd -P)
key=$(checkout_key "$checkout")
builds=${R7_DEBIAN_BUILDS:-$roots/builds}
entry=$builds/$codename-$key
build=$entry/build
mkdir -p "$builds"
# Folders are made and removed in the builds folder by one run at a time.
exec 5<"$builds"
flock 5
[ -e "$entry" ] || [ -L "$entry" ] || mkdir "$entry"
# An empty one is what a run stopped right after making it left.
if [ -d "$entry" ] && [ ! -L "$entry" ] && [ -z "$(ls -A "$entry")" ]; then
  printf '%s\n' "$mark_text" >"$entry/$mark"
fi
if ! ours "$entry"; then
  echo "$entry, which this checkout's build folder would be, was not made by tools/debian-root.sh: not using it" >&2
  exit 1
fi
# The checkout's path, written at each run: its time is that of the last run.
printf '%s\n' "$checkout" >"$entry/checkout"
flock -u 5
# One run at a time of a checkout.
exec 8>>"$entry/lock"
flock 8
flock 5
while IFS= read -r -d '' folder; do
  [ "$folder" != "$entry" ] && ours "$folder" || continue
  owner=$(cat "$folder/checkout" 2>/dev/null || true)
  if [ -n "$owner" ] && [ -d "$owner" ] && [ "${folder##*-}" = "$(checkout_key "$owner")" ] &&
     [ -z "$(find "$folder/checkout" -mtime +7)" ]; then
    continue
  fi
  (flock -n 4 && rm -rf --one-file-system "$folder") 4>>"$folder/lock" || true
done < <(find "$builds" -mindepth 1 -maxdepth 1 -type d -print0)
exec 5<&-
mkdir -p "$build"
[ "$(stat -c %u:%g "$build")" = "$uid:$gid" ] || chown -R "$uid:$gid" "$build"
# An empty folder on which each run mounts its layers, seen only inside it.
mkdir -p "$roots/run"

# Inside the namespaces, as root: a writable layer in memory over the root
# and over the repository (mounted at /r7, with the build folder over its
# build/), a fresh /proc of the new process namespace, a /dev of its own
# (with a pseudo-terminal instance, which umockdev needs), fresh /tmp, /run
# and /dev/shm, /tmp/.X11-unix as a booted system has it (XWayland sockets),
# a machine id, a hostname, the loopback interface up, and the user. The
# package is built as the user and installed as root; the command runs as the
# user.
inside=$(cat <<'EOF'
set -euo pipefail
layers=$1 lower=$2 source=$3 build=$4 uid=$5 gid=$6 with_package=$7; shift 7
mount --make-rprivate /
echo r7-debian >/proc/sys/kernel/hostname
mount -t tmpfs -o mode=755 layers "$layers"
cd "$layers"
mkdir root root.lower root.upper root.work r7.lower r7.upper r7.work
# The overlays' layers by plain names, relative to here: a "," ":" or "\" in
# a path would be taken for a separator of their options.
mount --bind "$lower" root.lower
mount --bind "$source" r7.lower
mount -t overlay overlay -o lowerdir=root.lower,upperdir=root.upper,workdir=root.work root
mkdir -p root/r7
mount -t overlay overlay -o lowerdir=r7.lower,upperdir=r7.upper,workdir=r7.work root/r7
root=$layers/root
mkdir -p "$root/r7/build"
mount --bind "$build" "$root/r7/build"
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t tmpfs -o mode=755 dev "$root/dev"
for node in null zero full random urandom tty; do
  touch "$root/dev/$node"
  mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"
mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
mount -t tmpfs -o mode=755 run "$root/run"
chroot "$root" ip link set lo up
chroot "$root" dbus-uuidgen --ensure
[ -s "$root/etc/machine-id" ] || cp "$root/var/lib/dbus/machine-id" "$root/etc/machine-id"
echo r7-debian >"$root/etc/hostname"
# The system's font caches as of the fonts there: a package's trigger can
# change a font folder after they were made, and a user who cannot write them
# would scan those fonts again in every test's fresh home.
[ ! -x "$root/usr/bin/fc-cache" ] || chroot "$root" fc-cache -s
grep -q "^[^:]*:[^:]*:$uid:" "$root/etc/passwd" || echo "r7:x:$uid:$gid:r7:/home/r7:/bin/bash" >>"$root/etc/passwd"
grep -q "^[^:]*:[^:]*:$gid:" "$root/etc/group" || echo "r7:x:$gid:" >>"$root/etc/group"
install -d -o "$uid" -g "$gid" -m 700 "$root/home/r7"
# The root becomes the namespace's own (not a chroot, in which the kernel
# refuses a user namespace to the user, as a sandbox makes one).
mkdir "$root/.r7-old-root"
cd "$root"
pivot_root . .r7-old-root
cd /
umount -l /.r7-old-root
rmdir /.r7-old-root
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
as_user() {
  setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all /usr/bin/env -i HOME=/home/r7 USER=r7 \
    LOGNAME=r7 PATH="$path" LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" bash -c 'cd /r7 && exec "$@"' run "$@"
}
as_root() {
  /usr/bin/env -i HOME=/root PATH="$path" LANG=C.UTF-8 TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive \
    bash -c 'cd /r7 && exec "$@"' run "$@"
}
if [ "$with_package" -eq 1 ]; then
  echo "Building the package of this checkout in the root"
  as_user ./package.sh
  as_root sh -c 'apt-get install -y -qq --no-install-recommends ./build/release/corvanelle-r7_*.deb >/dev/null'
  echo "Installed $(as_root dpkg-query -W -f '${Package} ${Version}' corvanelle-r7) into this run's root"
fi
as_user "$@"
EOF
)
echo "Running $* in the Debian $release root as uid $uid; build folder $build"
supervised unshare --mount --propagation private --net --pid --uts --ipc --fork --kill-child -- \
  bash -c "$inside" inside "$roots/run" "$root" "$checkout" "$build" "$uid" "$gid" "$with_package" "$@"
