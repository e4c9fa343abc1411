# Installs the Debian packages the project needs, if any is missing. Sourced by the scripts.
# Two sets, each package with the reason it is there: what building and running the programs
# needs (scripts/demo installs only that), and what the tests, the benchmarks, the fuzz targets
# and the package check need besides (scripts/test, scripts/bench, scripts/fuzz and
# scripts/package install both sets).

# The programs: building telvyra and telvyra-sim, and running them.
TELVYRA_DEMO_PACKAGES="
g++                the C++20 compiler
cmake              the build's configuration
ninja-build        the build
pkg-config         finds the libraries below for CMake
libncurses-dev     ncursesw, which draws the screen on the terminal
nlohmann-json3-dev reads and writes the JSON of the event stream and the control socket
libmosquitto-dev   the MQTT client library, driven from the program's own poll loop
libssl-dev         OpenSSL, for the broker's TLS connection and the check of its certificate
"

# The tests, the benchmarks, the fuzz targets and the package.
TELVYRA_TEST_PACKAGES="
libgtest-dev       GoogleTest, the unit and end-to-end tests
libvterm-dev       a terminal emulator that reads the screen in the end-to-end tests
groff-base         renders the manual pages and checks them for warnings
man-db             man, to find and show the installed manual pages as a user does
bash-completion    loads the completion by the command's name, as bash does
dpkg-dev           dpkg-shlibdeps for the package's dependencies, the build flags, the changelog
lintian            checks the package
systemd            systemd-analyze and systemd-escape check the example unit
ser2net            the real serial-to-TCP server between the program and the simulated receiver
strace             counts the system calls in the benchmarks
clang              the fuzz targets (libFuzzer)
libclang-rt-dev    clang's libFuzzer and sanitizer runtimes
mosquitto          the real MQTT broker of the MQTT tests and benchmarks
mosquitto-clients  the broker's clients, the other side in those tests
openssl            makes the test certificate authority for the broker's TLS tests
gnuplot-nox        runs the survey's 24-hour picture script in docs/, as its test does
iproute2           ip, to bring up the loopback of the network the silent-name-server test makes
socat              the silent name server of that test: a UDP socket that takes queries, answers none
"

# The names of a set, without their reasons.
telvyra_package_names() {
    local line
    while read -r line; do
        if [ -n "$line" ]; then printf '%s ' "${line%% *}"; fi
    done <<<"$1"
}

# telvyra_install_packages [demo]: the programs' set with demo, both sets without. The demo's
# set comes without Debian's recommended extras, which it does not need.
telvyra_install_packages() {
    local wanted apt_options="-y"
    if [ "${1:-}" = demo ]; then
        wanted=$(telvyra_package_names "$TELVYRA_DEMO_PACKAGES")
        apt_options="-y --no-install-recommends"
    else
        wanted="$(telvyra_package_names "$TELVYRA_DEMO_PACKAGES")$(telvyra_package_names "$TELVYRA_TEST_PACKAGES")"
    fi
    local missing=()
    local package
    for package in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local apt_line="apt-get install $apt_options ${missing[*]}"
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
