// The command executor: each control command carried out under its key's conditions, with the
// frames its key would send and the answer the receiver's reply earns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_executor.h"
#include "platform_doubles.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Sends control requests as JSON text through a ControlHub and a CommandExecutor to a scripted
// receiver, and checks the frames on the line and the answers the client gets. Most cases are rows
// of one table, which ExecutorTable runs in the same way: set the picture, choose the peer's
// behaviour, request, carry out, compare. Two tests of their own cover the limit per cycle and the
// label in the state. A row with {} for its state starts from the defaults here: no scan, local
// control, speaker control on, the DCS decoder and the native identity.
struct State {
    bool scan = false;
    bool remote = false;
    bool speaker = true;
    DataDecoder decoder = DataDecoder::dcs;
    Identity identity = Identity::native;
};

// How the receiver meets every frame of a case: with the FB reply, with the FA reply, or with
// nothing, for which no responder is installed.
enum class Peer { acknowledges, refuses, silent };

// One row of the table. The name becomes part of the test's name, so it must be unique and hold no
// spaces or punctuation. Empty frames mean that the command must end without sending anything,
// except with a silent peer, where the frames are not compared. The peer and the outcome come last
// because their defaults fit most rows; a refusal by the receiver still counts as handled.
struct ExecutorCase {
    const char* name;
    State state;
    const char* request;
    std::vector<std::string> frames;
    const char* answer;
    Peer peer = Peer::acknowledges;
    KeyOutcome outcome = KeyOutcome::handled;
};

// Without this, GoogleTest would show a failing case as raw bytes.
void PrintTo(const ExecutorCase& c, std::ostream* os) {
    *os << c.name;
}

struct Client final : ControlClient {
    std::vector<std::string> answers;
    void on_answer(const ControlAnswer&, std::string_view line) override {
        // Drops the last character, which follows the JSON, so that the expected answers can be
        // written without a line end. The text is copied into a string of its own, since a
        // string_view owns nothing.
        answers.emplace_back(line.substr(0, line.size() - 1));
    }
    void on_event_line(const EventLine&) override {}
};

class ExecutorTable : public RigParamTest<ExecutorCase> {
  protected:
    // Built after the base class has made the rig whose line it takes, and destroyed before that
    // rig, so its destructor still finds a line to reset.
    ScriptedPeer peer{line()};
};

TEST_P(ExecutorTable, CarriesOutAsItsKeyAndAnswers) {
    const ExecutorCase& c = GetParam();
    // The state is written straight into the picture, so no frame precedes those of the command
    // under test.
    pic().scan_mode = c.state.scan;
    pic().remote_control = c.state.remote;
    pic().speaker_control = c.state.speaker;
    pic().decoder = c.state.decoder;
    pic().identity = c.state.identity;
    // Each level is set both as text and as a number. RemoteSendsTheLevelsBack expects these two
    // on the line with their decimal digits as hex digits: volume 50 as the byte 50 after 7F 15,
    // squelch 20 as the byte 20 after 7F 17.
    std::strcpy(pic().volume_setting, "50");
    pic().volume = 50;
    std::strcpy(pic().squelch_setting, "20");
    pic().squelch = 20;
    if (c.peer == Peer::acknowledges) peer.otherwise([](const Bytes&) { return ack(); });
    if (c.peer == Peer::refuses) peer.otherwise([](const Bytes&) { return refusal(); });

    EventStream events;
    ControlHub hub(events);
    Client client;
    // attach() returns the client's id in the hub, which is separate from the "id" inside the
    // request; the latter comes back in the answer.
    hub.request(hub.attach(client, "test"), c.request);
    OperatorActions actions(rx(), entry(), screen());
    CommandExecutor executor(hub, actions);
    EXPECT_EQ(executor.carry_out(), c.outcome);
    if (c.peer != Peer::silent) {
        EXPECT_EQ(peer.frames_hex(), c.frames);
    }
    // Comparing the whole list also catches a second answer or a missing one.
    EXPECT_EQ(client.answers, std::vector<std::string>{c.answer});
}

const State SCAN{.scan = true};
const State REMOTE{.remote = true};
// Answers are compared as text, so the order of the keys and the lack of spaces count.
const char* const OK = R"({"id":1,"ok":true})";
const char* const SCANNING_NOW =
    R"({"id":1,"ok":false,"error":"not_now","message":"the receiver is scanning"})";

