// The machine's facts a broker connection is made from: its host name, and the password, read
// from a file that only its owner (the user or root) may read, or from TELVYRA_MQTT_PASSWORD.
#pragma once
#include <optional>
#include <string>

namespace telvyra {

// The host name, as gethostname gives it; "localhost" when there is none.
std::string machine_host_name();

enum class PasswordFileError {
    none,
    cannot_open,
    not_regular,
    wrong_owner,        // neither the user's nor root's
    readable_by_others, // group or others may read or write it
    empty,
};

// The file's first line, its line end removed.
PasswordFileError read_password_file(const std::string& path, std::string& password);
// "FILE: may be read by others (chmod 600 FILE)" and the like; reason is the system's for
// cannot_open.
std::string password_file_problem(const std::string& path, PasswordFileError error);

std::optional<std::string> password_from_environment();

} // namespace telvyra
