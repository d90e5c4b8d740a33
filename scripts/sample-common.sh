# Shared by the sample scripts (sourced, not run).

# check_own_folders: build/ and out/ must be the current user's to replace what is in them;
# ones another user (root) made are named, with how to remove them, before any work starts.
check_own_folders() {
  local d
  for d in build out; do
    if [ -e "$d" ] && [ -n "$(find "$d" ! -user "$(id -u)" -print -quit 2>/dev/null)" ]; then
      echo "$(pwd)/$d holds files of another user (made by root?); remove it as that user" >&2
      echo "(e.g. sudo rm -rf '$(pwd)/$d') and run this script again as $(id -un)." >&2
      exit 1
    fi
  done
}

# build_sample_programs TARGET...: sets up the machine and builds the targets in build/.
build_sample_programs() {
  check_own_folders
  bash scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)" --target "$@"
}

# resolve_start_mode SCRIPT: an "auto" mode becomes "prepare" under CI=true or without a
# display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset), saying how to start the window
# instead of waiting for a user who cannot see it.
resolve_start_mode() {
  [ "$mode" = auto ] || return 0
  if [ "${CI:-}" = true ]; then
    mode=prepare
    echo "CI=true: the sample is ready; the window is not started (use --start to start it)."
  elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    mode=prepare
    cat <<MSG
There is no display: the sample is ready, the window is not started. Without a display run
  xvfb-run -a bash scripts/$1 --start               (a virtual X display)
  QT_QPA_PLATFORM=vnc bash scripts/$1 --start       (then connect a VNC viewer to port 5900)
MSG
  fi
}

# ini_value TEXT: TEXT as the settings store reads a value: quoted, with backslashes and
# quotes escaped.
ini_value() {
  local v="${1//\\/\\\\}"
  printf '"%s"' "${v//\"/\\\"}"
}
