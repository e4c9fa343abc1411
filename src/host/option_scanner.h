// The command line scanned in the GNU manner (getopt_long): short and long options, option
// arguments as "--name VALUE", "--name=VALUE" or "-xVALUE", unambiguous abbreviations of long
// names, "--" to end the options, and operands anywhere. The caller's table names the options;
// what they mean stays with the caller.
#pragma once
#include <string>
#include <vector>

namespace telvyra {

enum class OptionArgument { none, required };

struct OptionSpec {
    const char* long_name; // without the dashes
    char short_name;       // 0: none
    OptionArgument argument;
};

enum class ScanProblem {
    none,
    unknown_option,      // "--frobnicate", "-x"
    ambiguous_option,    // an abbreviation that fits more than one long name
    missing_argument,    // "--port" as the last word
    unexpected_argument, // "--help=yes"
};

struct ScannedOption {
    int index;         // into the table
    std::string value; // its argument; empty for an option that takes none
};

struct ScannedLine {
    ScanProblem problem = ScanProblem::none;
    // The option the problem is about: as written for an unknown or ambiguous one
    // ("--frob=1", "-x"), else by its full name ("--port").
    std::string culprit;
    std::vector<ScannedOption> options; // in the order written
    std::vector<std::string> operands;  // in the order written
};

// arguments: the words after the program's name. The scan stops at the first problem.
ScannedLine scan_options(const std::vector<std::string>& arguments,
                         const std::vector<OptionSpec>& table);

} // namespace telvyra
