// The entry point: the command line, then the program.
#include <cstdio>
#include <cstring>

#include "app/program.h"

namespace telvyra {
namespace {

constexpr const char* USAGE = "Usage: telvyra [--help | --version]\n";

constexpr const char* HELP =
    "Telvyra Control Software: controls a Telvyra receiver on a serial line from a full-screen\n"
    "text display of at least 80 x 25.\n"
    "\n"
    "At start choose the serial port COM1 to COM4. Their devices are /dev/ttyS0 to /dev/ttyS3,\n"
    "or the devices named by TELVYRA_COM1 to TELVYRA_COM4 (for example\n"
    "TELVYRA_COM1=/dev/ttyUSB0). The line runs at 9600 baud, 8 data bits, no parity, 1 stop\n"
    "bit. CTRL-X ends the program.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

int command_line(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Telvyra Control Software " TELVYRA_VERSION "\n", stdout);
        return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace
} // namespace telvyra

int main(int argc, char** argv) {
    if (argc > 1) return telvyra::command_line(argc, argv);
    telvyra::Program program;
    return program.run();
}