// TuneAirBand shows the frequency's coding: 121500000 Hz is padded to 0121500000, split into the
// pairs 01 21 50 00 00 and sent last pair first, as 00 00 50 21 01. The frame before it, 06 02, is
// the one ModeRefused sends for AM. Scanning bars tune, mode and speaker but not tape, hence a
// scanning row for each. Emulation and the LTR decoder exclude each other, so either is tried
// while the other is set.
INSTANTIATE_TEST_SUITE_P(
    Commands, ExecutorTable,
    ::testing::Values(
        ExecutorCase{
            "TuneAirBand",
            {},
            R"({"id":1,"cmd":"tune","frequency_hz":121500000})",
            {"FE FE 80 E0 06 05 FD", "FE FE 80 E0 06 02 FD", "FE FE 80 E0 05 00 00 50 21 01 FD"},
            OK},
        ExecutorCase{
            "TuneOutOfRange",
            {},
            R"({"id":1,"cmd":"tune","frequency_hz":869000000})",
            {},
            R"({"id":1,"ok":false,"error":"invalid_frequency","message":"Frequency out of range"})"},
        ExecutorCase{
            "TuneOffRaster",
            {},
            R"({"id":1,"cmd":"tune","frequency_hz":146522500})",
            {},
            R"({"id":1,"ok":false,"error":"invalid_frequency","message":"Invalid multiple"})"},
        ExecutorCase{
            "TuneFractionOfAHertz",
            {},
            R"({"id":1,"cmd":"tune","frequency_hz":146520000.5})",
            {},
            R"({"id":1,"ok":false,"error":"invalid_frequency","message":"Invalid multiple"})"},
        ExecutorCase{"TuneWhileScanning",
                     SCAN,
                     R"({"id":1,"cmd":"tune","frequency_hz":146520000})",
                     {},
                     SCANNING_NOW},
        ExecutorCase{
            "ModeRefused",
            {},
            R"({"id":1,"cmd":"mode","mode":"AM"})",
            // Four attempts against refusals, as for every command.
            {"FE FE 80 E0 06 02 FD", "FE FE 80 E0 06 02 FD", "FE FE 80 E0 06 02 FD",
             "FE FE 80 E0 06 02 FD"},
            R"({"id":1,"ok":false,"error":"refused","message":"the receiver refused the command"})",
            Peer::refuses},
        ExecutorCase{"ModeAlreadySet", {}, R"({"id":1,"cmd":"mode","mode":"NFM"})", {}, OK},
        ExecutorCase{
            "ModeWhileScanning", SCAN, R"({"id":1,"cmd":"mode","mode":"AM"})", {}, SCANNING_NOW},
        ExecutorCase{"SpeakerOffWhileScanning",
                     SCAN,
                     R"({"id":1,"cmd":"speaker","on":false})",
                     {},
                     SCANNING_NOW},
        ExecutorCase{"SpeakerOff",
                     {},
                     R"({"id":1,"cmd":"speaker","on":false})",
                     {"FE FE 80 E0 7F 0B FD"},
                     OK},
        ExecutorCase{"TapeWhileScanning",
                     SCAN,
                     R"({"id":1,"cmd":"tape","on":true})",
                     {"FE FE 80 E0 7F 03 FD"},
                     OK},
        ExecutorCase{
            "RemoteSendsTheLevelsBack",
            {},
            R"({"id":1,"cmd":"remote","on":true})",
            {"FE FE 80 E0 7F 13 01 FD", "FE FE 80 E0 7F 15 50 FD", "FE FE 80 E0 7F 17 20 FD"},
            OK},
        ExecutorCase{
            "VolumeUnderLocalControl",
            {},
            R"({"id":1,"cmd":"volume","value":7})",
            {},
            R"({"id":1,"ok":false,"error":"not_now","message":"volume and squelch are under local control"})"},
        ExecutorCase{"Squelch",
                     REMOTE,
                     R"({"id":1,"cmd":"squelch","value":7})",
                     {"FE FE 80 E0 7F 17 07 FD"},
                     OK},
        ExecutorCase{
            "DecoderInEmulation",
            {.identity = Identity::emulation},
            R"({"id":1,"cmd":"decoder","decoder":"LTR"})",
            {},
            R"({"id":1,"ok":false,"error":"not_now","message":"the receiver runs as a ZR418"})"},
        ExecutorCase{"DecoderLtr",
                     {},
                     R"({"id":1,"cmd":"decoder","decoder":"LTR"})",
                     {"FE FE 80 E0 7F 11 01 FD"},
                     OK},
        ExecutorCase{"EmulationUnderLtr",
                     {.decoder = DataDecoder::ltr},
                     R"({"id":1,"cmd":"emulation","on":true})",
                     {},
                     R"({"id":1,"ok":false,"error":"not_now","message":"the LTR decoder is set"})"},
        ExecutorCase{"EmulationAlreadyOff", {}, R"({"id":1,"cmd":"emulation","on":false})", {}, OK},
        ExecutorCase{
            "ScanOnEmulating",
            {.identity = Identity::emulation},
            R"({"id":1,"cmd":"scan","on":true})",
            {},
            R"({"id":1,"ok":false,"error":"not_now","message":"the receiver runs as a ZR418"})"},
        ExecutorCase{"ScanOff",
                     SCAN,
                     R"({"id":1,"cmd":"scan","on":false})",
                     {"FE FE 80 E0 7F 18 00 FD", "FE FE 80 E0 7F D3 FD"},
                     OK},
        ExecutorCase{
            "LinkFails",
            {},
            R"({"id":1,"cmd":"mode","mode":"WFM"})",
            {}, // as many attempts as the link makes before it fails
            R"({"id":1,"ok":false,"error":"link_failed","message":"the receiver stopped answering"})",
            Peer::silent,
            KeyOutcome::link_failed}),
    [](const auto& info) { return std::string(info.param.name); });

