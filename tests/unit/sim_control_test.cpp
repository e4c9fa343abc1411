// The simulator's control commands, as an operator or a test types them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/control_commands.h"

namespace telvyra::sim {
namespace {

// Feeds command lines to run_control_command and checks both the reply and the state left behind
// in the Peer. A table pairs each valid line with a condition, and each row runs on a Peer of its
// own. The other tests go through run and the fixture's peer_, whose state builds up from call to
// call within one test, while GoogleTest gives the next test a new fixture. The lines are carried
// out at simulated time 1.0, which fixes when an outage starts and ends.
class SimControlTest : public ::testing::Test {
  protected:
    ControlReply run(const std::string& line) { return run_control_command(peer_, line, 1.0); }
    Peer peer_{ModelOptions{}, LineOptions{}, FaultOptions{}};
};

struct Effect {
    const char* line;
    std::function<bool(Peer&)> holds;
};

// The rows also pin down the units. 146.52 is read as MHz and gives 146,520,000 Hz, while
// 1296000000 is taken as Hz. A tone of 254.1 is held as 2541 tenths, and DCS 023 as the decimal
// number 23. Latency is typed in milliseconds, so 40 becomes 0.04 s, and 10% equals a rate of 0.1.
// An outage of 3 given at time 1.0 still holds at 3.9 and is over at 4.0.
const Effect EFFECTS[] = {
    {"squelch open", [](Peer& p) { return p.model().squelch_open(); }},
    {"squelch 0", [](Peer& p) { return p.model().squelch() == 0 && p.model().squelch_open(); }},
    {"volume 80", [](Peer& p) { return p.model().volume() == 80; }},
    {"remote on", [](Peer& p) { return p.model().remote(); }},
    {"frequency 146.52", [](Peer& p) { return p.model().frequency_hz() == 146'520'000; }},
    {"frequency 1296000000", [](Peer& p) { return p.model().frequency_hz() == 1'296'000'000; }},
    {"mode wfm", [](Peer& p) { return p.model().mode() == MODE_WFM; }},
    {"signal 95", [](Peer& p) { return p.model().signal_level() == 95; }},
    {"ctcss 254.1", [](Peer& p) { return p.model().ctcss_tenths() == 2541; }},
    {"dcs 023", [](Peer& p) { return p.model().dcs_code() == 23; }},
    {"ltr 1 5 5 123 12",
     [](Peer& p) {
         // Checks the fourth and fifth numbers of the line, which land in id and free.
         LtrData data;
         return p.model().ltr_decoded(data) && data.id == 123 && data.free == 12;
     }},
    {"dtmf 12*#D", [](Peer& p) { return p.model().dtmf_waiting() == 5; }},
    {"scan on", [](Peer& p) { return p.model().scanning(); }},
    {"decoder ltr", [](Peer& p) { return p.model().decoder() == Decoder::ltr; }},
    {"memory 0 145.5 am",
     [](Peer& p) {
         return p.model().memory(0).frequency_hz == 145'500'000 &&
                p.model().memory(0).mode == MODE_AM;
     }},
    {"memory 5 empty", [](Peer& p) { return p.model().memory(5).frequency_hz == 0; }},
    {"emulation on", [](Peer& p) { return p.model().emulation(); }},
    {"silent on", [](Peer& p) { return p.model().silent(); }},
    {"echo on", [](Peer& p) { return p.line().echo; }},
    {"latency 40", [](Peer& p) { return p.line().latency_seconds == 0.04; }},
    {"refuse-rate 0.25", [](Peer& p) { return p.faults_options().refuse_rate == 0.25; }},
    {"garble-rate 10%", [](Peer& p) { return p.faults_options().garble_rate == 0.1; }},
    {"outage 3",
     [](Peer& p) { return p.faults().in_outage(3.9, 0) && !p.faults().in_outage(4.0, 0); }},
    {"scenario busy", [](Peer& p) { return p.model().scenario() == Scenario::busy; }},
    {"scenario scan",
     [](Peer& p) { return p.model().scenario() == Scenario::scan && p.model().scanning(); }},
    {"  # a comment", [](Peer& p) { return p.model().frequency_hz() == 146'520'000; }},
};

TEST_F(SimControlTest, EachCommandActsOnTheReceiver) {
    for (const Effect& effect : EFFECTS) {
        // A new peer per row keeps an earlier line from meeting a later condition, as "squelch
        // open" would partly do for "squelch 0".
        Peer peer{ModelOptions{}, LineOptions{}, FaultOptions{}};
        ControlReply reply = run_control_command(peer, effect.line, 1.0);
        EXPECT_TRUE(reply.ok) << effect.line << ": " << reply.text;
        EXPECT_TRUE(effect.holds(peer)) << effect.line;
    }
}

TEST_F(SimControlTest, ForcedValuesGoBackToTheBand) {
    for (const char* line : {"squelch open", "ctcss 67.0", "signal 40"})
        ASSERT_TRUE(run(line).ok);
    for (const char* line : {"squelch auto", "ctcss off", "signal auto"})
        ASSERT_TRUE(run(line).ok);
    EXPECT_FALSE(peer_.model().squelch_open());
    EXPECT_EQ(peer_.model().ctcss_tenths(), 0);
    // With nothing on the air the level is weaker than -120 dBm, so a number above 120 shows that
    // the forced 40 is gone.
    EXPECT_GT(peer_.model().signal_level(), 120);
}

TEST_F(SimControlTest, MistakesAreReportedAndChangeNothing) {
    // Covers unknown words, missing values, values out of range and bad formats. A tone needs its
    // decimal, so "67" fails where "67.0" is accepted, and 8 and 9 are not digits of a DCS code.
    for (const char* line :
         {"bogus", "squelch", "squelch 100", "volume -1", "frequency 14x", "mode usb", "signal 200",
          "ctcss 67", "dcs 089", "dtmf 12E", "ltr 1 2 3", "memory 100 145.5", "scenario loud",
          "refuse-rate 1.5", "emulation maybe", "latency 10001"}) {
        ControlReply reply = run(line);
        EXPECT_FALSE(reply.ok) << line;
        EXPECT_FALSE(reply.text.empty()) << line;
    }
    // The lines share one peer, so a change made by any of them would still show here. 35 and 25
    // are the starting values, and an empty queue shows that "12E" did not leave its valid 1 and 2
    // behind.
    EXPECT_EQ(peer_.model().volume(), 35);
    EXPECT_EQ(peer_.model().squelch(), 25);
    EXPECT_EQ(peer_.model().dtmf_waiting(), 0u);
    // Position 0 means that the text begins with these words.
    EXPECT_EQ(run("bogus").text.find("unknown command"), 0u);
}

TEST_F(SimControlTest, StatusDescribesTheState) {
    // Emulation changes the identity to 418, so the status must show the present mode.
    ASSERT_TRUE(run("emulation on").ok);
    ControlReply reply = run("status");
    EXPECT_TRUE(reply.ok);
    EXPECT_NE(reply.text.find("identity: 418"), std::string::npos) << reply.text;
    EXPECT_NE(reply.text.find("frequency: 146.520000 MHz NFM"), std::string::npos) << reply.text;
}

TEST_F(SimControlTest, QuitEndsTheSimulator) {
    EXPECT_TRUE(run("quit").quit);
    // The quit flag belongs to one reply; the peer still answers later commands without it.
    EXPECT_FALSE(run("status").quit);
}

} // namespace
} // namespace telvyra::sim
