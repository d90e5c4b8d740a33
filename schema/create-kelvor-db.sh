#!/usr/bin/env bash
# Creates a Kelvor database file from schema/kelvor.sql with Firebird's embedded engine
# (a plain file path: no server needed).
#
#   create-kelvor-db.sh [--practice] [--copy-wins] [--force] DATABASE.fdb
#
#   --practice   also load schema/practice.sql: a small practice's data (20 partners, so a
#                conversion into the database asks whether it was converted before)
#   --copy-wins  make VARIANTA and VARIANTA_CENIK with the other column order
#                (schema/kelvor-copy-wins.sql), in which a supplier table's same-named
#                columns overwrite what the card import's rules wrote
#   --force      replace an existing file; without it an existing file is left alone
#
# The environment variables ISQL and GFIX name the Firebird tools (default: isql-fb, gfix).
# The database is made with forced writes off (see step 2 below).
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") [--practice] [--copy-wins] [--force] DATABASE.fdb" >&2
  exit 2
}

practice=0
copywins=0
force=0
database=""
while [ $# -gt 0 ]; do
  case "$1" in
    --practice) practice=1 ;;
    --copy-wins) copywins=1 ;;
    --force) force=1 ;;
    -h|--help) usage ;;
    -*) echo "$(basename "$0"): unknown option $1" >&2; usage ;;
    *) [ -z "$database" ] || usage; database="$1" ;;
  esac
  shift
done
[ -n "$database" ] || usage

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
isql="${ISQL:-isql-fb}"
gfix="${GFIX:-gfix}"
for tool in "$isql" "$gfix"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$(basename "$0"): $tool not found (package firebird3.0-utils)" >&2; exit 1; }
done

# The embedded engine's lock folder: the user's own, as the programs choose it (Firebird's
# default /tmp/firebird belongs to whoever ran the engine first). FIREBIRD_LOCK set by the
# caller wins. The engine also locks the database file itself, so a database open in one
# process cannot be opened by another, whatever their lock folders.
if [ -z "${FIREBIRD_LOCK:-}" ]; then
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ] && [ -O "$XDG_RUNTIME_DIR" ]; then
    FIREBIRD_LOCK="$XDG_RUNTIME_DIR/firebird"
  else
    FIREBIRD_LOCK="${TMPDIR:-/tmp}/firebird-$(id -u)"
  fi
  mkdir -p -m 700 -- "$FIREBIRD_LOCK"
  if [ ! -O "$FIREBIRD_LOCK" ] || [ -n "$(find "$FIREBIRD_LOCK" -maxdepth 0 -perm /022)" ]; then
    echo "$(basename "$0"): the lock folder $FIREBIRD_LOCK is not yours alone; set FIREBIRD_LOCK to another folder" >&2
    exit 1
  fi
  export FIREBIRD_LOCK
fi

# The engine resolves a relative path against its own working directory: make it absolute.
case "$database" in
  /*) ;;
  *) database="$(pwd)/$database" ;;
esac
directory="$(dirname "$database")"
[ -d "$directory" ] || { echo "$(basename "$0"): folder $directory does not exist" >&2; exit 1; }

if [ -e "$database" ] && [ "$force" -eq 0 ]; then
  echo "$(basename "$0"): $database already exists (use --force to replace it)" >&2
  exit 1
fi
# The database is built beside the target and moved over it only when complete, so a
# failure leaves an existing file as it was.
target="$database"
database="$directory/.$(basename "$target").$$.building"

# SQL string literals double their quotes.
quote() { printf "'%s'" "${1//\'/\'\'}"; }

log="$(mktemp)"
trap 'rm -f -- "$log" "$database"' EXIT
fail() {
  cat "$log" >&2
  echo "$(basename "$0"): creating $target failed" >&2
  exit 1
}

# 1. The empty database.
echo "create database $(quote "$database") user 'SYSDBA' page_size 8192 default character set WIN1250;" \
  | "$isql" -q -b -e > "$log" 2>&1 || fail
# The tools name the user SYSDBA, the database's owner: the embedded engine would otherwise
# take the system user's name, who may change nothing in it.
# 2. Forced writes off: a database for tests and samples, built in a fraction of the time
#    (every DDL statement commits, and each commit would wait for the disk).
"$gfix" -user SYSDBA -write async "$database" > "$log" 2>&1 || fail
# 3. The schema, its variant and the practice's data as asked for. isql takes the database
#    as its argument, so no file name is ever parsed as SQL.
scripts=("$here/kelvor.sql")
[ "$copywins" -eq 0 ] || scripts+=("$here/kelvor-copy-wins.sql")
[ "$practice" -eq 0 ] || scripts+=("$here/practice.sql")
for script in "${scripts[@]}"; do
  "$isql" -q -b -e -ch UTF8 -user SYSDBA -i "$script" "$database" > "$log" 2>&1 || fail
done
mv -f -- "$database" "$target" || fail
echo "$target"
