// Repeated attempts and the link-failure count across commands.
#include <gtest/gtest.h>

#include "link/link.h"
#include "receiver/command_rules.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Each test scripts what the peer answers, presets the count and the previous result where the
// start matters, and runs one exchange. The exchange resends the loaded frame until a reply comes
// or the count reaches 5, so the number of frames the peer saw shows how many attempts were made.
constexpr uint8_t kBody[] = {0x7F, 0x0A};

class Attempts : public RigTest {
  protected:
    void SetUp() override { load_command_frame(rx(), kBody, sizeof kBody, 4); }
};

TEST_F(Attempts, SilentReceiverAfterTheSearchResetIsGivenUpAfterSix) {
    ScriptedPeer peer{line()};
    link().exchange();
    EXPECT_EQ(peer.frames().size(), 6u) << "the first time-out after the reset is not counted";
    EXPECT_EQ(link().failed_attempts(), 5);
    for (const Bytes& frame : peer.frames())
        EXPECT_EQ(to_hex(frame), "FE FE 80 E0 7F 0A FD");

    peer.clear_frames();
    peer.then(ack());
    link().exchange();
    EXPECT_TRUE(peer.frames().empty()) << "a failed link sends nothing";
    EXPECT_EQ(link().failed_attempts(), 5);
}

// The preset makes the first time-out count, so four silent attempts bring the count to 4, one
// short of failure, before the fifth is answered.
TEST_F(Attempts, OneReplyAfterTimeOutsClearsTheCount) {
    ScriptedPeer peer{line()};
    for (int i = 0; i < 4; ++i)
        peer.then(Bytes{});
    peer.then(ack());
    link().preset(link().failed_attempts(), AttemptResult::reply);
    link().exchange();
    EXPECT_EQ(peer.frames().size(), 5u);
    EXPECT_EQ(link().failed_attempts(), 0);
    EXPECT_EQ(link().previous_result(), AttemptResult::reply);
}

TEST_F(Attempts, TimeOutsAreCountedAcrossCommands) {
    ScriptedPeer peer{line()};
    // Each preset call passes the other value back unchanged. From 3 after a time-out, two more
    // make 4 and 5, hence two frames.
    link().preset(3, link().previous_result());
    link().preset(link().failed_attempts(), AttemptResult::timed_out);
    link().exchange();
    EXPECT_EQ(peer.frames().size(), 2u);
    EXPECT_EQ(link().failed_attempts(), 5);
}

// FA ends the exchange as an acknowledgement would, so nothing is resent.
TEST_F(Attempts, ARefusalIsAReply) {
    ScriptedPeer peer{line()};
    peer.then(refusal());
    link().preset(link().failed_attempts(), AttemptResult::reply);
    link().exchange();
    EXPECT_EQ(peer.frames().size(), 1u);
    EXPECT_EQ(link().failed_attempts(), 0);
    EXPECT_EQ(link().reply_byte(2), 0xFA);
}

} // namespace
