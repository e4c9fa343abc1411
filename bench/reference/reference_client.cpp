// The yardstick for the operating benchmark: a client that makes the program's four exchanges
// of a poll cycle with the squelch closed and nothing else, each with one write, one poll and
// one read (the line set up as the program sets it, so that a read returns a whole frame).
// It draws nothing. Run in the benchmark's session in the program's place, on TELVYRA_COM1.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr uint8_t END_OF_FRAME = 0xFD;

// Status, frequency, volume and squelch, as the program asks for them.
constexpr uint8_t FRAMES[][7] = {
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x03, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x14, 0xFD},
    {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x16, 0xFD},
};
constexpr std::size_t LENGTHS[] = {7, 6, 7, 7};

bool set_up(int fd) {
    termios mode{};
    if (tcgetattr(fd, &mode) != 0) return false;
    cfmakeraw(&mode);
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    mode.c_cflag |= CLOCAL | CREAD;
    // Canonical mode with the end of a frame as the end of a line and no editing characters:
    // the kernel hands over whole frames.
    mode.c_lflag |= ICANON;
    for (cc_t& c : mode.c_cc)
        c = _POSIX_VDISABLE;
    mode.c_cc[VEOL] = END_OF_FRAME;
    return tcsetattr(fd, TCSANOW, &mode) == 0;
}

} // namespace

int main() {
    const char* device = std::getenv("TELVYRA_COM1");
    if (device == nullptr) return 2;
    const int fd = open(device, O_RDWR | O_NOCTTY);
    if (fd < 0 || !set_up(fd)) {
        std::perror(device);
        return 1;
    }
    uint8_t reply[256];
    for (;;) {
        for (std::size_t i = 0; i < std::size(FRAMES); ++i) {
            if (write(fd, FRAMES[i], LENGTHS[i]) != static_cast<ssize_t>(LENGTHS[i])) return 1;
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 1000) < 0) return 1;
            if ((ready.revents & POLLIN) != 0 && read(fd, reply, sizeof reply) < 0) return 1;
        }
    }
}
