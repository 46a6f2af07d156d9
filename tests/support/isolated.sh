#!/usr/bin/env bash
# Runs one test in a fresh home of its own: HOME, the XDG folders and TMPDIR
# point into a temporary folder that is removed afterwards. Nothing of the
# session it is started from reaches it either (its bus, display, desktop):
# a test that needs one starts its own.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/r7test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp" "$root/datadirs"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" XDG_DATA_DIRS="$root/datadirs" \
       XDG_CONFIG_DIRS="$root/config-dirs" TMPDIR="$root/tmp"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK I3SOCK XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP \
      XDG_SESSION_TYPE DESKTOP_SESSION KDE_FULL_SESSION QT_QPA_PLATFORMTHEME DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN
# No session bus, said plainly: with none named at all, the bus library forks
# a helper to find or start one, and a child forked from a test's threads
# under the sanitizers can hang in its allocator, holding the start for ever.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/runtime/no-session-bus"
# The test's System V segments are its own where it may have a namespace for
# them (as root): keys are short, and a segment another test made, or one
# that a program ended by a signal left behind, could otherwise sit on its key.
if [ "$(id -u)" -eq 0 ] && unshare --ipc true 2>/dev/null; then
  unshare --ipc -- "$@"
else
  "$@"
fi
