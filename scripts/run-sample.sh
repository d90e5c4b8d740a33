#!/usr/bin/env bash
# Sets up the machine, builds the card import program, makes a sample Kelvor database and a
# sample supplier table and starts Zintor on them.
#
#   run-sample.sh [--prepare-only | --start]
#
# Everything lands in out/sample/ (made afresh on every run):
#   data/KELVOR.FDB        the Kelvor database with a small practice's data (embedded engine)
#   dodavatel/cenik.dbf    a supplier's product table (make_supplier_table)
#   settings/              the settings store Zintor reads (KELVOR_SETTINGS_DIR): the current
#                          user's "Software\Dromal\" "Config" "DataPathFB" names data/
# Zintor starts in dodavatel/, so its file dialog opens there; the log Import.txt is written
# beside the table chosen.
#
# --prepare-only  build and make the sample, do not start the window
# --start         start the window even where it is not started by default
# Without --start the window is not started when CI=true, nor when there is no display
# (DISPLAY and WAYLAND_DISPLAY unset) and QT_QPA_PLATFORM is not set: the script then says
# how to start it and ends, instead of waiting for a user who cannot see the window.
set -euo pipefail

# "brevan" as the first argument: the conversion's sample and Brevan instead of Zintor.
if [ "${1:-}" = brevan ]; then shift; exec bash "$(dirname "$0")/run-brevan-sample.sh" "$@"; fi

mode=auto
case "${1:-}" in
  "") ;;
  --prepare-only) mode=prepare ;;
  --start) mode=start ;;
  *) echo "usage: $(basename "$0") [--prepare-only | --start]" >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/sample-common.sh
build_sample_programs Zintor make_supplier_table Brevan make_old_generation

sample="$root/out/sample"
data="$sample/data"
tables="$sample/dodavatel"
settings="$sample/settings"
rm -rf -- "$sample"
mkdir -p "$data" "$tables" "$settings/user/Software"

bash schema/create-kelvor-db.sh --practice "$data/KELVOR.FDB" >/dev/null
build/tools/make_supplier_table --variant dph "$tables/cenik.dbf"

# The settings store keeps "Software\Dromal\" as Software/Dromal.ini.
printf '[Config]\nDataPathFB=%s\n' "$(ini_value "$data")" > "$settings/user/Software/Dromal.ini"

# The conversion's sample as well (out/brevan-sample/: the old generation's directory and an
# empty Kelvor database), so that one command makes both kinds of sample data.
bash scripts/run-brevan-sample.sh --prepare-only >/dev/null
echo "The conversion's sample is in out/brevan-sample/; 'bash scripts/run-sample.sh brevan' starts Brevan on it."

zintor="$root/build/zintor/Zintor"
start_command="cd '$tables' && KELVOR_SETTINGS_DIR='$settings' '$zintor'"
if [ -f "$root/build/zintor/Kelvor.ini" ]; then
  echo "note: $root/build/zintor/Kelvor.ini exists; its DBNAME is used instead of the sample database" >&2
fi

resolve_start_mode run-sample.sh

if [ "$mode" = prepare ]; then
  echo "Start Zintor on the sample with:"
  echo "  $start_command"
  exit 0
fi

echo "Zintor: pick $tables/cenik.dbf with the \"…\" button and press \"Importovat\"."
cd "$tables"
KELVOR_SETTINGS_DIR="$settings" exec "$zintor"
