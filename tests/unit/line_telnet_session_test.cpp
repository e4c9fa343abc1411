// The telnet session of an RFC 2217 line, fed byte sequences as a far side would send them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "line/telnet_session.h"

namespace {

using namespace telvyra;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr uint8_t NOP = 241, COM = 44, BINARY = 0, ECHO_OPTION = 1, SGA = 3;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes answer(uint8_t command, Bytes value) {
    Bytes b = {IAC, SB, COM, static_cast<uint8_t>(command + 100)};
    b.insert(b.end(), value.begin(), value.end());
    b.insert(b.end(), {IAC, SE});
    return b;
}

const Bytes AGREE = {IAC,    DO,  COM, IAC, DO,  BINARY, IAC, WILL,
                     BINARY, IAC, DO,  SGA, IAC, WILL,   SGA};
const Bytes CONFIRM_ALL = concat({answer(1, {0, 0, 0x25, 0x80}), answer(2, {8}), answer(3, {1}),
                                  answer(4, {1}), answer(5, {1})});

struct Session {
    TelnetSession telnet;
    Bytes opening, data, out;
    Session() { telnet.start(9600, false, false, opening); }
    void feed(const Bytes& bytes) { telnet.receive(bytes.data(), bytes.size(), data, out); }
};

// The session opens with its offers, and once the far side agrees sets the far port.
TEST(TelnetSession, OffersItsOptionsAndSetsTheFarPort) {
    Session s;
    EXPECT_EQ(s.opening, (Bytes{IAC, WILL, BINARY, IAC, WILL, SGA, IAC, WILL, COM, IAC, DO, BINARY,
                                IAC, DO, SGA}));
    s.feed(AGREE);
    const Bytes settings = {IAC, SB,  COM, 1,   0,   0,   0x25, 0x80, IAC, SE,  IAC, SB,  COM,
                            2,   8,   IAC, SE,  IAC, SB,  COM,  3,    1,   IAC, SE,  IAC, SB,
                            COM, 4,   1,   IAC, SE,  IAC, SB,   COM,  5,   1,   IAC, SE,  IAC,
                            SB,  COM, 5,   9,   IAC, SE,  IAC,  SB,   COM, 5,   12,  IAC, SE};
    EXPECT_EQ(s.out, settings) << "agreement to what was asked is not answered again";
    EXPECT_EQ(s.telnet.state(), NegotiationState::negotiating);
    s.feed(CONFIRM_ALL);
    EXPECT_EQ(s.telnet.state(), NegotiationState::ready);
    EXPECT_TRUE(s.data.empty());
}

struct ReplyCase {
    const char* name;
    Bytes from_far_side;
    Bytes answered;
};

class OptionReplies : public ::testing::TestWithParam<ReplyCase> {};

// Every option but the three is refused once; a change is acknowledged, a repeat is not.
TEST_P(OptionReplies, AreProper) {
    Session s;
    s.feed(AGREE);
    s.out.clear();
    s.feed(GetParam().from_far_side);
    EXPECT_EQ(s.out, GetParam().answered);
    EXPECT_TRUE(s.data.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionReplies,
    ::testing::Values(
        ReplyCase{"EchoOfferedIsRefused", {IAC, WILL, ECHO_OPTION}, {IAC, DONT, ECHO_OPTION}},
        ReplyCase{"UnknownOfferIsRefused", {IAC, WILL, 24}, {IAC, DONT, 24}},
        ReplyCase{"UnknownRequestIsRefused", {IAC, DO, 31}, {IAC, WONT, 31}},
        ReplyCase{"RepeatedRefusalIsSilent", {IAC, WONT, 24, IAC, DONT, 31}, {}},
        ReplyCase{"RepeatedAgreementIsSilent", {IAC, DO, BINARY, IAC, WILL, SGA}, {}},
        ReplyCase{"WithdrawnBinaryIsAcknowledged", {IAC, DONT, BINARY}, {IAC, WONT, BINARY}},
        ReplyCase{"OptionEndedByFarSideIsAcknowledged", {IAC, WONT, SGA}, {IAC, DONT, SGA}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DataCase {
    const char* name;
    Bytes from_far_side;
    Bytes data;
};

class DataBetweenCommands : public ::testing::TestWithParam<DataCase> {};

// Serial data comes through whole, whatever telnet puts in the middle of a frame.
TEST_P(DataBetweenCommands, ComesThroughWhole) {
    Session s;
    s.feed(concat({AGREE, CONFIRM_ALL}));
    s.out.clear();
    const Bytes& bytes = GetParam().from_far_side;
    // Fed one byte at a time too: a split never changes the result.
    Session split;
    split.feed(concat({AGREE, CONFIRM_ALL}));
    for (const uint8_t b : bytes)
        split.feed({b});
    s.feed(bytes);
    EXPECT_EQ(s.data, GetParam().data);
    EXPECT_EQ(split.data, GetParam().data);
    EXPECT_EQ(s.telnet.state(), NegotiationState::ready);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataBetweenCommands,
    ::testing::Values(
        DataCase{"PlainFrame",
                 {0xFE, 0xFE, 0xE0, 0x80, 0xFB, 0xFD},
                 {0xFE, 0xFE, 0xE0, 0x80, 0xFB, 0xFD}},
        DataCase{"DoubledIacIsOneFF", {0xFE, IAC, IAC, 0xFD}, {0xFE, 0xFF, 0xFD}},
        DataCase{"NopInAFrame", {0xFE, 0xFE, IAC, NOP, 0xE0, 0xFD}, {0xFE, 0xFE, 0xE0, 0xFD}},
        DataCase{"OptionInAFrame", {0xFE, IAC, WILL, 24, 0xE0, 0xFD}, {0xFE, 0xE0, 0xFD}},
        DataCase{"LineAndModemStateInAFrame",
                 concat({{0xFE, 0xFE}, answer(6, {0x60}), {0xE0}, answer(7, {0x30}), {0xFD}}),
                 {0xFE, 0xFE, 0xE0, 0xFD}},
        DataCase{"IacInsideASubnegotiationValue",
                 concat({{0x01}, {IAC, SB, COM, 107, IAC, IAC, IAC, SE}, {0x02}}),
                 {0x01, 0x02}},
        DataCase{"CrNulInBinaryModeIsData", {0x0D, 0x00}, {0x0D, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    Bytes from_far_side;
    std::string failure;
};

class FarPortFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FarPortFailures, EndTheNegotiationWithTheirReason) {
    Session s;
    s.feed(GetParam().from_far_side);
    EXPECT_EQ(s.telnet.state(), NegotiationState::failed);
    EXPECT_EQ(s.telnet.failure(), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FarPortFailures,
    ::testing::Values(FailureCase{"NoPortControl",
                                  {IAC, DONT, COM},
                                  "the far side offers no RFC 2217 port control"},
                      FailureCase{"OtherRate", concat({AGREE, answer(1, {0, 1, 0xC2, 0x00})}),
                                  "the far port runs at 115200 baud, not 9600"},
                      FailureCase{"DamagedRate", concat({AGREE, answer(1, {0x25, 0x80})}),
                                  "the far port sent a damaged rate"},
                      FailureCase{"SevenBits", concat({AGREE, answer(2, {7})}),
                                  "the far port would not take 8 data bits"},
                      FailureCase{"EvenParity", concat({AGREE, answer(3, {3})}),
                                  "the far port would not take no parity"},
                      FailureCase{"TwoStopBits", concat({AGREE, answer(4, {2})}),
                                  "the far port would not take 1 stop bit"},
                      FailureCase{"HardwareFlow", concat({AGREE, answer(5, {3})}),
                                  "the far port would not take no flow control"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ViolationCase {
    const char* name;
    Bytes from_far_side; // after a session that runs
    std::string failure;
};

class Violations : public ::testing::TestWithParam<ViolationCase> {};

// A far side that breaks the protocol fails the session at once, and nothing after the break
// passes for data: the connection is dropped with the reason.
TEST_P(Violations, FailTheSessionWithTheReason) {
    Session s;
    s.feed(concat({AGREE, CONFIRM_ALL}));
    s.feed(concat({GetParam().from_far_side, {0xFE, 0xFE, 0xE0, 0x80, 0xFB, 0xFD}}));
    EXPECT_EQ(s.telnet.state(), NegotiationState::failed);
    EXPECT_EQ(s.telnet.failure(), "telnet broken: " + GetParam().failure);
    EXPECT_TRUE(s.data.empty()) << "data after the break was taken";
}

const Bytes ENDLESS_SUB = concat({{IAC, SB, COM, 106}, Bytes(61, 0x10)});

INSTANTIATE_TEST_SUITE_P(
    Table, Violations,
    ::testing::Values(
        ViolationCase{"SubnegotiationPastItsBound", ENDLESS_SUB, "subnegotiation too long"},
        ViolationCase{"SubnegotiationCutByACommand",
                      {IAC, SB, COM, 106, 0x10, IAC, NOP},
                      "subnegotiation cut short"},
        ViolationCase{"SubnegotiationCutByANewOne",
                      {IAC, SB, COM, 106, IAC, SB, COM, 107},
                      "subnegotiation cut short"},
        ViolationCase{"EndWithoutASubnegotiation", {IAC, SE}, "IAC 240"},
        ViolationCase{"NoCommandAfterIac", {IAC, 0x41}, "IAC 65"}),
    [](const auto& info) { return std::string(info.param.name); });

// However the far side's bytes are cut into reads, nothing after the break passes for data.
TEST(TelnetSession, AFailedSessionReadsNothingInLaterCalls) {
    Session s;
    s.feed(concat({AGREE, CONFIRM_ALL}));
    s.feed({IAC, SE});
    s.feed({0x64, 0x61, 0x74, 0x61});
    EXPECT_EQ(s.telnet.state(), NegotiationState::failed);
    EXPECT_TRUE(s.data.empty()) << "data after the break was taken";
}

// A longest subnegotiation that still ends is no violation.
TEST(TelnetSession, ASubnegotiationUpToItsBoundIsRead) {
    Session s;
    s.feed(concat({AGREE, CONFIRM_ALL, {IAC, SB, COM, 106}, Bytes(60, 0x10), {IAC, SE, 0x01}}));
    EXPECT_EQ(s.telnet.state(), NegotiationState::ready);
    EXPECT_EQ(s.data, Bytes{0x01});
}

// A far side that asks the same again and again, and never reads, gets each answer once: what
// waits to go out to it stays bounded.
TEST(TelnetSession, TheSameNegotiationAgainIsAnsweredOnce) {
    Session s;
    s.feed(concat({AGREE, CONFIRM_ALL}));
    s.out.clear();
    for (int i = 0; i < 10000; ++i)
        s.feed({IAC, DO, 31, IAC, WILL, 24, IAC, DONT, BINARY, IAC, DO, BINARY});
    EXPECT_EQ(s.out, (Bytes{IAC, WONT, 31, IAC, DONT, 24, IAC, WONT, BINARY, IAC, WILL, BINARY}));
    EXPECT_EQ(s.telnet.state(), NegotiationState::ready);
}

// An answer about a modem line is no answer about the flow control.
TEST(TelnetSession, ModemLineAnswersAreNotTheFlowControlsAnswer) {
    Session s;
    s.feed(concat({AGREE, answer(1, {0, 0, 0x25, 0x80}), answer(2, {8}), answer(3, {1}),
                   answer(4, {1}), answer(5, {9}), answer(5, {12})}));
    EXPECT_EQ(s.telnet.state(), NegotiationState::negotiating);
    s.feed(answer(5, {1}));
    EXPECT_EQ(s.telnet.state(), NegotiationState::ready);
}

TEST(TelnetSession, EscapesIacAndStuffsCrUntilBinaryIsAgreed) {
    TelnetSession telnet;
    Bytes out;
    telnet.start(9600, false, false, out);
    const Bytes data = {0xFE, 0xFF, 0x0D, 0xFD};
    Bytes escaped;
    telnet.escape(data.data(), data.size(), escaped);
    EXPECT_EQ(escaped, (Bytes{0xFE, 0xFF, 0xFF, 0x0D, 0x00, 0xFD}));
    Bytes data_in;
    out.clear();
    telnet.receive(AGREE.data(), AGREE.size(), data_in, out);
    escaped.clear();
    telnet.escape(data.data(), data.size(), escaped);
    EXPECT_EQ(escaped, (Bytes{0xFE, 0xFF, 0xFF, 0x0D, 0xFD}));
}

// Garbage from a far side never makes more data than it had bytes nor answers without end, and
// a session it leaves running still passes the next frame through.
TEST(TelnetSession, GarbageIsSurvived) {
    std::mt19937 random(2217);
    for (int run = 0; run < 200; ++run) {
        Session s;
        Bytes garbage(1 + random() % 400);
        for (uint8_t& b : garbage)
            b = static_cast<uint8_t>(random() % 4 == 0 ? IAC : random());
        s.feed(garbage);
        ASSERT_LE(s.data.size(), garbage.size());
        ASSERT_LE(s.out.size(), garbage.size() * 3 + 64);
        // Whatever state it is left in, a fresh frame after a closing SE and NOP gets through
        // unless the session has failed.
        s.data.clear();
        s.feed({IAC, SE, IAC, NOP, 0xFE, 0xE0, 0xFD});
        if (s.telnet.state() != NegotiationState::failed) {
            ASSERT_GE(s.data.size(), 3u);
            EXPECT_EQ(Bytes(s.data.end() - 3, s.data.end()), (Bytes{0xFE, 0xE0, 0xFD}));
        }
    }
}

} // namespace
