#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, as a package build does, and uses what landed there
# as a user would: both programs answer -V, -h and a mistake by the GNU conventions, man finds
# and renders their pages (which name every option the programs' help names), bash loads
# the completion and completes options, values and device names with it, the README speaks to
# the user of the installed programs, and the examples work: the systemd unit passes
# systemd-analyze verify in the staging root, the sample configuration is read as one.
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
    share/doc/telvyra/README.md share/doc/telvyra/LICENSE share/doc/telvyra/examples/telvyra.service \
    share/doc/telvyra/examples/telvyra.conf share/doc/telvyra/examples/telvyra.logrotate; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -n "$(find "$root" -path "$prefix" -prune -o -type f -print)" ] && fail "installed outside the prefix"

for program in telvyra telvyra-sim; do
    binary=$prefix/bin/$program
    out=$("$binary" --version 2>&1) || fail "$program --version ended with $?"
    # The GNU form: the program, the package in brackets and the version, then copyright and
    # licence.
    [ "${out%%$'\n'*}" = "$program (Telvyra Control Software) 2.1" ] || fail "$program --version says: $out"
    [[ $out == *$'\nCopyright (C) 2026 '*$'\nLicense MIT: '*"NO WARRANTY"* ]] ||
        fail "$program --version has no copyright and licence lines: $out"
    out=$("$binary" -V 2>&1) || fail "$program -V ended with $?"
    help=$("$binary" -h 2>&1) || fail "$program -h ended with $?"
    [[ $help == "Usage: $program "* ]] || fail "$program -h does not start with its usage: ${help%%$'\n'*}"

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

# The installed README and examples: nothing of a source tree, and examples that work as they
# are.
doc=$prefix/share/doc/telvyra
tree_paths=$(grep -nE '(^|[^/[:alnum:]])(build|build-package|scripts|src|docs|packaging|tests|man|sim|cmake)/|cmake --install' \
    "$doc/README.md" "$doc/examples/"*)
[ -z "$tree_paths" ] || fail "the installed documentation names paths of the source tree: $tree_paths"
for named in examples/telvyra.service examples/telvyra.conf examples/telvyra.logrotate "man telvyra"; do
    grep -q "$named" "$doc/README.md" || fail "the installed README does not mention $named"
done
unit=$doc/examples/telvyra.service
grep -q '^ExecStart=/usr/bin/telvyra .*/dev/serial/by-id/' "$unit" || fail "the unit names no /dev/serial/by-id/ device"
grep -q 'systemd-escape -p --suffix=device /dev/serial/by-id/' "$unit" || fail "the unit does not show systemd-escape"
escaped=$(sed -n 's/^ExecStart=.* \(\/dev\/serial\/by-id\/[^ ]*\)$/\1/p' "$unit")
if command -v systemd-escape >/dev/null 2>&1; then
    device_unit=$(systemd-escape -p --suffix=device "$escaped")
    grep -qxF "BindsTo=$device_unit" "$unit" || fail "BindsTo= is not the device unit of $escaped ($device_unit)"
fi
grep -qx 'Type=notify' "$unit" && grep -q '^WatchdogSec=' "$unit" || fail "the unit does not use Type=notify with a watchdog"
if command -v systemd-analyze >/dev/null 2>&1 && [ -d /usr/lib/systemd/system ]; then
    # The staging root as a machine with the package installed: the programs, the unit where
    # an administrator puts it, and the system's own units that every service depends on.
    mkdir -p "$root/etc/systemd/system" "$root/usr/lib/systemd"
    cp "$unit" "$root/etc/systemd/system/telvyra.service"
    cp -r /usr/lib/systemd/system "$root/usr/lib/systemd/"
    verified=$(systemd-analyze verify --man=no --root="$root" telvyra.service 2>&1) ||
        fail "systemd-analyze verify failed: $verified"
    [ -z "$verified" ] || fail "systemd-analyze verify warns: $verified"
    rm -rf "$root/etc" "$root/usr/lib/systemd"
else
    echo "systemd-analyze is not installed: the unit is not verified"
fi
# Every setting of the sample, once its comment sign is taken away, is one the program takes.
settings=$root/settings.conf
sed -n 's/^#\([a-z-]* = .*\)$/\1/p' "$doc/examples/telvyra.conf" | grep -v '^port = ' >"$settings"
chmod 600 "$settings"
[ "$(wc -l <"$settings")" -ge 6 ] || fail "the sample configuration shows few settings: $(cat "$settings")"
# The device is named but absent, so the run ends at the terminal check: after the file is read.
out=$("$prefix/bin/telvyra" --config "$settings" </dev/null 2>&1)
[[ $out == "telvyra: standard input is not a terminal"*"--headless"* ]] ||
    fail "telvyra does not take the sample configuration: $out"
rm -f "$settings"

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
complete_case telvyra "telvyra --no-" "--no-title --no-config"
complete_case telvyra "telvyra --config $root/u" "$root/usr"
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

# All or nothing: a build configured but not built installs nothing and says what is missing.
if command -v cmake >/dev/null 2>&1 && [ -f "$build/CMakeCache.txt" ]; then
    source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
    unbuilt=$root/unbuilt
    if cmake -S "$source_dir" -B "$unbuilt" -G Ninja -DBUILD_TESTING=OFF >/dev/null 2>&1; then
        out=$(DESTDIR="$root/nothing" cmake --install "$unbuilt" --prefix /usr 2>&1) &&
            fail "cmake --install of an unbuilt tree succeeded"
        [[ $out == *"Nothing installed: not built yet:"*"telvyra"* ]] ||
            fail "cmake --install of an unbuilt tree said: $out"
        [ -e "$root/nothing" ] && fail "cmake --install of an unbuilt tree installed: $(find "$root/nothing" -type f)"
    else
        fail "could not configure a scratch build of $source_dir"
    fi
fi

[ "$failures" -eq 0 ] && echo "install: all checks passed"
exit $((failures > 0))
