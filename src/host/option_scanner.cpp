// getopt_long behind the scanner's table: builds its option arrays from the table and turns its
// results, and its quiet error returns, into scanned options, operands and a named problem.
#include "host/option_scanner.h"

#include <getopt.h>

#include <cstring>

namespace telvyra {

namespace {

// Long options without a short name return a code above every character.
constexpr int LONG_ONLY_CODES = 256;

int code_of(const std::vector<OptionSpec>& table, std::size_t index) {
    const char short_name = table[index].short_name;
    return short_name != 0 ? static_cast<unsigned char>(short_name)
                           : LONG_ONLY_CODES + static_cast<int>(index);
}

int index_of(const std::vector<OptionSpec>& table, int code) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (code_of(table, i) == code) return static_cast<int>(i);
    return -1;
}

std::string long_name_of(const OptionSpec& option) {
    return std::string("--") + option.long_name;
}

// getopt_long reports an unknown and an ambiguous long name alike; the table tells them apart.
ScanProblem unknown_or_ambiguous(const std::vector<OptionSpec>& table, const char* word) {
    std::string name = word + 2;
    name = name.substr(0, name.find('='));
    int fits = 0;
    for (const OptionSpec& option : table) {
        if (name == option.long_name) return ScanProblem::unknown_option;
        if (std::strncmp(option.long_name, name.c_str(), name.size()) == 0) ++fits;
    }
    return fits > 1 ? ScanProblem::ambiguous_option : ScanProblem::unknown_option;
}

} // namespace

ScannedLine scan_options(const std::vector<std::string>& arguments,
                         const std::vector<OptionSpec>& table) {
    // getopt_long permutes the pointers it is given, never the strings: keep both here.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.emplace_back("telvyra");
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // A leading ':' makes a missing argument return ':' instead of '?'.
    std::string short_options = ":";
    std::vector<option> long_options;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const bool takes_value = table[i].argument == OptionArgument::required;
        if (table[i].short_name != 0) {
            short_options += table[i].short_name;
            if (takes_value) short_options += ':';
        }
        long_options.push_back(
            {table[i].long_name, takes_value ? required_argument : no_argument, nullptr,
             code_of(table, i)});
    }
    long_options.push_back({nullptr, 0, nullptr, 0});

    ScannedLine line;
    opterr = 0;  // the caller words the messages
    optind = 0;  // 0, not 1: glibc then starts afresh, also after an earlier scan
    for (;;) {
        const int code =
            getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr);
        if (code == -1) break;
        if (code == ':' || code == '?') {
            // optopt holds the option's code, or 0 for a long name that fits none or several;
            // only long options take arguments here, so those problems are about a long name.
            const int index = index_of(table, optopt);
            if (code == ':') {
                line.problem = ScanProblem::missing_argument;
                line.culprit = long_name_of(table[static_cast<std::size_t>(index)]);
            } else if (optopt == 0) {
                // getopt_long has stepped past that word.
                const char* word = argv[static_cast<std::size_t>(optind - 1)];
                line.problem = unknown_or_ambiguous(table, word);
                line.culprit = word;
            } else if (index >= 0) {
                line.problem = ScanProblem::unexpected_argument;
                line.culprit = long_name_of(table[static_cast<std::size_t>(index)]);
            } else {
                line.problem = ScanProblem::unknown_option;
                line.culprit = std::string("-") + static_cast<char>(optopt);
            }
            return line;
        }
        const int index = index_of(table, code);
        line.options.push_back({index, optarg != nullptr ? std::string(optarg) : std::string()});
    }
    for (int i = optind; i < argc; ++i)
        line.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    return line;
}

} // namespace telvyra
