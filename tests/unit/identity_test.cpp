#include <gtest/gtest.h>

#include "link/result_codes.h"
#include "link/timeout.h"
#include "receiver/identity.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

struct IdentityCase {
    const char* name;
    Bytes reply;
    int16_t device_before;
    int16_t result;
    int16_t device_after;
};

class GetIdentity : public ::testing::TestWithParam<IdentityCase> {
  protected:
    void SetUp() override { reset_link(); }
};

TEST_P(GetIdentity, OneAttemptDecidesTheDevice) {
    const IdentityCase& c = GetParam();
    ScriptedPeer peer;
    peer.then(c.reply);
    device = c.device_before;
    EXPECT_EQ(get_id(), c.result);
    EXPECT_EQ(device, c.device_after);
    ASSERT_EQ(peer.frames().size(), 1u);
    EXPECT_EQ(to_hex(peer.frames()[0]), "FE FE 80 E0 7F 09 FD");
    EXPECT_EQ(count, 0) << "the search's query never touches the failure count";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GetIdentity,
    ::testing::Values(
        IdentityCase{"Native", reply("7F 09 54 4C 56 02 10"), 0, RESULT_VALID, DEVICE_NATIVE},
        IdentityCase{"Emulation", reply("7F 09 34 31 38 01 00"), 0, RESULT_VALID,
                     DEVICE_EMULATION},
        IdentityCase{"UnknownKeepsZero", reply("7F 09 41 42 43 01 00"), 0, RESULT_VALID, 0},
        IdentityCase{"UnknownKeepsLastIdentity", reply("7F 09 41 42 43 01 00"), DEVICE_EMULATION,
                     RESULT_VALID, DEVICE_EMULATION},
        IdentityCase{"Silent", Bytes{}, 0, RESULT_TIMEOUT, 0},
        IdentityCase{"WrongLengthTimesOut", reply("7F 09 54 4C 56 02"), 0, RESULT_TIMEOUT, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadIdentity, RetriesThroughTheFailureCountAndDecodes) {
    reset_link();
    ScriptedPeer peer;
    peer.then(Bytes{});
    peer.then(reply("7F 09 34 31 38 01 00"));
    previous = RESULT_VALID;
    device = DEVICE_NATIVE;
    EXPECT_EQ(read_id(), RESULT_VALID);
    EXPECT_EQ(device, DEVICE_EMULATION);
    EXPECT_EQ(peer.frames().size(), 2u);
    EXPECT_EQ(count, 0);
}

} // namespace
