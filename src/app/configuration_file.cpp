// Finding the configuration file and reading it into settings. A file that exists but cannot be
// used ends the search for one: falling back to the machine's file would run with choices the
// user did not make.
#include "app/configuration_file.h"

#include <cstdlib>

#include "host/private_file.h"

namespace telvyra {

namespace {

std::string from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

ConfigurationLoad unreadable(const std::string& path, const std::string& reason) {
    ConfigurationLoad load;
    load.verdict = ConfigurationVerdict::unreadable;
    load.problem = path + ": " + reason;
    return load;
}

ConfigurationLoad loaded(const std::string& path, const std::string& text) {
    ConfigurationLoad load;
    const ConfigurationText parsed = parse_configuration(text);
    if (parsed.problem_line != 0) {
        load.verdict = ConfigurationVerdict::mistaken;
        load.problem = path + ":" + std::to_string(parsed.problem_line) + ": " + parsed.problem;
        return load;
    }
    load.verdict = ConfigurationVerdict::loaded;
    load.settings = {path, parsed.settings};
    return load;
}

} // namespace

ConfigurationPlaces configuration_places() {
    ConfigurationPlaces places;
    places.xdg_config_home = from_environment("XDG_CONFIG_HOME");
    places.home = from_environment("HOME");
    return places;
}

std::string user_configuration_path(const ConfigurationPlaces& places) {
    const std::string file = "/telvyra/telvyra.conf";
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    if (places.xdg_config_home.starts_with("/")) return places.xdg_config_home + file;
    if (!places.home.empty()) return places.home + "/.config" + file;
    return "";
}

ConfigurationLoad load_configuration(const ProgramOptions& options,
                                     const ConfigurationPlaces& places) {
    if (options.no_config) return {};
    if (!options.config_path.empty()) {
        const PrivateFile file = read_private_file(options.config_path, CONFIGURATION_LIMIT);
        if (file.result != PrivateFileResult::read)
            return unreadable(options.config_path, file.reason);
        return loaded(options.config_path, file.text);
    }
    for (const std::string& path : {user_configuration_path(places), places.system}) {
        if (path.empty()) continue;
        const PrivateFile file = read_private_file(path, CONFIGURATION_LIMIT);
        if (file.result == PrivateFileResult::missing) continue;
        if (file.result != PrivateFileResult::read) return unreadable(path, file.reason);
        return loaded(path, file.text);
    }
    return {};
}

} // namespace telvyra
