// Bytes waiting to go out on a socket whose far end stops reading: kept up to their bound, then
// the write fails instead of growing without end.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "line/outgoing_bytes.h"

namespace {

using namespace telvyra;

TEST(OutgoingBytes, AFarEndThatNeverReadsFailsTheWriteOnceTheBoundIsPassed) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    constexpr std::size_t BOUND = 4096;
    OutgoingBytes out(true, BOUND);
    const std::vector<uint8_t> chunk(512, 0x55);
    WriteResult result = WriteResult::done;
    std::size_t handed = 0;
    while (result != WriteResult::failed && handed < (64u << 20)) {
        result = out.send(ends[0], chunk.data(), chunk.size());
        handed += chunk.size();
    }
    EXPECT_EQ(result, WriteResult::failed);
    EXPECT_EQ(errno, ENOBUFS);
    EXPECT_LT(handed, 64u << 20) << "the bound never held";
    close(ends[0]);
    close(ends[1]);
}

TEST(OutgoingBytes, WithoutABoundWhatWaitsIsKept) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    OutgoingBytes out(true);
    const std::vector<uint8_t> chunk(1 << 16, 0x55);
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(out.send(ends[0], chunk.data(), chunk.size()), WriteResult::failed);
    EXPECT_FALSE(out.empty());
    close(ends[0]);
    close(ends[1]);
}

} // namespace
