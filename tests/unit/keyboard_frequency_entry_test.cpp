// The frequency entry: a typed frequency sent, or its message shown, and the keys of the open line.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "keyboard/frequency_entry.h"
#include "keyboard/line_editor.h"
#include "platform_doubles.h"
#include "receiver/identity.h"
#include "rig_test.h"
#include "screen_checks.h"
#include "scripted_peer.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

const char* const NFM = "FE FE 80 E0 06 05 FD";
const char* const WFM = "FE FE 80 E0 06 06 FD";
const char* const AM = "FE FE 80 E0 06 02 FD";

// The caller gives the five bytes in sending order, lowest pair of digits first: 146.52 MHz is
// 0146520000 Hz, in pairs 01 46 52 00 00, and so goes out as 00 00 52 46 01.
std::string tune_to(const char* bcd) {
    return std::string("FE FE 80 E0 05 ") + bcd + " FD";
}

std::string row_text(const Console& console, int row, int first, int last) {
    char out[SCREEN_COLUMNS + 1];
    console.text(row, first, last, out, sizeof out);
    std::string text(out);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text goes and
    // the result is empty. Leading blanks stay.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Columns 5 to 28 are 24 places, just enough for the longest message expected here, "You must
// enter something".
std::string message_line(const Console& console) {
    return row_text(console, 14, 5, 28);
}

class FrequencyEntryKeys : public RigTest {
  protected:
    void SetUp() override {
        clear_screen(console());
        console().foreground(15); // as the display refresh leaves it
        pic().identity = Identity::native;
        // Narrow FM is already set here, yet the cases expect its frame before every tuning frame:
        // the entry does not skip it as the hot key N does.
        pic().modulation = Modulation::narrow_fm;
        entry().open();
        peer.otherwise([](const Bytes&) { return ack(); });
    }

    // Each key is captured as the wait loop would, then taken by one pass of the entry.
    KeyOutcome type(const std::string& typed) {
        // Only the last key's outcome is returned; an exit or a link failure on an earlier key is
        // overwritten by the key after it.
        KeyOutcome result = KeyOutcome::handled;
        for (const char c : typed) {
            // Without the cast a negative char would widen to a code with its high byte set, and
            // that byte is the scan code.
            keyboard().push(static_cast<uint8_t>(c));
            keys().capture();
            result = take_entry_key();
        }
        return result;
    }

    ScriptedPeer peer{line()};
};

// An empty message means that the message line must be blank. Frames and message may both be
// empty, as after a digit that only clears a message.
struct TypedCase {
    const char* name;
    const char* keys;
    std::vector<std::string> frames;
    const char* message;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedFrequency : public FrequencyEntryKeys,
                       public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedFrequency, SendsOrShowsAMessage) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(type(c.keys), KeyOutcome::handled);
    EXPECT_EQ(peer.frames_hex(), c.frames);
    EXPECT_EQ(message_line(console()), c.message);
    if (c.message[0] != 0) {
        // cell() takes the column first, while console.text() takes the row first; this is the
        // first character of the message line.
        EXPECT_EQ(cell_foreground(console().cell(5, 14)), 4) << "messages are red";
        EXPECT_TRUE(entry().is_open()) << "a message leaves the line open";
        // With the position back at 0 the next key starts a new text. NewAttemptAfterMessage needs
        // this to send 146.52 after the refused 824.
        EXPECT_EQ(entry().editor().position(), 0);
    } else if (!c.frames.empty()) {
        EXPECT_FALSE(entry().is_open()) << "a sent frequency closes the line";
        EXPECT_EQ(row_text(console(), 13, 8, 28), "");
    }
    EXPECT_EQ(console().selected_foreground(), 15);
}

const char* const OUT_OF_RANGE = "Frequency out of range";
const char* const INVALID_MULTIPLE = "Invalid multiple";

