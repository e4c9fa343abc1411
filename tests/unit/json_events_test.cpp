// The event encoder: pictures and events of a run as the stream's JSON lines, each one the
// example the telvyra-events(5) manual page shows for its kind; and the stream's throttled state.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/picture_state.h"
#include "json_events/event_json.h"
#include "json_events/event_stream.h"

using namespace telvyra;

namespace {

// The manual's example line of each kind, its roff escapes undone.
std::map<std::string, Json> manual_examples() {
    std::ifstream page(TELVYRA_EVENTS_MANUAL);
    std::map<std::string, Json> examples;
    for (std::string line; std::getline(page, line);) {
        // Only lines that begin with the version member are examples; the page's prose and macros
        // are passed over.
        if (line.rfind("{\"v\":", 0) != 0) continue;
        // Roff writes a minus as a backslash and a hyphen. Erasing one character where the pair
        // starts drops the backslash alone, so \-55 becomes -55, which JSON can parse.
        for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-"))
            line.erase(at, 1);
        Json object = Json::parse(line);
        // Keyed by kind, so a second example of the same kind would replace the first. The map
        // also keeps the kinds sorted, which the completeness test below depends on.
        examples[object["event"].get<std::string>()] = object;
    }
    return examples;
}

LocalTime at(int hour, int minute, int second, int millisecond) {
    return {2027, 1, 2, hour, minute, second, 3600, millisecond};
}

Moment moment(int hour, int minute, int second, int millisecond) {
    return {0.0, at(hour, minute, second, millisecond)};
}

// Several readings are held both as text and as a number, such as "71.9" with 719 tenths. Change
// both together, or the picture contradicts itself.
ReceiverPicture example_picture() {
    ReceiverPicture p;
    p.identity = Identity::native;
    p.frequency_hz = 146520000;
    p.squelch_status = true;
    p.remote_control = true;
    p.speaker_control = true;
    p.ctcss_active = true;
    p.nrz_active = true;
    std::strcpy(p.signal_strength, "55");
    p.signal_dbm = -55;
    std::strcpy(p.volume_setting, "50");
    p.volume = 50;
    p.volume_read = true;
    std::strcpy(p.squelch_setting, "20");
    p.squelch = 20;
    p.squelch_read = true;
    std::strcpy(p.ctcss, "71.9");
    p.ctcss_tenths = 719;
    std::strcpy(p.dcs, "023");
    return p;
}

// Builds the transmission as it stands at its start or at its end. At the start there is one
// sample of -61, so peak and mean agree; at the end four samples sum to -228, a mean of -57, with
// a peak of -52.
Transmission example_transmission(bool ended) {
    Transmission t;
    t.start = moment(14, 6, 0, 50);
    t.frequency_hz = 146520000;
    t.peak_dbm = ended ? -52 : -61;
    t.signal_sum_dbm = ended ? -57 * 4 : -61;
    t.signal_samples = ended ? 4 : 1;
    // At the start the duration, the decoded tones and the label are not set yet and keep their
    // defaults.
    if (!ended) return t;
    t.duration_seconds = 12.4;
    t.ctcss = "71.9";
    t.ltr = {"1", "05", "12", "200", "03"};
    t.dtmf = "123 4";
    t.label = "Repeater";
    t.watch = true;
    return t;
}

// The encoder is a plain function pointer, so the lambdas in the table cannot capture and each
// builds its own data.
struct EncoderCase {
    const char* kind;
    Json (*encode)();
};

// GoogleTest prints the parameter of a failing case with this; otherwise it would show raw bytes.
std::ostream& operator<<(std::ostream& out, const EncoderCase& c) {
    return out << c.kind;
}

// An event without an object of its own becomes a JSON null, which then fails the comparison with
// the example instead of throwing.
Json from_event(const Event& event) {
    return run_event_object(event).value_or(Json());
}

const EncoderCase CASES[] = {
    {"receiver_found",
     [] {
         ReceiverSnapshot receiver;
         return from_event(
             {.kind = EventKind::link_found, .at = moment(14, 5, 1, 123), .receiver = &receiver});
     }},
    {"receiver_lost",
     [] { return from_event({.kind = EventKind::link_lost, .at = moment(14, 45, 10, 20)}); }},
    {"state",
     [] {
         return event_object("state", at(14, 5, 1, 400),
                             {{"state", state_object(state_of(example_picture()))}});
     }},
    {"transmission_start",
     [] {
         // The event carries only the address of t, so it has to be encoded before the lambda
         // returns.
         const Transmission t = example_transmission(false);
         return from_event(
             {.kind = EventKind::transmission_began, .at = t.start, .transmission = &t});
     }},
    {"transmission_end",
     [] {
         const Transmission t = example_transmission(true);
         return from_event({.kind = EventKind::transmission_ended,
                            .at = moment(14, 6, 12, 450),
                            .transmission = &t,
                            .end_reason = EndReason::squelch_closed});
     }},
    {"dtmf", [] { return dtmf_object('7', at(14, 6, 3, 300)); }},
    {"dtmf_lost",
     [] { return from_event({.kind = EventKind::dtmf_lost, .at = moment(14, 6, 4, 0)}); }},
};

class EncoderTable : public testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderTable, WritesTheManualsExample) {
    const std::map<std::string, Json> examples = manual_examples();
    const auto example = examples.find(GetParam().kind);
    // The assertion leaves the test here, so the end iterator is never dereferenced below.
    ASSERT_NE(example, examples.end()) << "no example in the manual";
    // Both sides go through json_line, so the written text is compared and the spacing used in the
    // manual has no effect.
    EXPECT_EQ(json_line(GetParam().encode()), json_line(example->second));
}

