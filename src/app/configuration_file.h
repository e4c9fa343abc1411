// Where the configuration file is, and what it says: the user's own
// ($XDG_CONFIG_HOME/telvyra/telvyra.conf, by default ~/.config/telvyra/telvyra.conf), else the
// machine's (/etc/telvyra/telvyra.conf), else none; or the one --config names; none with
// --no-config.
#pragma once
#include <cstddef>
#include <string>

#include "app/command_line.h"

namespace telvyra {

// The largest configuration file read; a larger one is refused whole.
constexpr std::size_t CONFIGURATION_LIMIT = 65536;

struct ConfigurationPlaces {
    std::string xdg_config_home; // empty: not set
    std::string home;            // empty: not set
    std::string system = "/etc/telvyra/telvyra.conf";
};

// From the environment.
ConfigurationPlaces configuration_places();

enum class ConfigurationVerdict {
    none,       // no file to read
    loaded,     // its settings are read
    unreadable, // missing where named, refused or unreadable: the program ends with status 1
    mistaken,   // a line that is no setting: the program ends with status 2
};

struct ConfigurationLoad {
    ConfigurationVerdict verdict = ConfigurationVerdict::none;
    ConfigurationSettings settings;
    // One line for standard error: "FILE: reason" when unreadable, "FILE:LINE: what is wrong"
    // when mistaken.
    std::string problem;
};

// The user's file, or the machine's when the user has none.
std::string user_configuration_path(const ConfigurationPlaces& places);

ConfigurationLoad load_configuration(const ProgramOptions& options,
                                     const ConfigurationPlaces& places);

} // namespace telvyra
