#!/bin/sh
# Extracts the messages of the built-in manuals (marked M_ in
# program/manual/*.cpp) into the template po/talvo-manual.pot.
#   update_pot.sh               rewrites the template when its messages changed
#   update_pot.sh --check       exit 1 when the template is not current
#   update_pot.sh --output FILE writes the extracted messages to FILE
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
template="$root/po/talvo-manual.pot"
mode=update
output=$template
case "${1:-}" in
  --check) mode=check ;;
  --output) mode=output; output=${2:?update_pot.sh: --output needs a file} ;;
  "") ;;
  *) echo "usage: update_pot.sh [--check | --output FILE]" >&2; exit 2 ;;
esac

fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
cd "$root"
# Files in a fixed order, file names without line numbers: the template
# changes only when messages do.
LC_ALL=C ls program/manual/*.cpp | LC_ALL=C sort |
  xgettext --files-from=- --language=C++ --from-code=UTF-8 --keyword= --keyword=M_ \
    --add-location=file --sort-by-file --package-name=talvo-manual --force-po \
    --output="$fresh"
# The messages are UTF-8.
sed -i 's/charset=CHARSET/charset=UTF-8/' "$fresh"

# The creation date alone is no change.
without_date() { grep -v '^"POT-Creation-Date:' "$1"; }

case $mode in
  output) cat "$fresh" >"$output" ;;
  check)
    without_date "$fresh" >"$fresh.new"
    if [ -f "$template" ]; then without_date "$template" >"$fresh.old"; else : >"$fresh.old"; fi
    if cmp -s "$fresh.old" "$fresh.new"; then rm -f "$fresh.old" "$fresh.new"; exit 0; fi
    diff -u "$fresh.old" "$fresh.new" | head -40 >&2 || true
    rm -f "$fresh.old" "$fresh.new"
    echo "po/talvo-manual.pot is not current: run sh po/update_pot.sh" >&2
    exit 1 ;;
  update)
    if [ -f "$template" ] && [ "$(without_date "$fresh")" = "$(without_date "$template")" ]; then
      exit 0
    fi
    cat "$fresh" >"$template" ;;
esac
