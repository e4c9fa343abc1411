// Splitting a configuration file's text into its settings. Only the whole line can be a
// comment: a value may hold "#" (a file name such as "log#2.csv").
#include "app/configuration_text.h"

namespace telvyra {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A byte that no text line holds: a control character other than the tab, or NUL. (The
// carriage return that ends each line of a file written on DOS is taken off first.)
bool control(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

ConfigurationText failed(ConfigurationText parsed, int line, std::string problem) {
    parsed.settings.clear();
    parsed.problem_line = line;
    parsed.problem = std::move(problem);
    return parsed;
}

} // namespace

ConfigurationText parse_configuration(std::string_view text) {
    ConfigurationText parsed;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        for (const char c : raw)
            if (control(c)) return failed(parsed, number, "not text (a control character)");
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return failed(parsed, number, "no '=' in this line (write: name = value)");
        const std::string name(trimmed(line.substr(0, equals)));
        if (name.empty()) return failed(parsed, number, "no name before '='");
        for (const ConfigurationSetting& earlier : parsed.settings)
            if (earlier.name == name)
                return failed(parsed, number,
                              "'" + name + "' is set again (first on line " +
                                  std::to_string(earlier.line) + ")");
        parsed.settings.push_back({number, name, std::string(trimmed(line.substr(equals + 1)))});
    }
    return parsed;
}

} // namespace telvyra
