# bash completion for telvyra and telvyra-sim: their options, the values some of them take,
# and for telvyra's DEVICE the serial devices present and the network prefixes.
# Installed once under each program's name, as bash-completion looks them up by name.

# The words around the cursor; bash-completion's helper keeps "tcp:HOST" and "--port=2" in one
# word. An option's value after "=" is completed as the value: bash puts it after the "=",
# which is one of its word breaks. $value_given says a value came with "=".
_telvyra_words() {
    value_given=""
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n := cur prev
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    if [[ $cur == --*=* ]]; then
        value_given=yes
        prev=${cur%%=*}
        cur=${cur#*=}
    elif [ "$cur" = "=" ]; then
        # bash alone splits "--port=" into "--port" and "=".
        value_given=yes
        cur=""
    elif [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then
        value_given=yes
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
}

_telvyra_reply() {
    local IFS=$'\n'
    COMPREPLY=($(compgen -W "$1" -- "$cur"))
    if declare -F __ltrim_colon_completions >/dev/null; then
        __ltrim_colon_completions "$cur"
    fi
}

_telvyra_files() {
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

# Stable names first, as they survive replugging; then the kernel's names. A PC has device
# nodes for many more serial ports than it has UARTs: the kernel gives a port without one the
# type 0.
_telvyra_devices() {
    local path type devices=""
    for path in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM* /dev/ttyS*; do
        [ -e "$path" ] || continue
        if [[ $path == /dev/ttyS* ]] && read -r type 2>/dev/null <"/sys/class/tty/${path#/dev/}/type" &&
            [ "$type" = 0 ]; then
            continue
        fi
        devices+="$path"$'\n'
    done
    printf '%stcp:\nrfc2217:\n' "$devices"
}

_telvyra() {
    local cur prev value_given
    _telvyra_words
    case $prev in
    --port)
        _telvyra_reply $'1\n2\n3\n4'
        return
        ;;
    --log | --trace | --announce | --config | --events | --control-socket | --read-memories | \
        --mqtt-ca | --mqtt-password-file | --labels)
        _telvyra_files
        return
        ;;
    --mqtt)
        _telvyra_reply $'mqtt://\nmqtts://'
        compopt -o nospace 2>/dev/null
        return
        ;;
    --control-group)
        _telvyra_reply "$(compgen -g)"
        return
        ;;
    --step)
        _telvyra_reply $'5\n10\n12.5\n25\n50\n100'
        return
        ;;
    --reply-window | --mqtt-client-id)
        return
        ;;
    --on-transmission | --on-watch | --record-command)
        COMPREPLY=($(compgen -c -- "$cur"))
        return
        ;;
    esac
    # A value for an option that takes none.
    [ -n "$value_given" ] && return
    if [[ $cur == -* ]]; then
        _telvyra_reply $'--port\n--list-devices\n--log\n--trace\n--announce\n--events\n--control-socket\n--control-group\n--headless\n--reply-window\n--step\n--read-memories\n--mqtt\n--mqtt-ca\n--mqtt-client-id\n--mqtt-password-file\n--mqtt-read-only\n--mqtt-discovery\n--mqtt-forget\n--no-title\n--config\n--no-config\n--labels\n--on-transmission\n--on-watch\n--record-command\n--record-watched\n--tape-on-watch\n--help\n--version\n-h\n-V'
        return
    fi
    _telvyra_reply "$(_telvyra_devices)"
    [[ $cur == */* ]] && [ ${#COMPREPLY[@]} -eq 0 ] && _telvyra_files
    # "tcp:" is a start, not a whole word.
    [[ ${COMPREPLY[0]-} == *: ]] && compopt -o nospace 2>/dev/null
    return 0
}

_telvyra_sim() {
    local cur prev value_given
    _telvyra_words
    case $prev in
    --link | --trace)
        _telvyra_files
        return
        ;;
    --scenario)
        _telvyra_reply $'quiet\nlively\nbusy\nscan'
        return
        ;;
    --listen | --frequency | --memory0 | --seed | --latency | --refuse-rate | --garble-rate | \
        --late-rate | --outage | --outage-frames)
        return
        ;;
    esac
    [ -n "$value_given" ] && return
    _telvyra_reply $'--link\n--listen\n--emulation\n--silent\n--frequency\n--memory0\n--scenario\n--seed\n--echo\n--latency\n--refuse-rate\n--garble-rate\n--late-rate\n--outage\n--outage-frames\n--trace\n--control\n--help\n--version\n-h\n-V'
}

complete -F _telvyra telvyra
complete -F _telvyra_sim telvyra-sim
