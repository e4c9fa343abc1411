#!/usr/bin/env bash
# docs/survey-hours.gp as a listener runs it: a picture from an activity log (with a broken row
# and a cut last line in it), one frequency alone, and a file that is no log refused.
# Usage: survey_hours_test.sh SCRIPT
set -uo pipefail
script=$(realpath "$1")
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

printf '%s\r\n' \
    'start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,ltr_home,ltr_id,ltr_free,dtmf,scanning' \
    '2027-01-02T10:05:00+01:00,120.0,146520000,NFM,-55,-57,71.9,,,,,,,,0' \
    'broken,row' \
    '2027-01-02T13:35:00+01:00,300.0,446000000,NFM,-55,-57,,,,,,,,,0' >"$dir/heard.csv"
printf '2027-01-02T14:' >>"$dir/heard.csv"

is_png() { [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

(cd "$dir" && gnuplot -c "$script" heard.csv) || fail "a log: gnuplot ended with status $?"
is_png "$dir/survey-hours.png" || fail "a log: no PNG picture written"
(cd "$dir" && gnuplot -c "$script" heard.csv one.png 446000000) || fail "one frequency: status $?"
is_png "$dir/one.png" || fail "one frequency: no PNG picture written"

echo 'not a log' >"$dir/notes.txt"
said=$(cd "$dir" && gnuplot -c "$script" notes.txt notes.png 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "a file that is no log: status $status, not 1"
[[ $said == *"no transmissions in it"* ]] || fail "a file that is no log: it said: $said"

[ "$failures" -eq 0 ] && echo "survey-hours.gp: all checks passed"
exit $((failures > 0))
