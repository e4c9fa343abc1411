#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, as a package build does, and uses what landed there
# as a user would: both programs answer -V, -h and a mistake by the GNU conventions, man finds
# and renders their pages (which name every option the programs' help names), and bash loads
# the completion and completes options, values and device names with it.
# Usage: install_test.sh BUILD_DIRECTORY
set -uo pipefail
build=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/telvyra-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || {
    echo "FAIL: cmake --install" >&2
    exit 1
}
prefix=$root/usr
for file in bin/telvyra bin/telvyra-sim share/man/man1/telvyra.1.gz share/man/man1/telvyra-sim.1.gz \
    share/man/man5/telvyra-events.5.gz \
    share/bash-completion/completions/telvyra share/bash-completion/completions/telvyra-sim \
    share/doc/telvyra/README.md share/doc/telvyra/LICENSE; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -n "$(find "$root" -path "$prefix" -prune -o -type f -print)" ] && fail "installed outside the prefix"

for program in telvyra telvyra-sim; do
    binary=$prefix/bin/$program
    out=$("$binary" --version 2>&1) || fail "$program --version ended with $?"
    [[ $out == *" 2.1"* ]] || fail "$program --version says: $out"
    out=$("$binary" -V 2>&1) || fail "$program -V ended with $?"
    help=$("$binary" -h 2>&1) || fail "$program -h ended with $?"
    [[ $help == "Usage: "* ]] || fail "$program -h does not start with its usage: ${help%%$'\n'*}"

    "$binary" --no-such-option >"$root/out" 2>"$root/err"
    status=$?
    [ "$status" -eq 2 ] || fail "$program --no-such-option ended with $status, not 2"
    [ -s "$root/out" ] && fail "$program --no-such-option wrote to standard output"
    expected="$program: unrecognized option '--no-such-option'
Try '$program --help' for more information."
    [ "$(cat "$root/err")" = "$expected" ] || fail "$program --no-such-option said: $(cat "$root/err")"

    page=$prefix/share/man/man1/$program.1.gz
    warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
    [ -z "$warnings" ] || fail "$program.1: groff -ww warns: $warnings"
    found=$(MANPATH=$prefix/share/man man -w "$program" 2>&1)
    [ "$found" = "$page" ] || fail "man -w $program finds '$found', not the installed page"
    rendered=$(MANWIDTH=200 MANPATH=$prefix/share/man man "$program" 2>&1) || fail "man $program failed"
    [[ $rendered == *"NAME"*"$program - "* ]] || fail "man $program shows no NAME line"
    for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
        grep -q -- "$option" <<<"$rendered" || fail "man $program does not name $option"
    done
done

completions=$prefix/share/bash-completion/completions
# One completion: the program, the words so far (the last one is being completed), and the
# words expected among the offers, or "-" for no offer at all.
complete_case() {
    local program=$1 words=$2 expected=$3
    local offered
    offered=$(bash --norc --noprofile -c '
        source "$1/$2" || exit 1
        read -r -a COMP_WORDS <<<"$3"
        [[ $3 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$3 COMP_POINT=${#3}
        function=$(complete -p "$2") || exit 1
        function=${function#*-F }
        "${function%% *}" "$2" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' - "$completions" "$program" "$words") ||
        fail "bash could not load or run the completion of $program"
    if [ "$expected" = "-" ]; then
        [ -z "$offered" ] || fail "completing '$words' offered: $offered"
        return
    fi
    for word in $expected; do
        grep -qx -- "$word" <<<"$offered" || fail "completing '$words' did not offer $word: $offered"
    done
}
complete_case telvyra "telvyra --po" "--port"
complete_case telvyra "telvyra --port " "1 2 3 4"
complete_case telvyra "telvyra --l" "--list-devices --log"
complete_case telvyra "telvyra --reply-window " "-"
# A value after "=" (which bash puts after the "="): in one word as bash-completion keeps
# it, and as bash alone splits it.
complete_case telvyra "telvyra --port=" "1 4"
complete_case telvyra "telvyra --port =" "1 4"
complete_case telvyra "telvyra --port = 3" "3"
complete_case telvyra "telvyra --headless=" "-"
# The devices present: USB ones, and PC ports where the kernel found a UART (a type other than 0).
present=$(ls -d /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM* 2>/dev/null | tr '\n' ' ')
for port in /sys/class/tty/ttyS*; do
    [ -e "/dev/${port##*/}" ] && [ "$(cat "$port/type" 2>/dev/null)" != 0 ] && present+=" /dev/${port##*/}"
done
complete_case telvyra "telvyra " "tcp: rfc2217: $present"
complete_case telvyra "telvyra --log $root/u" "$root/usr"
complete_case telvyra "telvyra --log=$root/u" "$root/usr"
complete_case telvyra-sim "telvyra-sim --scenario=b" "busy"
complete_case telvyra-sim "telvyra-sim --scen" "--scenario"
complete_case telvyra-sim "telvyra-sim --scenario " "quiet lively busy scan"
complete_case telvyra-sim "telvyra-sim -" "--link --listen --trace --help --version"

# As bash-completion finds it: by the command's name, in XDG_DATA_DIRS.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    for program in telvyra telvyra-sim; do
        loaded=$(XDG_DATA_DIRS=$prefix/share:/usr/share bash --norc --noprofile -c '
            source /usr/share/bash-completion/bash_completion
            _completion_loader "$1" >/dev/null 2>&1
            complete -p "$1"' - "$program" 2>&1)
        [[ $loaded == "complete -F "* ]] || fail "bash-completion did not load $program's completion: $loaded"
    done
else
    echo "bash-completion is not installed: its lookup by name is not checked"
fi

[ "$failures" -eq 0 ] && echo "install: all checks passed"
exit $((failures > 0))
