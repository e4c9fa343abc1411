// The text of a configuration file, through the reading of its lines and of its settings as the
// command line's options. Checked: the reading depends on nothing but the text; a problem names
// a line the text has; every mistake is one line that names the file and the line; an accepted
// file makes choices in range, never both a device and a port, and each name once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/configuration_text.h"
#include "fuzz_check.h"

namespace {

using namespace telvyra;

int lines_in(std::string_view text) {
    int lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return lines;
}

void check_one_line(const std::string& text) {
    FUZZ_CHECK(!text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1,
               "message of more than one line: \"%s\"", text.c_str());
    for (const char c : text.substr(0, text.size() - 1))
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\t', "control byte %d shown",
                   static_cast<int>(static_cast<unsigned char>(c)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigurationText parsed = parse_configuration(text);
    const ConfigurationText again = parse_configuration(text);
    FUZZ_CHECK(parsed.problem_line == again.problem_line && parsed.problem == again.problem &&
                   parsed.settings.size() == again.settings.size(),
               "the same text read differently");
    if (parsed.problem_line != 0) {
        FUZZ_CHECK(parsed.problem_line >= 1 && parsed.problem_line <= lines_in(text),
                   "problem on line %d of %d", parsed.problem_line, lines_in(text));
        FUZZ_CHECK(parsed.settings.empty(), "settings kept beside a problem");
        check_one_line(file_mistake_text("f:" + std::to_string(parsed.problem_line), parsed.problem));
        return 0;
    }
    std::set<std::string> names;
    for (const ConfigurationSetting& setting : parsed.settings) {
        FUZZ_CHECK(!setting.name.empty(), "a setting without a name");
        FUZZ_CHECK(names.insert(setting.name).second, "'%s' set twice", setting.name.c_str());
    }
    const CommandLine line = read_command_line({}, {"f", parsed.settings});
    if (line.verdict == CommandLineVerdict::mistaken) {
        FUZZ_CHECK(line.problem_place == "f" || line.problem_place.rfind("f:", 0) == 0,
                   "mistake placed at \"%s\"",
                   line.problem_place.c_str());
        check_one_line(file_mistake_text(line.problem_place, line.problem));
        return 0;
    }
    const ProgramOptions& o = line.options;
    FUZZ_CHECK(o.action == ProgramAction::operate, "a file asked for action %d",
               static_cast<int>(o.action));
    FUZZ_CHECK(o.port >= 0 && o.port <= 4, "port %d", o.port);
    FUZZ_CHECK(o.reply_window_ms >= 0 && o.reply_window_ms <= REPLY_WINDOW_MAX_MS,
               "reply window %d", o.reply_window_ms);
    FUZZ_CHECK(o.device.empty() || o.port == 0, "device and port");
    FUZZ_CHECK(o.config_path.empty() && !o.no_config, "a file chose the configuration file");
    return 0;
}
