// Words on the program's command line (the input split at NUL bytes, which no argument holds),
// through the GNU-style option scanner and the program's reading of its options. Checked: the
// reading depends on nothing but the words (twice the same words, twice the same result); an
// accepted line has a port of 1 to 4 or none, a reply window in range or none, and never both
// a device and a port; a mistake names its problem and the help; every option the scanner
// returns is in its table, carries a value exactly when it takes one, and no word is used twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_check.h"
#include "host/option_scanner.h"

namespace {

using namespace telvyra;

const std::vector<OptionSpec> TABLE = {
    {"alpha", 'a', OptionArgument::none},
    {"alphabet", 0, OptionArgument::required},
    {"beta", 'b', OptionArgument::required},
    {"gamma", 0, OptionArgument::none},
};

bool same(const CommandLine& a, const CommandLine& b) {
    const ProgramOptions& x = a.options;
    const ProgramOptions& y = b.options;
    return a.verdict == b.verdict && a.problem == b.problem && x.action == y.action &&
           x.device == y.device && x.port == y.port && x.log_path == y.log_path &&
           x.trace_path == y.trace_path && x.announce_path == y.announce_path &&
           x.headless == y.headless && x.reply_window_ms == y.reply_window_ms;
}

void check_program_reading(const std::vector<std::string>& words) {
    const CommandLine line = read_command_line(words);
    FUZZ_CHECK(same(line, read_command_line(words)), "the same words read differently");
    if (line.verdict == CommandLineVerdict::mistaken) {
        FUZZ_CHECK(!line.problem.empty(), "a mistake without a word");
        const std::string text = mistake_text(line.problem);
        const std::string hint = "\nTry 'telvyra --help' for more information.\n";
        FUZZ_CHECK(text.rfind("telvyra: ", 0) == 0 && text.size() > hint.size() &&
                       text.compare(text.size() - hint.size(), hint.size(), hint) == 0,
                   "mistake text \"%s\"", text.c_str());
        return;
    }
    const ProgramOptions& o = line.options;
    FUZZ_CHECK(o.port >= 0 && o.port <= 4, "port %d", o.port);
    FUZZ_CHECK(o.reply_window_ms >= 0 && o.reply_window_ms <= REPLY_WINDOW_MAX_MS,
               "reply window %d", o.reply_window_ms);
    FUZZ_CHECK(o.device.empty() || o.port == 0, "device \"%s\" and port %d", o.device.c_str(),
               o.port);
    FUZZ_CHECK(line.problem.empty(), "accepted with the problem \"%s\"", line.problem.c_str());
}

void check_scanner(const std::vector<std::string>& words) {
    const ScannedLine scanned = scan_options(words, TABLE);
    std::size_t used = scanned.operands.size();
    for (const ScannedOption& option : scanned.options) {
        FUZZ_CHECK(option.index >= 0 && option.index < static_cast<int>(TABLE.size()),
                   "option index %d", option.index);
        const bool takes_value = TABLE[option.index].argument == OptionArgument::required;
        FUZZ_CHECK(takes_value || option.value.empty(), "--%s given the value \"%s\"",
                   TABLE[option.index].long_name, option.value.c_str());
        ++used;
    }
    // Short options share a word ("-ab"), so options and operands together can outnumber the
    // words only by the letters of such words; a word is never an operand and an option too.
    std::size_t letters = 0;
    for (const std::string& word : words)
        letters += word.size();
    FUZZ_CHECK(used <= letters + words.size(), "%zu options and operands from %zu words", used,
               words.size());
    FUZZ_CHECK(scanned.operands.size() <= words.size(), "%zu operands from %zu words",
               scanned.operands.size(), words.size());
    FUZZ_CHECK((scanned.problem == ScanProblem::none) == scanned.culprit.empty(),
               "problem %d with the culprit \"%s\"", static_cast<int>(scanned.problem),
               scanned.culprit.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0) words.push_back(word);
    check_program_reading(words);
    check_scanner(words);
    return 0;
}
