#!/bin/sh
# The command line of the real binaries, as a user starts them from the
# build tree: values found in the Treasury's files that came with the
# program, the exit statuses, and the screens' files left as the command
# line made them.
# Usage: command_line_test.sh path/to/kopra path/to/mirtle
set -u
kopra=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mirtle=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# Only the files installed with the programs.
export XDG_DATA_HOME="$dir/none" HOME="$dir"
fail() { echo "FAIL: $*"; exit 1; }
status() { "$@" >out 2>err; echo $?; }

[ "$(status "$kopra" --help)" = 0 ] || fail "--help"
grep -q "kopra import FILE" out || fail "--help lists no import"
[ "$(status "$kopra" report --bogus)" = 2 ] || fail "an unknown option is not status 2"
[ "$(status "$kopra" report)" = 1 ] || fail "a report without a register is not status 1"
[ ! -e kopra.dat ] || fail "a report made a register"

printf 'serial,face_value,issue_date\r\nA1,100,1970-06\r\n' >bonds.csv
[ "$(status "$kopra" import bonds.csv)" = 0 ] || fail "import: $(cat err)"
# June 2016: a value from the Treasury's file of that month, found beside
# the binary; and the month the screens value, from the compiled tables.
[ "$(status "$kopra" report --csv --month 2016-06)" = 0 ] || fail "report: $(cat err)"
grep -q '^A1,100,1970-06,2016-06,[0-9]*\.[0-9][0-9],.*,2000-06,matured' out \
  || fail "no value of June 2016: $(cat out)"
[ "$(status "$kopra" value a1 --month 1991-06)" = 0 ] || fail "value: $(cat err)"
grep -q 'Value in 1991-06: \$323.88' out || fail "value of June 1991: $(cat out)"
[ "$(status "$kopra" check)" = 0 ] || fail "check: $(cat out)"
"$kopra" export >again.csv || fail "export"
cmp -s bonds.csv again.csv || fail "the export differs from what was imported"

# mirtle keeps its own files, beside kopra's.
printf 'serial,face_value,issue_date\r\nE1,50,1990-01\r\n' >ee.csv
[ "$(status "$mirtle" import ee.csv)" = 0 ] || fail "mirtle import: $(cat err)"
[ -e bonds.dat ] && [ -e bonds.idx ] || fail "mirtle's files are missing"
[ "$(status "$mirtle" import bonds.csv)" = 1 ] || fail "a Series E date taken by mirtle"
echo PASS
