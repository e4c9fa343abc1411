// What the link reports to its observer: the waiting passes, the frames both ways, the attempts
// that timed out and the failure of the link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link.h"
#include "link/link_observer.h"
#include "link/serial_port.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Records the link's callbacks as text in one list, so a single comparison checks both their
// content and their order. Waiting passes are only counted, since their number depends on timing.
// The fixture builds its own link around this recorder on the rig's line, and a scripted peer on
// that line supplies the answers.
class Recorder : public LinkObserver {
  public:
    void waiting_pass() override { ++passes; }
    void frame_sent(std::span<const uint8_t> frame) override {
        events.push_back("sent " + to_hex(Bytes(frame.begin(), frame.end())));
    }
    void reply_received(std::span<const uint8_t> reply) override {
        events.push_back("received " + to_hex(Bytes(reply.begin(), reply.end())));
    }
    void attempt_timed_out() override { events.push_back("timed out"); }
    void link_failed() override { events.push_back("failed"); }

    int passes = 0;
    std::vector<std::string> events;
};

class LinkReports : public RigTest {
  protected:
    void SetUp() override {
        const Bytes frame = hex("FE FE 80 E0 7F 0A FD");
        link.load_frame(frame.data(), static_cast<int>(frame.size()), {Link::ACK_LENGTH, 0x80});
    }
    SerialPort port{line()};
    Recorder recorder;
    ManualClock clock;
    IdleDouble idle{clock};
    // Members are initialised in declaration order, so this stays below the four it is built from.
    // It hides the rig's link() within the fixture.
    Link link{port, recorder, clock, idle};
};

TEST_F(LinkReports, TheFrameAndItsReply) {
    ScriptedPeer peer{line()};
    // Only the second frame is reported, without its FE FE preamble.
    peer.then(hex("FE FE 80 E0 7F 0A FD FE FE E0 80 FB FD")); // the echo, then the reply
    link.exchange();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"sent FE FE 80 E0 7F 0A FD", "received E0 80 FB FD"}));
    EXPECT_GE(recorder.passes, 7) << "one pass at least for each byte sent";
}

TEST_F(LinkReports, EachTimeOutAndTheFailureOnce) {
    ScriptedPeer peer{line()};
    // A time-out after a reply counts too, so 3 goes to 4 and then 5: two frames, with the failure
    // told after the second time-out.
    link.preset(3, AttemptResult::reply);
    link.exchange();
    EXPECT_TRUE(link.failed());
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"sent FE FE 80 E0 7F 0A FD", "timed out",
                                        "sent FE FE 80 E0 7F 0A FD", "timed out", "failed"}));
}

} // namespace
