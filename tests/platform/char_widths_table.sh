#!/bin/sh
# The committed table of columns is what tools/make_char_widths.py makes from the machine's
# Unicode data (Debian's unicode-data package), when the machine has the version the table
# was made from; without it there is nothing to compare (status 77: skipped).
# usage: char_widths_table.sh <source folder>
set -u
root=$1
data=/usr/share/unicode
table=$root/src/platform/char_widths.inc
if [ ! -f "$data/EastAsianWidth.txt" ] || ! command -v python3 > /dev/null; then
    echo "no Unicode data or no python3 here"
    exit 77
fi
version=$(head -n 1 "$data/EastAsianWidth.txt" | sed 's/^# //')
if ! grep -q "from $version:" "$table"; then
    echo "the Unicode data here is $version, the table's is another"
    exit 77
fi
python3 "$root/tools/make_char_widths.py" "$data" | cmp - "$table"
