// Reading the host name and the broker password from the system.
#include "mqtt/mqtt_login.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace telvyra {

namespace {
constexpr std::size_t PASSWORD_MAX = 65535;
constexpr const char* PASSWORD_VARIABLE = "TELVYRA_MQTT_PASSWORD";
} // namespace

// The array starts zeroed and gethostname gets one byte less than its size, so the name is
// terminated even when it is cut short.
std::string machine_host_name() {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "localhost";
    return name;
}

PasswordFileError read_password_file(const std::string& path, std::string& password) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return PasswordFileError::cannot_open;
    struct stat about {};
    PasswordFileError error = PasswordFileError::none;
    // Checked on the open descriptor, not the path, so the file judged is the file read even if
    // the path is replaced meanwhile.
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode))
        error = PasswordFileError::not_regular;
    else if (about.st_uid != geteuid() && about.st_uid != 0)
        error = PasswordFileError::wrong_owner;
    else if ((about.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        error = PasswordFileError::readable_by_others;
    std::string text;
    if (error == PasswordFileError::none) {
        char buffer[4096];
        ssize_t got = 0;
        // Stops once the text passes PASSWORD_MAX, so a huge file costs at most that and one
        // buffer.
        while (text.size() <= PASSWORD_MAX && (got = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        // Without a line end find gives npos and the whole text stays; "abc\r\nxyz" becomes "abc".
        text = text.substr(0, text.find('\n'));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) error = PasswordFileError::empty;
    }
    const int open_errno = errno;
    close(fd);
    errno = open_errno;
    // On an error the caller's password is left as it was.
    if (error == PasswordFileError::none) password = std::move(text);
    return error;
}

std::string password_file_problem(const std::string& path, PasswordFileError error) {
    switch (error) {
    case PasswordFileError::none:
        return {};
    case PasswordFileError::cannot_open:
        // Reads the errno left by open, so call this before anything else can change it.
        return path + ": " + std::strerror(errno);
    case PasswordFileError::not_regular:
        return path + ": not a regular file";
    case PasswordFileError::wrong_owner:
        return path + ": owned by another user (it must be yours or root's)";
    case PasswordFileError::readable_by_others:
        return path + ": others may read it (chmod 600 " + path + ")";
    case PasswordFileError::empty:
        return path + ": holds no password";
    }
    return {};
}

std::optional<std::string> password_from_environment() {
    const char* value = std::getenv(PASSWORD_VARIABLE);
    // Unset gives nullopt, set but empty gives an empty string.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

} // namespace telvyra