// A frequency passes as a multiple of 5 kHz or of 12.5 kHz: 146.5125 MHz is 11721 times 12.5 kHz,
// while 146.5225 is a multiple of neither. The wrap case is 4441487296 Hz; less 2 to the 32nd,
// 4294967296, it would be 146520000 and look valid, so the range has to be tested on the unwrapped
// value. The line holds 12 characters, so the 9 in 146.520000009 is lost and the rest is sent.
// Text that is no plain number gets the range message.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedFrequency,
    ::testing::Values(
        TypedCase{"TwoMetreBand", "146.52\r", {NFM, tune_to("00 00 52 46 01")}, ""},
        TypedCase{"TwelvePointFiveRaster", "146.5125\r", {NFM, tune_to("00 25 51 46 01")}, ""},
        TypedCase{"BroadcastBandAddsWideFm", "100\r", {NFM, WFM, tune_to("00 00 00 00 01")}, ""},
        TypedCase{"AirBandAddsAm", "121.5\r", {NFM, AM, tune_to("00 00 50 21 01")}, ""},
        TypedCase{"JustAboveBroadcastBand", "108.005\r", {NFM, tune_to("00 50 00 08 01")}, ""},
        TypedCase{"LowestFrequency", "25\r", {NFM, tune_to("00 00 00 25 00")}, ""},
        TypedCase{"HighestFrequency", "1300\r", {NFM, tune_to("00 00 00 00 13")}, ""},
        TypedCase{"CellularBandLowerEnd", "823.995\r", {NFM, tune_to("00 50 99 23 08")}, ""},
        TypedCase{"CellularBandUpperEnd", "894\r", {NFM, tune_to("00 00 00 94 08")}, ""},
        TypedCase{"PointBehindFourDigits", "0146.52\r", {NFM, tune_to("00 00 52 46 01")}, ""},
        TypedCase{
            "PointAsTwelfthCharacter", "00000000146.\r", {NFM, tune_to("00 00 00 46 01")}, ""},
        TypedCase{"ZerosBelowOneHertz", "146.5200000\r", {NFM, tune_to("00 00 52 46 01")}, ""},
        TypedCase{
            "ThirteenthCharacterDropped", "146.520000009\r", {NFM, tune_to("00 00 52 46 01")}, ""},
        TypedCase{"OffBothRasters", "146.5225\r", {}, INVALID_MULTIPLE},
        TypedCase{"FractionOfAKilohertz", "446.00625\r", {}, INVALID_MULTIPLE},
        TypedCase{"FractionOfAHertz", "146.5125001\r", {}, INVALID_MULTIPLE},
        TypedCase{"BelowTuningRange", "24.995\r", {}, OUT_OF_RANGE},
        TypedCase{"AboveTuningRange", "1300.005\r", {}, OUT_OF_RANGE},
        TypedCase{"AboveFirstBlockedBand", "520.005\r", {}, OUT_OF_RANGE},
        TypedCase{"LowerCellularBand", "824\r", {}, OUT_OF_RANGE},
        TypedCase{"UpperCellularBand", "869\r", {}, OUT_OF_RANGE},
        TypedCase{"FiveDigitsWithoutPoint", "14652\r", {}, OUT_OF_RANGE},
        TypedCase{"WrapsModulo32BitsIntoRange", "4441.487296\r", {}, OUT_OF_RANGE},
        TypedCase{"ValueStopsAtLetter", "146.5x\r", {}, OUT_OF_RANGE},
        TypedCase{"LettersOnly", "abc\r", {}, OUT_OF_RANGE},
        TypedCase{"Negative", "-146.52\r", {}, OUT_OF_RANGE},
        TypedCase{"EmptyEnter", "\r", {}, "You must enter something"},
        TypedCase{"BackspaceKeepsEmptyMessage", "\r\b", {}, "You must enter something"},
        TypedCase{"DigitClearsEmptyMessage", "\r1", {}, ""},
        TypedCase{"NewAttemptAfterMessage", "824\r146.52\r", {NFM, tune_to("00 00 52 46 01")}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrequencyEntryKeys, TypedTextStandsInTheFrequencyField) {
    type("146.5");
    EXPECT_EQ(row_text(console(), 13, 8, 28), "146.5_");
    type("\b");
    EXPECT_EQ(row_text(console(), 13, 8, 28), "146._");
    EXPECT_TRUE(peer.frames().empty());
}

TEST_F(FrequencyEntryKeys, EscAbandonsTheText) {
    // If Esc left this text in place, the second entry would be joined to it. The frame for 146.5
    // alone shows that the reopened line starts empty.
    type("146.5125\x1b");
    EXPECT_FALSE(entry().is_open());
    EXPECT_EQ(entry().editor().position(), 0);
    entry().open(); // hot key F
    type("146.5\r");
    EXPECT_EQ(peer.frames_hex(), (std::vector<std::string>{NFM, tune_to("00 00 50 46 01")}));
}

TEST_F(FrequencyEntryKeys, ClosedLineTakesNoKey) {
    entry().close();
    keyboard().push('5');
    keys().capture();
    EXPECT_EQ(take_entry_key(), KeyOutcome::handled);
    EXPECT_EQ(keys().take(), '5') << "the key is left for the hot keys";
}

// The entry runs before the hot keys in each pass and takes the waiting key.
TEST_F(FrequencyEntryKeys, LetterIsTypedNotAHotKey) {
    keyboard().push('A');
    keys().capture();
    EXPECT_EQ(take_entry_key(), KeyOutcome::handled);
    // The entry has emptied the key buffer, so the hot keys find nothing. Had the A reached them,
    // AM would be sent and set.
    EXPECT_EQ(take_hot_key(), KeyOutcome::handled);
    EXPECT_STREQ(entry().editor().text(), "A");
    EXPECT_EQ(pic().modulation, Modulation::narrow_fm);
    EXPECT_TRUE(peer.frames().empty());
}

TEST_F(FrequencyEntryKeys, CtrlXEndsTheLoop) {
    EXPECT_EQ(type("14\x18"), KeyOutcome::exit);
    EXPECT_TRUE(entry().is_open());
}

TEST_F(FrequencyEntryKeys, LostLinkLeavesTheLineOpen) {
    // One acknowledgement is queued for the modulation frame; from the tuning frame on, the
    // receiver is silent.
    peer.then(ack());
    peer.otherwise([](const Bytes&) { return Bytes{}; });
    // The failure count stays as it is and the last attempt counts as answered, so the silence
    // begins on a working link.
    link().preset(link().failed_attempts(), AttemptResult::reply);
    EXPECT_EQ(type("146.52\r"), KeyOutcome::link_failed);
    EXPECT_TRUE(entry().is_open());
    // front() on an empty list is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(peer.frames().empty());
    EXPECT_EQ(peer.frames_hex().front(), NFM);
    for (size_t i = 1; i < peer.frames().size(); ++i)
        EXPECT_EQ(peer.frames_hex()[i], tune_to("00 00 52 46 01")) << "only retries follow";
}

} // namespace
