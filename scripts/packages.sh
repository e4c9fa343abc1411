# Installs the Debian packages the project needs, if any is missing. Sourced by the scripts.
# Each is chosen on purpose: the compiler and build tools, ncursesw for the terminal,
# GoogleTest for the tests, libvterm for reading the screen in the end-to-end tests;
# groff-base and man-db to render and check the manual pages, bash-completion to load the
# completion as bash does, dpkg-dev for the package's dependencies (dpkg-shlibdeps), build
# flags and changelog, lintian to check the package; ser2net for the end-to-end tests and
# benchmarks of receivers on the network (the real serial-to-TCP server between the program
# and the simulated receiver, raw and telnet RFC 2217); strace for the benchmarks' count of
# system calls; clang and its compiler runtime (libclang-rt-dev holds libFuzzer and clang's
# sanitizers) for the fuzz targets that scripts/fuzz and scripts/test run; nlohmann-json3-dev
# to read and write the JSON of the event stream and the control socket, not by hand;
# libmosquitto-dev, the MQTT client library, driven from the program's own poll loop; mosquitto
# and mosquitto-clients, the real broker and its clients for the MQTT tests and benchmarks;
# openssl to make the test certificate authority for the broker's TLS tests; gnuplot-nox to run
# the survey's 24-hour picture script in docs/, as its test does.
TELVYRA_PACKAGES="g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libvterm-dev
    groff-base man-db bash-completion dpkg-dev lintian ser2net strace clang libclang-rt-dev
    nlohmann-json3-dev libmosquitto-dev mosquitto mosquitto-clients openssl gnuplot-nox"

telvyra_install_packages() {
    local missing=()
    local package
    for package in $TELVYRA_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local apt_line="apt-get install -y ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo="sudo"
        elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
            sudo="sudo"
        else
            echo "Missing packages: ${missing[*]}" >&2
            echo "Install them as root with:  apt-get update && $apt_line" >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}" >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        $sudo env DEBIAN_FRONTEND=noninteractive $apt_line -qq
}
