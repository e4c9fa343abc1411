// Repeated attempts and the link-failure count across commands.
#include <gtest/gtest.h>

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "link/send_command.h"
#include "link/timeout.h"
#include "receiver/command_rules.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr uint8_t kBody[] = {0x7F, 0x0A};

class Attempts : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_link();
        write_frame(kBody, sizeof kBody);
        expected = 4;
    }
};

// The count after each of the six silent attempts runs 0, 1, 2, 3, 4, 5, and 5 ends the attempts.
TEST_F(Attempts, SilentReceiverAfterTheSearchResetIsGivenUpAfterSix) {
    ScriptedPeer peer;
    Send_command();
    EXPECT_EQ(peer.frames().size(), 6u) << "the first time-out after the reset is not counted";
    EXPECT_EQ(count, 5);
    for (const Bytes& frame : peer.frames())
        EXPECT_EQ(to_hex(frame), "FE FE 80 E0 7F 0A FD");

    peer.clear_frames();
    // The peer would answer now, yet the count stays at 5: no frame goes out that could bring a
    // reply to clear it.
    peer.then(ack());
    Send_command();
    EXPECT_TRUE(peer.frames().empty()) << "a failed link sends nothing";
    EXPECT_EQ(count, 5);
}

TEST_F(Attempts, OneReplyAfterTimeOutsClearsTheCount) {
    ScriptedPeer peer;
    for (int i = 0; i < 4; ++i)
        peer.then(Bytes{});
    peer.then(ack());
    // With a reply as the last outcome the first time-out counts as well, so the count climbs to 4
    // before the acknowledgement clears it; a fifth time-out would have failed the link.
    previous = RESULT_VALID;
    Send_command();
    EXPECT_EQ(peer.frames().size(), 5u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(previous, RESULT_VALID);
}

TEST_F(Attempts, TimeOutsAreCountedAcrossCommands) {
    ScriptedPeer peer;
    // Two more time-outs take 3 to 5, so the second frame is the last.
    count = 3;
    previous = RESULT_TIMEOUT;
    Send_command();
    EXPECT_EQ(peer.frames().size(), 2u);
    EXPECT_EQ(count, 5);
}

TEST_F(Attempts, ARefusalIsAReply) {
    ScriptedPeer peer;
    peer.then(refusal());
    previous = RESULT_VALID;
    Send_command();
    EXPECT_EQ(peer.frames().size(), 1u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(response[2], 0xFA);
}

} // namespace
