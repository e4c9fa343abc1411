#!/usr/bin/env bash
# The manual pages as man and groff read them: no warning from groff at its strictest or from
# man's own check, a whatis line that apropos can use, and a rendering with its sections.
# Usage: manual_pages_test.sh PAGE...
set -uo pipefail
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for page in "$@"; do
    name=$(basename "$page")
    section=${name##*.}
    name=${name%.*}
    warnings=$(groff -ww -z -man "$page" 2>&1) || fail "$name: groff ended with an error"
    [ -z "$warnings" ] || fail "$name: groff -ww warns: $warnings"
    # What lintian runs, in a UTF-8 locale.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name: man --warnings: $warnings"
    whatis=$(lexgrog "$page" 2>&1) || fail "$name: no whatis line: $whatis"
    [[ $whatis == *"\"$name - "* ]] || fail "$name: whatis line is not '$name - ...': $whatis"
    rendered=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "$name: man -l failed"
    # A command's page, or a file format's.
    if [ "$section" = 1 ]; then
        sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO")
    else
        sections=(NAME DESCRIPTION EXAMPLES "SEE ALSO")
    fi
    for heading in "${sections[@]}"; do
        grep -q "^$heading\$" <<<"$rendered" || fail "$name: no section $heading when rendered"
    done
done

[ "$failures" -eq 0 ] && echo "manual pages: $# checked"
exit $((failures > 0))
