// The watch on the program's opens and closes of the slave, and what a last close does.
#include "slave_watch.h"

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace telvyra::sim {

// Counts the opens and closes of the slave through a non-blocking inotify watch and resets the
// line whenever the count leaves or returns to zero. start() sets up the watch and borrows the
// slave's descriptor, which the destructor leaves open; service() then reads events until none
// wait and reports an open that found the count at zero.
bool SlaveWatch::start(const PseudoTerminal& terminal) {
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0) return false;
    if (inotify_add_watch(watch_, terminal.slave_path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        close(watch_);
        watch_ = -1;
        return false;
    }
    slave_ = terminal.slave;
    return true;
}

SlaveWatch::~SlaveWatch() {
    if (watch_ >= 0) close(watch_);
}

bool SlaveWatch::service() {
    alignas(inotify_event) char events[4096];
    bool fresh_open = false;
    for (;;) {
        ssize_t length = read(watch_, events, sizeof events);
        if (length <= 0) return fresh_open;
        for (char* at = events; at < events + length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_OPEN) {
                if (openers_++ == 0) {
                    tcflush(slave_, TCIFLUSH);
                    fresh_open = true;
                }
            }
            // A close whose open came before the watch finds the count at zero; without the guard
            // it would go negative and the next open would not count as the first.
            if ((event->mask & IN_CLOSE) && openers_ > 0 && --openers_ == 0) {
                ioctl(slave_, TIOCNXCL);
                tcflush(slave_, TCIFLUSH);
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
}

} // namespace telvyra::sim
