#!/usr/bin/env bash
# Sets up the machine, builds the conversion program, makes the old generation's sample
# directory and an empty sample Kelvor database and starts Brevan on them.
#
#   run-brevan-sample.sh [--prepare-only | --start] [--convert]
#
# Everything lands in out/brevan-sample/ (made afresh on every run):
#   old/                     the old generation's FoxPro directory (make_old_generation)
#   install/DataFB/Kelvor.FDB an empty Kelvor database (embedded engine)
#   settings/                the settings store Brevan reads (KELVOR_SETTINGS_DIR): the current
#                            user's "Software\Dromal\Kelvor" "Config" has "DataPath" = old/ and
#                            "InstallPath2" = install/, so the window proposes both paths
#   run/                     Brevan's working folder, where the log Import.txt is written
#
# --prepare-only  build and make the sample, do not start the window
# --start         start the window even where it is not started by default
# --convert       start Brevan with "\R": the conversion runs at once, and the program ends
#                 after the result dialog
# Without --start the window is not started when CI=true, nor when there is no display
# (DISPLAY and WAYLAND_DISPLAY unset) and QT_QPA_PLATFORM is not set: the script then says
# how to start it and ends, instead of waiting for a user who cannot see the window.
set -euo pipefail

mode=auto
convert=()
for arg in "$@"; do
  case "$arg" in
    --prepare-only) mode=prepare ;;
    --start) mode=start ;;
    --convert) convert=('\R') ;;
    *) echo "usage: $(basename "$0") [--prepare-only | --start] [--convert]" >&2; exit 2 ;;
  esac
done

cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/sample-common.sh
build_sample_programs Brevan make_old_generation

sample="$root/out/brevan-sample"
old="$sample/old"
install="$sample/install"
settings="$sample/settings"
run="$sample/run"
rm -rf -- "$sample"
mkdir -p "$install/DataFB" "$settings/user/Software/Dromal" "$run"

build/tools/make_old_generation "$old" | tail -n 1
bash schema/create-kelvor-db.sh "$install/DataFB/Kelvor.FDB" >/dev/null

# The settings store keeps "Software\Dromal\Kelvor" as Software/Dromal/Kelvor.ini.
printf '[Config]\nDataPath=%s\nInstallPath2=%s\n' "$(ini_value "$old")" "$(ini_value "$install")" \
  > "$settings/user/Software/Dromal/Kelvor.ini"

brevan="$root/build/brevan/Brevan"
start_command="cd '$run' && KELVOR_SETTINGS_DIR='$settings' '$brevan'"

resolve_start_mode run-brevan-sample.sh

if [ "$mode" = prepare ]; then
  echo "Start Brevan on the sample with:"
  echo "  $start_command          (add '\\R' to convert at once)"
  exit 0
fi

if [ ${#convert[@]} -eq 0 ]; then
  echo "Brevan: both paths are proposed; press \"Importovat\"."
fi
cd "$run"
KELVOR_SETTINGS_DIR="$settings" exec "$brevan" "${convert[@]}"
