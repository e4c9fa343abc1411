// The text of a configuration file read into its settings, one "name = value" a line, without
// touching a file: blank lines and lines whose first character other than a blank is "#" are
// skipped, blanks around the name and the value are dropped, and the first problem met ends
// the reading with its line number.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace telvyra {

struct ConfigurationSetting {
    int line = 0; // counted from 1
    std::string name;
    std::string value; // may be empty; what it may be is for the option to judge
};

struct ConfigurationText {
    std::vector<ConfigurationSetting> settings; // in the order written
    int problem_line = 0;                       // 0: no problem
    std::string problem;                        // such as "no '=' in this line"
};

ConfigurationText parse_configuration(std::string_view text);

} // namespace telvyra