INSTANTIATE_TEST_SUITE_P(Events, EncoderTable, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(EncoderTable, EveryKindOfTheManualIsEncodedHere) {
    std::vector<std::string> documented, encoded;
    // The manual also shows a "command" line, which has no entry in CASES.
    for (const auto& [kind, object] : manual_examples())
        if (kind != "command") documented.push_back(kind);
    for (const EncoderCase& c : CASES)
        encoded.push_back(c.kind);
    // The documented kinds come sorted out of the map while CASES is in order of events, so this
    // side is sorted to match. A kind missing from either list, or entered twice in CASES, then
    // fails.
    std::sort(encoded.begin(), encoded.end());
    EXPECT_EQ(documented, encoded);
}

// A change to the example picture and the part of the state it should alter. Members not named in
// expected are still compared and must stay as in the manual.
struct PictureCase {
    const char* name;
    void (*change)(ReceiverPicture&);
    const char* expected; // members of the state that differ from the example's
};

std::ostream& operator<<(std::ostream& out, const PictureCase& c) {
    return out << c.name;
}

const PictureCase PICTURES[] = {
    {"SquelchClosedHidesWhatIsReadOnlyWhileOpen",
     [](ReceiverPicture& p) { p.squelch_status = false; },
     R"({"squelch_open":false,"signal_dbm":null,"ctcss_hz":null,"dcs":null})"},
    {"DecoderReportsNothing", [](ReceiverPicture& p) { p.nrz_active = false; }, R"({"dcs":null})"},
    {"LtrDecoded",
     [](ReceiverPicture& p) {
         p.decoder = DataDecoder::ltr;
         std::strcpy(p.ltr_area, "0");
         std::strcpy(p.ltr_goto, "20");
         std::strcpy(p.ltr_home, "01");
         std::strcpy(p.ltr_id, "254");
         std::strcpy(p.ltr_free, "07");
         p.ltr = LtrValues{0, 20, 1, 254, 7};
     },
     R"({"decoder":"LTR","dcs":null,"ltr":{"area":0,"go_to":20,"home":1,"id":254,"free":7}})"},
    {"LevelsNotReadYet",
     [](ReceiverPicture& p) {
         // An empty text and "--" are two forms of a level not read; both must come out as null,
         // not as 0.
         p.volume_setting[0] = 0;
         p.volume_read = false;
         std::strcpy(p.squelch_setting, "--");
         p.squelch_read = false;
     },
     R"({"volume":null,"squelch":null})"},
    {"SignalNotANumber",
     [](ReceiverPicture& p) {
         std::strcpy(p.signal_strength, "--");
         p.signal_dbm.reset();
     },
     R"({"signal_dbm":null})"},
    {"EmulationScanningAmTapeLocal",
     [](ReceiverPicture& p) {
         p.identity = Identity::emulation;
         p.scan_mode = true;
         p.modulation = Modulation::am;
         p.tape_control = true;
         p.remote_control = false;
         p.speaker_control = false;
     },
     R"({"mode":"AM","remote":false,"speaker":false,"tape":true,"scanning":true,"emulation":true})"},
};

class PictureTable : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTable, StateHoldsWhatTheCycleRead) {
    ReceiverPicture picture = example_picture();
    GetParam().change(picture);
    Json expected = manual_examples().at("state")["state"];
    const Json differences = Json::parse(GetParam().expected);
    // Lays the differences over the manual's state. DecoderReportsNothing, for instance, replaces
    // only dcs with null and leaves the other members to match as they are.
    for (const auto& [key, value] : differences.items())
        expected[key] = value;
    EXPECT_EQ(json_line(state_object(state_of(picture))), json_line(expected));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTable, testing::ValuesIn(PICTURES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Encoder, TextThatIsNotUtf8IsReplacedNotThrown) {
    // The byte ff cannot occur in UTF-8. It becomes U+FFFD, the three bytes ef bf bd, and the text
    // around it survives.
    const std::string line = json_line({{"label", "bad \xff text"}});
    EXPECT_EQ(line, "{\"label\":\"bad \xef\xbf\xbd text\"}\n");
}

// Keeps the state lines only, so the line for the lost link at the end of the test does not count.
struct Recorder final : EventListener {
    std::vector<Json> states;
    void on_event_line(const EventLine& line) override {
        if (line.event == "state") states.push_back(line.object["state"]);
    }
};

ReceiverState tuned(uint32_t hz) {
    ReceiverState state;
    state.frequency_hz = hz;
    return state;
}

Moment second(double seconds) {
    return {seconds, {}};
}

// At four a second the gap is 0.25 s. After the write at 0.0, the states at 0.1 and 0.2 wait and
// the one at 0.3 is due. After the write at 0.6 nothing is due before 0.85, so 5, 4 and 6 all fall
// within the gap.
TEST(EventStream, StateAtMostFourTimesASecondTheLastAlwaysWritten) {
    EventStream stream;
    Recorder recorder;
    stream.subscribe(recorder);
    stream.cycle(tuned(1), "", second(0.0));  // written
    stream.cycle(tuned(2), "", second(0.1));  // held
    stream.cycle(tuned(3), "", second(0.2));  // held, joined with 2
    stream.cycle(tuned(3), "", second(0.3));  // due: 3 written
    stream.cycle(tuned(3), "", second(0.4));  // unchanged
    stream.cycle(tuned(4), "", second(0.6));  // written
    stream.cycle(tuned(5), "", second(0.7));  // held
    stream.cycle(tuned(4), "", second(0.75)); // back to what was written: nothing held
    stream.cycle(tuned(6), "", second(0.8));  // held until the link is lost
    // No further cycle comes to release the held 6, so losing the link has to write it, or the
    // last state would never be seen.
    stream.on_event({.kind = EventKind::link_lost});
    std::vector<uint32_t> written;
    for (const Json& state : recorder.states)
        written.push_back(state["frequency_hz"]);
    EXPECT_EQ(written, (std::vector<uint32_t>{1, 3, 4, 6}));
}

TEST(EventStream, NewListenerGetsTheNewestStateFirstAndDigitsComeOneEach) {
    EventStream stream;
    stream.cycle(tuned(7), "", second(0.0));
    struct Kinds final : EventListener {
        std::vector<std::string> seen;
        void on_event_line(const EventLine& line) override { seen.emplace_back(line.line); }
    } kinds;
    // Subscribing after the first cycle brings the current state at once, without waiting for a
    // change.
    stream.subscribe(kinds);
    // The state is the same as before, so only the digits add lines: one for "1" and one for "2",
    // three with the state at subscription.
    stream.cycle(tuned(7), "12", second(1.0));
    ASSERT_EQ(kinds.seen.size(), 3u);
    EXPECT_NE(kinds.seen[0].find("\"frequency_hz\":7"), std::string::npos);
    EXPECT_NE(kinds.seen[1].find("\"event\":\"dtmf\""), std::string::npos);
    EXPECT_NE(kinds.seen[2].find("\"digit\":\"2\""), std::string::npos);
}

TEST(EventStream, ListenerMayUnsubscribeWhileTold) {
    EventStream stream;
    struct Leaver final : EventListener {
        EventStream* stream = nullptr;
        int told = 0;
        void on_event_line(const EventLine&) override {
            ++told;
            // This changes the list of listeners while publish is going through it; the second
            // listener must still get the same line.
            stream->unsubscribe(*this);
        }
    } first, second_one;
    first.stream = second_one.stream = &stream;
    stream.subscribe(first);
    stream.subscribe(second_one);
    stream.publish("command", Json::object(), {});
    // Both left during the first publish, so this one must reach neither and the counts stay at 1.
    stream.publish("command", Json::object(), {});
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second_one.told, 1);
}

} // namespace
