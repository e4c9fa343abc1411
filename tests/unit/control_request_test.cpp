// The control protocol's request parser: request lines read into commands or the errors they earn.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "control/control_request.h"

using namespace telvyra;

namespace {

// Checks parse_request against a table, and answer_line against whole lines. Each row holds a
// request line and what should come of it, and the parameterised test parses the line, compares
// error and id, then either the message or every field of the command. The rows are positional and
// the defaults describe a command whose optional fields were left alone, so a row stops at its
// last unusual column and a new field belongs at the end. In rows that expect an error the command
// column only fills its place and is not compared.
struct RequestCase {
    const char* name;
    std::string line;
    ControlError error;
    CommandName command = CommandName::get;
    std::string id = "null";  // the answer's id, as JSON
    std::string message = ""; // part of the message, for errors
    int64_t frequency_hz = 0;
    bool below_one_hertz = false;
    Modulation modulation = Modulation::narrow_fm;
    bool on = false;
    int16_t value = 0;
    DataDecoder decoder = DataDecoder::dcs;
};

// GoogleTest prints a parameter through this operator, so a failing row shows its name instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RequestCase& c) {
    return out << c.name;
}

// Builds a request whose id is that many arrays inside each other. The object around them is one
// level more: deep(2) gives {"id":[[]],"cmd":"get"}, three levels, which is why the row at the
// limit asks for REQUEST_DEPTH_MAX - 1.
std::string deep(int levels) {
    return "{\"id\":" + std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']') + ",\"cmd\":\"get\"}";
}

const ControlError OK = ControlError::none;
const ControlError BAD = ControlError::bad_request;

// Frequencies are not judged by the parser: -5 is kept, and numbers too large for an int64_t, such
// as 18446744073709551615 or 1e300, become 1,000,000,000,000. A fraction is cut off and
// remembered, so 146520000.5 gives 146520000 with below_one_hertz set. Volume is strict instead:
// 100, -1 and 5.5 are all errors. An error keeps the request's id when the line could be read, as
// "3" for the tune without a frequency, and has null when it was not JSON.
const RequestCase CASES[] = {
    {"Get", R"({"id":1,"cmd":"get"})", OK, CommandName::get, "1"},
    {"IdOfAnyKind", R"({"id":{"a":[1,"x"]},"cmd":"subscribe"})", OK, CommandName::subscribe,
     R"({"a":[1,"x"]})"},
    {"NoIdIsNull", R"({"cmd":"clear_dtmf"})", OK, CommandName::clear_dtmf},
    {"TrailingCarriageReturnIsLineEnd", "{\"id\":2,\"cmd\":\"get\"}\r", OK, CommandName::get, "2"},
    {"Tune", R"({"id":"t","cmd":"tune","frequency_hz":146520000})", OK, CommandName::tune, "\"t\"",
     "", 146520000},
    {"TuneFraction", R"({"cmd":"tune","frequency_hz":146520000.5})", OK, CommandName::tune, "null",
     "", 146520000, true},
    {"TuneHugeSaturates", R"({"cmd":"tune","frequency_hz":18446744073709551615})", OK,
     CommandName::tune, "null", "", 1'000'000'000'000},
    {"TuneHugeFloatSaturates", R"({"cmd":"tune","frequency_hz":1e300})", OK, CommandName::tune,
     "null", "", 1'000'000'000'000},
    {"TuneNegativeKept", R"({"cmd":"tune","frequency_hz":-5})", OK, CommandName::tune, "null", "",
     -5},
    {"TuneText", R"({"id":3,"cmd":"tune","frequency_hz":"146.52"})", BAD, CommandName::get, "3",
     "frequency_hz"},
    {"TuneMissing", R"({"id":3,"cmd":"tune"})", BAD, CommandName::get, "3", "frequency_hz"},
    {"ModeAm", R"({"cmd":"mode","mode":"AM"})", OK, CommandName::mode, "null", "", 0, false,
     Modulation::am},
    {"ModeWide", R"({"cmd":"mode","mode":"WFM"})", OK, CommandName::mode, "null", "", 0, false,
     Modulation::wide_fm},
    {"ModeLowerCase", R"({"cmd":"mode","mode":"am"})", BAD, CommandName::get, "null", "\"mode\""},
    {"SpeakerOff", R"({"cmd":"speaker","on":false})", OK, CommandName::speaker},
    {"TapeOn", R"({"cmd":"tape","on":true})", OK, CommandName::tape, "null", "", 0, false,
     Modulation::narrow_fm, true},
    {"RemoteOnAsNumber", R"({"cmd":"remote","on":1})", BAD, CommandName::get, "null", "\"on\""},
    {"ScanOn", R"({"cmd":"scan","on":true})", OK, CommandName::scan, "null", "", 0, false,
     Modulation::narrow_fm, true},
    {"EmulationOff", R"({"cmd":"emulation","on":false})", OK, CommandName::emulation},
    {"Volume", R"({"cmd":"volume","value":99})", OK, CommandName::volume, "null", "", 0, false,
     Modulation::narrow_fm, false, 99},
    {"SquelchZero", R"({"cmd":"squelch","value":0})", OK, CommandName::squelch},
    {"VolumeAbove", R"({"cmd":"volume","value":100})", BAD, CommandName::get, "null", "0 to 99"},
    {"VolumeNegative", R"({"cmd":"volume","value":-1})", BAD, CommandName::get, "null", "0 to 99"},
    {"VolumeHuge", R"({"cmd":"volume","value":18446744073709551615})", BAD, CommandName::get,
     "null", "0 to 99"},
    {"VolumeFraction", R"({"cmd":"volume","value":5.5})", BAD, CommandName::get, "null", "0 to 99"},
    {"DecoderLtr", R"({"cmd":"decoder","decoder":"LTR"})", OK, CommandName::decoder, "null", "", 0,
     false, Modulation::narrow_fm, false, 0, DataDecoder::ltr},
    {"DecoderUnknown", R"({"cmd":"decoder","decoder":"CTCSS"})", BAD, CommandName::get, "null",
     "\"decoder\""},
    {"UnknownCommand", R"({"id":9,"cmd":"reboot"})", ControlError::unknown_command,
     CommandName::get, "9", "reboot"},
    {"CommandNotText", R"({"id":9,"cmd":5})", BAD, CommandName::get, "9", "\"cmd\""},
    {"NoCommand", R"({"id":9})", BAD, CommandName::get, "9", "\"cmd\""},
    {"NotAnObject", R"([1,2])", BAD, CommandName::get, "null", "object"},
    {"HalfLine", R"({"id":1,"cmd":"ge)", BAD, CommandName::get, "null", "not JSON"},
    {"Empty", "", BAD, CommandName::get, "null", "not JSON"},
    {"InvalidUtf8", "{\"id\":\"\xff\xfe\",\"cmd\":\"get\"}", BAD, CommandName::get, "null",
     "not JSON"},
    {"TruncatedUtf8", "{\"id\":1,\"cmd\":\"g\xc3\"}", BAD, CommandName::get, "null", "not JSON"},
    {"Nested10000", deep(10000), BAD, CommandName::get, "null", "deep"},
    {"NestedAtTheLimit", deep(REQUEST_DEPTH_MAX - 1), OK, CommandName::get,
     std::string(REQUEST_DEPTH_MAX - 1, '[') + std::string(REQUEST_DEPTH_MAX - 1, ']')},
    {"BracketsInTextNotCounted", "{\"id\":\"" + std::string(100, '[') + "\",\"cmd\":\"get\"}", OK,
     CommandName::get, "\"" + std::string(100, '[') + "\""},
};

