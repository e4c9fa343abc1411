// The entry point: the command line first, then the configuration file; then the program itself
// (the title, the port, then the search and the operating screen by turns until CTRL-X).
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/configuration_file.h"
#include "app/device_listing.h"
#include "app/program.h"
#include "line/serial_inventory.h"

namespace telvyra {
namespace {

// The runs that print and end: help, version, the device list, a mistake.
int answer(const CommandLine& line) {
    // The verdict comes before the action: a mistaken line prints its problem and ends with 2,
    // whatever action its options hold.
    if (line.verdict == CommandLineVerdict::mistaken) {
        const std::string text = line.problem_place.empty()
                                     ? mistake_text(line.problem)
                                     : file_mistake_text(line.problem_place, line.problem);
        std::fputs(text.c_str(), stderr);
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
    // main() passes an accepted line here only for the printing actions, so these two cases print
    // nothing and just complete the switch.
    case ProgramAction::operate:
    case ProgramAction::read_memories:
        break;
    }
    return 0;
}

} // namespace
} // namespace telvyra

int main(int argc, char** argv) {
    using namespace telvyra;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The first pass runs without the file's settings, because --config and --no-config must be
    // known before a file can be chosen.
    CommandLine line = read_command_line(arguments);
    const ProgramAction action = line.options.action;
    // Returning before the configuration is loaded lets --help, --version and --list-devices work
    // even when the configuration file is broken.
    if (line.verdict == CommandLineVerdict::mistaken ||
        (action != ProgramAction::operate && action != ProgramAction::read_memories))
        return answer(line);
    const ConfigurationLoad configuration = load_configuration(line.options, configuration_places());
    switch (configuration.verdict) {
    case ConfigurationVerdict::unreadable:
        // An unreadable file's problem is "FILE: reason", so the program's name goes in front. The
        // mistaken case below prints its text unchanged, which keeps "FILE:LINE:" at the start of
        // the line.
        std::fputs(("telvyra: " + configuration.problem + "\n").c_str(), stderr);
        return 1;
    case ConfigurationVerdict::mistaken:
        std::fputs((configuration.problem + "\n").c_str(), stderr);
        return 2;
    case ConfigurationVerdict::loaded:
        // The words are read again from the beginning with the file's settings beneath them, and
        // the result replaces the first pass whole. A setting that parsed as "name = value" can
        // still be refused here, hence the second check of the verdict.
        line = read_command_line(arguments, configuration.settings);
        if (line.verdict == CommandLineVerdict::mistaken) return answer(line);
        break;
    case ConfigurationVerdict::none:
        break;
    }
    Program program(line.options);
    // The action is taken from the final options, not from the copy made after the first pass.
    // What the chosen method returns becomes the exit status.
    return line.options.action == ProgramAction::read_memories ? program.read_memories()
                                                                : program.run();
}
