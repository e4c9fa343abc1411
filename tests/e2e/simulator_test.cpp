// The simulated receiver on its own line, spoken to directly as a program would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

using namespace telvyra::e2e;

namespace {

using Bytes = std::vector<unsigned char>;

const Bytes IDENTITY = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x09, 0xFD};
const Bytes IDENTITY_REPLY = {0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x09, 'T', 'L', 'V', 0x02, 0x10, 0xFD};

// The bytes that come within `seconds`, at most `wanted` of them.
Bytes read_for(int line, double seconds, std::size_t wanted) {
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (got.size() < wanted && std::chrono::steady_clock::now() < end) {
        pollfd p{line, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        unsigned char buffer[256];
        const ssize_t n = read(line, buffer, sizeof buffer);
        if (n > 0) got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

TEST(SimulatorLine, AnswersAgainSoonAfterABurstFasterThanItsLine) {
    Simulator sim;
    ASSERT_TRUE(sim.started());
    const int line = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0) << sim.device();
    termios raw{};
    tcgetattr(line, &raw);
    cfmakeraw(&raw);
    tcsetattr(line, TCSANOW, &raw);

    // 5000 bytes take the line more than five seconds; it keeps what it can and loses the rest.
    Bytes burst(5000, 0x00);
    burst.insert(burst.end(), IDENTITY.begin(), IDENTITY.end());
    ASSERT_EQ(write(line, burst.data(), burst.size()), static_cast<ssize_t>(burst.size()));
    // The query again, once each attempt time of 0.2 s, as the program sends it; the reply must
    // come within the first few, long before the whole burst could have crossed (5.2 s).
    Bytes reply;
    for (int attempt = 0; attempt < 10 && reply.size() < IDENTITY_REPLY.size(); ++attempt) {
        ASSERT_EQ(write(line, IDENTITY.data(), IDENTITY.size()),
                  static_cast<ssize_t>(IDENTITY.size()));
        reply = read_for(line, 0.2, IDENTITY_REPLY.size());
    }
    EXPECT_EQ(reply, IDENTITY_REPLY);
    close(line);
}

} // namespace
