# Shared set-up of run.sh and test.sh: installs what a fresh Debian 12 machine
# lacks and configures a build folder. Sourced, not run.

r7_packages=(
  g++ cmake ninja-build pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools
  libudev-dev libxcb1-dev libxcb-ewmh-dev
  dbus-daemon
  fonts-lato
)

r7_install_missing() {
  local missing=() pkg
  for pkg in "${r7_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing the packages the build and the tests need (apt-get): ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The release build of run.sh and package.sh, with what it needs installed.
r7_build_release() {
  r7_install_missing
  mkdir -p build
  r7_build build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
}

# r7_build <build dir> <cmake args...>: configures the build folder, then builds
# incrementally. The folder is configured again when the arguments differ from
# those it was configured with (kept in r7-configure-args inside it), from a
# fresh cache so that an option left out does not linger. CMake itself reruns
# the configure step when a CMakeLists.txt changes. It says what it does: to a
# terminal the build tool shows its own progress line and messages; otherwise
# (a log, CI) a line at every tenth of the build, and the build's output only
# when it fails or warns.
r7_build() {
  local dir=$1; shift
  local stamp="$dir/r7-configure-args" args
  args=$(printf '%s\n' -G Ninja "$@")
  if [ ! -f "$dir/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$args" ]; then
    echo "Configuring $dir (cmake $*)"
    rm -f "$stamp" "$dir/CMakeCache.txt"
    cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    printf '%s\n' "$args" >"$stamp"
  fi
  echo "Building $dir"
  if [ -t 1 ]; then
    cmake --build "$dir" -j "$(nproc)" || return 1
    echo "Built $dir"
    return 0
  fi
  local log="$dir/build.log" status=0
  cmake --build "$dir" -j "$(nproc)" >"$log" 2>&1 &
  local build=$!
  r7_report_progress "$dir" "$log" "$build"
  wait "$build" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log"; return 1
  fi
  grep -E 'warning:' "$log" && cat "$log"
  echo "Built $dir"
  return 0
}

# r7_report_progress <build dir> <log> <pid>: until the build of that process id
# ends, prints a line whenever its "[done/total]" steps in the log pass the
# next tenth; the last line comes once it ended.
r7_report_progress() {
  local dir=$1 log=$2 pid=$3 shown=0 running=1 step done total percent
  while [ "$running" -eq 1 ]; do
    kill -0 "$pid" 2>/dev/null && sleep 1 || running=0
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" 2>/dev/null | tail -n 1 | tr -d '[]' || true)
    [ -n "$step" ] || continue
    done=${step%/*} total=${step#*/}
    [ "$total" -gt 0 ] || continue
    percent=$((done * 100 / total / 10 * 10))
    if [ "$percent" -gt "$shown" ]; then
      shown=$percent
      echo "Building $dir: $percent % ($done of $total steps)"
    fi
  done
}

# A test function that hangs is ended by QtTest, which shows the stack of each
# thread through gdb.
r7_packages+=(gdb)

# The foreground detector's test runs an X server of its own.
r7_packages+=(xvfb xauth)

# The detector's test on sway: the compositor (swaymsg moves the focus), its
# XWayland server, and the Wayland platform of the test's native Qt window.
r7_packages+=(sway xwayland qtwayland5)
# The screens test frames its windows with a window manager of its own.
r7_packages+=(openbox)
# xprop reads a window's properties as a desktop reads them (class, icon).
r7_packages+=(x11-utils)

# The quit's tests put the documents on a FUSE file system of their own that
# syncs slowly or stops answering.
r7_packages+=(libfuse3-dev)
# The window manager of the tests' desktops is held mid-request by a small
# library preloaded into it, which calls Xlib.
r7_packages+=(libx11-dev)

# The HID layer's tests run against devices emulated by umockdev.
r7_packages+=(umockdev libumockdev-dev)

# The keystroke recorder's hooks (XInput2 and the keyboard map); their test
# types on a server of its own through XTest.
r7_packages+=(libxcb-xinput-dev libxcb-keysyms1-dev libxcb-xtest0-dev)
# The random input test's hang watch tells the event loop's wait by glib's.
r7_packages+=(libglib2.0-dev)

# The install and package tests: the desktop entry's validator, what cpack's
# DEB generator runs to find the package's dependencies (dpkg-shlibdeps,
# file), and the checks of the package as Debian's tools judge it (lintian,
# and appstreamcli for the software catalogue's entry).
r7_packages+=(desktop-file-utils dpkg-dev file lintian appstream)

# The foreground detector's tests on the Wayland desktops run each one
# headless: KWin (Wayland, with XWayland) on a virtual output and GNOME Shell
# with a virtual monitor; their small test windows open natively through
# Qt's Wayland platform and through XWayland.
r7_packages+=(kwin-wayland gnome-shell)
# The program's window test starts it as a launcher that is a Wayland client
# of GNOME Shell does (gtk-launch).
r7_packages+=(libgtk-3-bin)

# The foreground detector asks the X server for the process of a window's
# client (X-Resource); its test starts a window program in a PID namespace of
# its own.
r7_packages+=(libxcb-res0-dev bubblewrap)

# Windows programs under Wine: the detector's test runs small Windows
# programs of its own, built with mingw-w64, in a real Wine.
r7_packages+=(wine wine64 gcc-mingw-w64-x86-64)
