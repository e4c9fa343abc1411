// Asking the receiver who it is: one attempt that decides the device, and the retries through
// the failure count.
#include <gtest/gtest.h>

#include "receiver/identity.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// One exchange: what the receiver answers, what was believed before it, and what must be returned
// and believed after it. The belief beforehand matters because an unrecognised answer leaves it as
// it was.
struct IdentityCase {
    const char* name;
    Bytes reply;
    Identity device_before;
    CommandResult result;
    Identity device_after;
};

class GetIdentity : public RigParamTest<IdentityCase> {
  protected:
};

TEST_P(GetIdentity, OneAttemptDecidesTheDevice) {
    const IdentityCase& c = GetParam();
    ScriptedPeer peer{line()};
    peer.then(c.reply);
    pic().identity = c.device_before;
    EXPECT_EQ(query_identity_once(rx()), c.result);
    EXPECT_EQ(pic().identity, c.device_after);
    // One frame for each row, the silent one included: this query does not retry by itself.
    ASSERT_EQ(peer.frames().size(), 1u);
    EXPECT_EQ(to_hex(peer.frames()[0]), "FE FE 80 E0 7F 09 FD");
    EXPECT_EQ(link().failed_attempts(), 0) << "the search's query never touches the failure count";
}

// An answer that names neither known device is still valid and keeps the earlier identity, whether
// unknown or emulation. An answer one byte short counts as no answer, so it ends as link_failed.
INSTANTIATE_TEST_SUITE_P(
    Replies, GetIdentity,
    ::testing::Values(IdentityCase{"Native", reply("7F 09 54 4C 56 02 10"), Identity::unknown,
                                   CommandResult::valid, Identity::native},
                      IdentityCase{"Emulation", reply("7F 09 34 31 38 01 00"), Identity::unknown,
                                   CommandResult::valid, Identity::emulation},
                      IdentityCase{"UnknownKeepsZero", reply("7F 09 41 42 43 01 00"),
                                   Identity::unknown, CommandResult::valid, Identity::unknown},
                      IdentityCase{"UnknownKeepsLastIdentity", reply("7F 09 41 42 43 01 00"),
                                   Identity::emulation, CommandResult::valid, Identity::emulation},
                      IdentityCase{"Silent", Bytes{}, Identity::unknown, CommandResult::link_failed,
                                   Identity::unknown},
                      IdentityCase{"WrongLengthTimesOut", reply("7F 09 54 4C 56 02"),
                                   Identity::unknown, CommandResult::link_failed,
                                   Identity::unknown}),
    [](const auto& info) { return std::string(info.param.name); });

using ReadIdentity = RigTest;

TEST_F(ReadIdentity, RetriesThroughTheFailureCountAndDecodes) {
    ScriptedPeer peer{line()};
    // The empty reply stands for silence, so the first attempt fails and the second gets the
    // answer queued next.
    peer.then(Bytes{});
    peer.then(reply("7F 09 34 31 38 01 00"));
    link().preset(link().failed_attempts(), AttemptResult::reply);
    // Starting from native shows that emulation can only have come from the second reply, not from
    // a value left over.
    pic().identity = Identity::native;
    EXPECT_EQ(read_identity(rx()), CommandResult::valid);
    EXPECT_EQ(pic().identity, Identity::emulation);
    EXPECT_EQ(peer.frames().size(), 2u);
    // The success after the silent attempt leaves the count at zero.
    EXPECT_EQ(link().failed_attempts(), 0);
}

} // namespace
