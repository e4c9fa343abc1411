// The entry point: the command line first; without options, the program itself (the title, the
// port, then the search and the operating screen by turns until CTRL-X).
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/device_listing.h"
#include "app/program.h"
#include "line/serial_inventory.h"

namespace telvyra {
namespace {

// The runs that print and end: help, version, the device list, a mistake.
int answer(const CommandLine& line) {
    if (line.verdict == CommandLineVerdict::mistaken) {
        std::fputs(mistake_text(line.problem).c_str(), stderr);
        return 2;
    }
    switch (line.options.action) {
    case ProgramAction::show_help:
        std::fputs(help_text(), stdout);
        break;
    case ProgramAction::show_version:
        std::fputs(version_text(), stdout);
        break;
    case ProgramAction::list_devices:
        std::fputs(device_listing_text(list_serial_devices()).c_str(), stdout);
        break;
    case ProgramAction::operate:
        break;
    }
    return 0;
}

} // namespace
} // namespace telvyra

int main(int argc, char** argv) {
    using namespace telvyra;
    const CommandLine line = read_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (line.verdict == CommandLineVerdict::mistaken ||
        line.options.action != ProgramAction::operate)
        return answer(line);
    Program program(line.options);
    return program.run();
}