using Executor = RigTest;

// The limit counts commands that send to the receiver, not requests. clear_dtmf is answered
// without a frame, so the same cycle goes on to request 2, which sends 7F 03; request 3 has to
// wait.
TEST_F(Executor, ACycleCarriesOutAtMostOneCommandForTheReceiver) {
    ScriptedPeer peer{line()};
    peer.otherwise([](const Bytes&) { return ack(); });
    EventStream events;
    ControlHub hub(events);
    Client client;
    const ClientId id = hub.attach(client, "test");
    hub.request(id, R"({"id":1,"cmd":"clear_dtmf"})");
    hub.request(id, R"({"id":2,"cmd":"tape","on":true})");
    hub.request(id, R"({"id":3,"cmd":"tape","on":false})");
    OperatorActions actions(rx(), entry(), screen());
    CommandExecutor executor(hub, actions);
    executor.carry_out();
    EXPECT_EQ(client.answers,
              (std::vector<std::string>{R"({"id":1,"ok":true})", R"({"id":2,"ok":true})"}));
    EXPECT_EQ(peer.frames_hex(), std::vector<std::string>{"FE FE 80 E0 7F 03 FD"});
    // Shows that request 3 was still queued, not lost: it gets its answer now, and that answer is
    // an error.
    executor.answer_without_receiver();
    EXPECT_EQ(client.answers.back(),
              R"({"id":3,"ok":false,"error":"not_now","message":"no receiver is found yet"})");
}

// The state a client asks for names the present frequency as the labels do, and is null without.
TEST_F(Executor, GetAnswersTheStateWithThePresentLabel) {
    // No scripted peer is attached here, so whatever the answer says about the receiver comes from
    // the picture.
    pic().frequency_hz = 154430000;
    EventStream events;
    ControlHub hub(events);
    Client client;
    const ClientId id = hub.attach(client, "test");
    OperatorActions actions(rx(), entry(), screen());
    // Starts at a value other than the expected frequency, so the check below fails if the lookup
    // is never called.
    uint32_t asked_for = 0;
    CommandExecutor labelled(hub, actions, [&asked_for](uint32_t frequency_hz) {
        asked_for = frequency_hz;
        return std::optional<std::string>("Fire dispatch");
    });
    hub.request(id, R"({"id":1,"cmd":"get"})");
    labelled.carry_out();
    // Shares the hub and the client with the first executor. The second request is made after the
    // first is carried out, so each executor meets just its own.
    CommandExecutor unlabelled(hub, actions);
    hub.request(id, R"({"id":2,"cmd":"get"})");
    unlabelled.carry_out();
    // An ASSERT, because the lines below index both answers and must not run when one is missing.
    ASSERT_EQ(client.answers.size(), 2u);
    EXPECT_EQ(asked_for, 154430000u);
    // The answer is parsed and its label alone compared, so other fields of the state can change
    // without breaking this test.
    EXPECT_EQ(nlohmann::json::parse(client.answers[0])["state"]["label"], "Fire dispatch");
    EXPECT_TRUE(nlohmann::json::parse(client.answers[1])["state"]["label"].is_null());
}

} // namespace