// Adds nothing of its own; TEST_P needs a class that carries the row as its parameter.
class RequestTable : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, ReadsCommandOrError) {
    const RequestCase& c = GetParam();
    const ParsedRequest parsed = parse_request(c.line);
    // Names are compared rather than enum values so that a failure reads as words, and the
    // std::string on one side makes it a comparison of text.
    EXPECT_EQ(name_of(parsed.error), std::string(name_of(c.error))) << parsed.message;
    // Checked for errors as well, since a client matches an answer to its request by the id.
    // dump() writes compact JSON, so the ids in the table have no spaces between their parts.
    EXPECT_EQ(parsed.id.dump(), c.id);
    if (c.error != OK) {
        // Only a part of the message is looked for. An empty part is found in any text, so an
        // error row without one would not check its message.
        EXPECT_NE(parsed.message.find(c.message), std::string::npos) << parsed.message;
        return;
    }
    // Every field is compared, also those the command does not use, so a parser that set a stray
    // field would fail here.
    const ControlCommand& command = parsed.command;
    EXPECT_EQ(name_of(command.name), std::string(name_of(c.command)));
    EXPECT_EQ(command.frequency_hz, c.frequency_hz);
    EXPECT_EQ(command.below_one_hertz, c.below_one_hertz);
    EXPECT_EQ(command.modulation, c.modulation);
    EXPECT_EQ(command.on, c.on);
    EXPECT_EQ(command.value, c.value);
    EXPECT_EQ(command.decoder, c.decoder);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RequestTable, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestMessages, UnknownNameIsCutAtACharacter) {
    // Byte 40 of this name is the first half of a two-byte character. Cutting there would leave
    // invalid UTF-8 in the answer, so the message ends after the 39 bytes before it.
    const std::string name = std::string(39, 'x') + "\xc3\xa9" + std::string(50, 'y');
    const ParsedRequest parsed = parse_request("{\"cmd\":\"" + name + "\"}");
    ASSERT_EQ(parsed.error, ControlError::unknown_command);
    EXPECT_EQ(parsed.message, "no command \"" + std::string(39, 'x') + "...\"");
}

TEST(Answers, OkCarriesWhatWasAskedAndErrorsTheirCode) {
    // The fields are id, error, message and what the answer carries besides. A good answer writes
    // the last and no message; an error writes its code and message. The id may be of any JSON
    // kind, here a number and then a text.
    EXPECT_EQ(answer_line({7, ControlError::none, {}, {{"state", {{"volume", 5}}}}}),
              "{\"id\":7,\"ok\":true,\"state\":{\"volume\":5}}\n");
    EXPECT_EQ(answer_line({"a", ControlError::not_now, "the receiver is scanning"}),
              "{\"id\":\"a\",\"ok\":false,\"error\":\"not_now\",\"message\":\"the receiver is "
              "scanning\"}\n");
}

} // namespace
