// The pseudo-terminal that stands for the serial line: opened raw, its slave named for the program.
#include "pseudo_terminal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace telvyra::sim {

namespace {

// Reads errno, so call it right after the failing call, before another one can change it.
std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

bool open_pseudo_terminal(PseudoTerminal& terminal, std::string& error) {
    termios settings{};
    // Starting from zeroed settings, this selects eight data bits without parity and leaves echo
    // and line editing off, so frame bytes pass unchanged.
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    // A blocking read on the slave returns as soon as one byte is there, with no timer.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (openpty(&terminal.master, &terminal.slave, nullptr, &settings, nullptr) != 0) {
        error = system_error("openpty");
        return false;
    }
    char path[PATH_MAX];
    if (ptsname_r(terminal.master, path, sizeof path) != 0) {
        error = system_error("ptsname");
        return false;
    }
    terminal.slave_path = path;
    fcntl(terminal.master, F_SETFD, FD_CLOEXEC);
    fcntl(terminal.slave, F_SETFD, FD_CLOEXEC);
    // The present flags are read first so that O_NONBLOCK is added to them instead of replacing
    // them.
    int flags = fcntl(terminal.master, F_GETFL);
    if (flags < 0 || fcntl(terminal.master, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = system_error("fcntl");
        return false;
    }
    return true;
}

bool make_link(const std::string& link, const std::string& target, std::string& error) {
    struct stat existing {};
    // lstat looks at the link itself, so a link whose target is gone still counts as a link and is
    // replaced.
    if (lstat(link.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = link + ": exists and is not a symbolic link; not replaced";
        return false;
    }
    // Made beside the old link and renamed over it, so the path is never missing or half made.
    std::string fresh = link + ".telvyra-sim." + std::to_string(getpid());
    // A leftover of the same name would make symlink fail; usually there is none, so the result is
    // ignored.
    unlink(fresh.c_str());
    if (symlink(target.c_str(), fresh.c_str()) != 0) {
        error = system_error(link.c_str());
        return false;
    }
    if (rename(fresh.c_str(), link.c_str()) != 0) {
        error = system_error(link.c_str());
        // Comes after the error text is built, because unlink may change errno.
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

void remove_link(const std::string& link, const std::string& target) {
    char points_to[PATH_MAX];
    // readlink adds no terminator, hence the byte kept free for it.
    ssize_t length = readlink(link.c_str(), points_to, sizeof points_to - 1);
    if (length < 0) return;
    points_to[length] = '\0';
    // The link may have been pointed elsewhere since; then it is left in place.
    if (target == points_to) unlink(link.c_str());
}

} // namespace telvyra::sim
