#!/usr/bin/env bash
# tools/debian-root.sh <release> [command...]
#
# Runs the test suite (or the command given, from the repository's folder) in
# a root of another Debian release (12 or 13): made with mmdebstrap from the
# Debian mirror that this machine's apt sources name, with the packages of
# tools/setup.sh installed when it is made, and kept under $R7_DEBIAN_ROOTS
# (/var/cache/r7-debian) for the next run. It is made again when the package
# list, the release or the mirror changes. The command runs in mount,
# network and process namespaces of its own, with the repository mounted at
# /r7 and a build folder kept inside the root, so that rebuilds there are
# incremental and leave the machine's build/ alone.
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-}
shift || true
case "$release" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  *) echo "usage: $0 12|13 [command...]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || set -- ./test.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "Making and entering a Debian root needs root: running through sudo"
  exec sudo --preserve-env=R7_DEBIAN_ROOTS,CI "$0" "$release" "$@"
fi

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

# One run at a time makes or uses a root.
exec 9>"$roots/$codename.lock"
flock 9

if [ "$(cat "$root/.r7-stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Making a Debian $release ($codename) root in $root from $mirror (takes some minutes)"
  # Only the root's own file system: nothing mounted into it is followed.
  rm -rf --one-file-system "$root" "$root.new"
  started=$SECONDS
  # In a mount namespace of its own, so that what mmdebstrap mounts into the
  # new root goes away with it, even when it is stopped half-way.
  unshare --mount --propagation private mmdebstrap --variant=apt --include="$(echo $packages | tr ' ' ,)" \
    "$codename" "$root.new" "deb $mirror $codename main" >"$roots/$codename.log" 2>&1 || {
    tail -n 50 "$roots/$codename.log"
    echo "mmdebstrap failed; its log: $roots/$codename.log" >&2
    exit 1
  }
  mkdir -p "$root.new/r7" "$root.new/var/lib/r7-build"
  echo "$stamp" >"$root.new/.r7-stamp"
  mv "$root.new" "$root"
  echo "Made the root in $((SECONDS - started)) s"
else
  echo "Using the Debian $release ($codename) root in $root"
fi

mkdir -p build
# Inside the namespaces: a fresh /proc of the new process namespace, a /dev
# of its own (with a pseudo-terminal instance, which umockdev needs), fresh
# /tmp, /run and /dev/shm, /tmp/.X11-unix as a booted system has it (XWayland
# sockets), a machine id, the loopback interface up, and the repository at
# /r7 with the root's build folder over its build/.
inside=$(cat <<'EOF'
set -euo pipefail
root=$1; source=$2; shift 2
mount --make-rprivate /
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
mount --bind "$source" "$root/r7"
mount --bind "$root/var/lib/r7-build" "$root/r7/build"
chroot "$root" ip link set lo up
chroot "$root" dbus-uuidgen --ensure
[ -s "$root/etc/machine-id" ] || cp "$root/var/lib/dbus/machine-id" "$root/etc/machine-id"
cd "$root/r7"
exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" bash -c 'cd /r7 && exec "$@"' run "$@"
EOF
)
echo "Running $* in the Debian $release root"
exec unshare --mount --net --pid --fork --kill-child -- bash -c "$inside" inside "$root" "$PWD" "$@"
