// The views and the step keys end to end: stations keyed on the simulated receiver come out in
// the history, newest first, and Enter retunes to one; the step keys walk the frequency; the
// memory channels are read in the background while the poll cycle goes on; --read-memories
// writes the channels without a screen, and what it read when the link fails.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

constexpr const char *DOWN = "\x1bOB", *PAGE_DOWN = "\x1b[6~", *ENTER = "\r", *ESCAPE = "\x1b";
constexpr int FIRST_ROW = 7; // the views' first row of the list

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Views : public OperatingFixture {
  protected:
    void operate(std::vector<std::string> sim_options = {}) {
        ASSERT_NO_FATAL_FAILURE(start(std::move(sim_options), "22"));
        ASSERT_NO_FATAL_FAILURE(operate_on(sim().device()));
    }
    // Keys a station on the receiver's frequency for a moment, as the program sees it.
    void key_station(const std::string& megahertz, const std::vector<std::string>& tones) {
        ASSERT_TRUE(sim().command("frequency " + megahertz));
        for (const std::string& tone : tones)
            ASSERT_TRUE(sim().command(tone));
        Program& p = program();
        ASSERT_TRUE(p.wait_until([&] { return contains(p.text(8, 13, 13), megahertz); }))
            << p.screen();
        ASSERT_TRUE(sim().command("squelch open"));
        ASSERT_TRUE(p.wait_for_text(11, 19, " Open ")) << p.screen();
        ASSERT_TRUE(sim().command("squelch closed"));
        ASSERT_TRUE(p.wait_for_text(11, 19, "Closed")) << p.screen();
    }
};

TEST_F(Views, TheHistoryShowsStationsNewestFirstAndEnterRetunes) {
    ASSERT_NO_FATAL_FAILURE(operate());
    Program& p = program();
    ASSERT_NO_FATAL_FAILURE(key_station("145.5000", {"ctcss 71.9", "dcs off"}));
    ASSERT_NO_FATAL_FAILURE(key_station("162.4000", {"ctcss off", "dcs 023"}));
    ASSERT_NO_FATAL_FAILURE(key_station("446.0250", {"ctcss off", "dcs off"}));

    p.send("h");
    ASSERT_TRUE(p.wait_until([&] {
        return contains(p.row_text(FIRST_ROW), "446.0250") &&
               contains(p.row_text(FIRST_ROW + 1), "162.4000") &&
               contains(p.row_text(FIRST_ROW + 2), "145.5000");
    })) << p.screen();
    EXPECT_TRUE(contains(p.row_text(FIRST_ROW + 1), "DCS 023")) << p.screen();
    EXPECT_TRUE(contains(p.row_text(FIRST_ROW + 2), "71.9 Hz")) << p.screen();
    EXPECT_TRUE(contains(p.row_text(5), "History")) << p.screen();

    // Tab shows the survey of the same three, and S sorts it; Tab goes back.
    p.send("\t");
    EXPECT_TRUE(p.wait_until([&] {
        return contains(p.row_text(5), "Survey by last heard: 3 rows");
    })) << p.screen();
    EXPECT_TRUE(contains(p.row_text(FIRST_ROW), "* 446.0250")) << p.screen();
    p.send("s");
    EXPECT_TRUE(p.wait_until([&] { return contains(p.row_text(5), "Survey by hits"); }))
        << p.screen();
    p.send("\t");
    EXPECT_TRUE(p.wait_until([&] { return contains(p.row_text(5), "History"); })) << p.screen();

    // The operating screen's hot keys do nothing here: A would switch to AM.
    p.send("A");
    p.settle(0.5);
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 446\\.025000 MHz NFM\n"))
        << sim().last_status();

    // The second row, selected and tuned to, through the entry's rule (narrow FM).
    p.send(DOWN);
    p.send(ENTER);
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 162\\.400000 MHz NFM\n"))
        << sim().last_status();
    EXPECT_TRUE(p.wait_until([&] { return contains(p.row_text(5), "Tuned to 162.4000 MHz"); }))
        << p.screen();

    // Back on the operating screen, up to date.
    p.send(ESCAPE);
    EXPECT_TRUE(p.wait_for_text(8, 13, " 162.4000 MHz")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(13, 5, "Change Frequency")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(3, 22, "DTMF:")) << p.screen();
}

// Without colour the view stands out as the operating screen does: its headings underlined, the
// selected row reversed; a terminal made too small shows its notice, then the view again; and
// CTRL-X still ends the program.
TEST_F(Views, AViewWithoutColourAndOnATerminalMadeTooSmall) {
    ASSERT_NO_FATAL_FAILURE(start({}, "27"));
    ProgramSetup setup;
    setup.environment = {"NO_COLOR=1"};
    setup.rows = 24;
    program_ = std::make_unique<Program>(sim().device(), setup);
    ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    Program& p = program();
    ASSERT_NO_FATAL_FAILURE(key_station("145.5000", {}));
    p.send("H");
    ASSERT_TRUE(p.wait_until([&] { return contains(p.row_text(FIRST_ROW), "145.5000"); }))
        << p.screen();
    EXPECT_TRUE(contains(p.row_text(22), "H/Esc back")) << "the last row of 24" << p.screen();
    EXPECT_TRUE(p.attributes(3, 6).underline) << "the heading";
    EXPECT_TRUE(p.attributes(3, FIRST_ROW).reverse) << "the selected row";
    EXPECT_FALSE(p.attributes(3, FIRST_ROW + 1).reverse) << "a row not selected";

    p.resize(70, 20);
    EXPECT_TRUE(p.wait_until([&] { return contains(p.screen(), "Terminal too small"); }))
        << p.screen();
    p.resize(80, 24);
    EXPECT_TRUE(p.wait_until([&] { return contains(p.row_text(FIRST_ROW), "145.5000"); }))
        << p.screen();

    // CTRL-X ends the program from a view too.
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0);
    program_.reset();
}

TEST_F(Views, TheStepKeysWalkTheFrequency) {
    ASSERT_NO_FATAL_FAILURE(operate());
    Program& p = program();
    for (const char* expected : {" 146.5250 MHz", " 146.5300 MHz", " 146.5350 MHz"}) {
        p.send(">");
        ASSERT_TRUE(p.wait_for_text(8, 13, expected)) << p.screen();
    }
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 146\\.535000 MHz NFM\n"))
        << sim().last_status();
    // The unshifted key goes down the same way.
    p.send(",");
    EXPECT_TRUE(p.wait_for_text(8, 13, " 146.5300 MHz")) << p.screen();
}

// The frames the program sent, in order, from the simulator's trace.
std::vector<std::string> sent(const std::string& trace) {
    std::vector<std::string> frames;
    for (const TraceFrame& f : read_trace(trace))
        if (f.from_program && !f.bytes.empty()) frames.push_back(f.hex);
    return frames;
}

std::size_t frequencies_set(const std::string& trace) {
    std::size_t count = 0;
    for (const std::string& frame : sent(trace))
        count += frame.rfind("FE FE 80 E0 05 ", 0) == 0 ? 1 : 0;
    return count;
}

TEST_F(Views, AStepTheEntryRefusesShowsItsMessageAndNoStepIsTakenWhileScanning) {
    const std::string trace = dir_.file("sim-trace");
    ASSERT_NO_FATAL_FAILURE(operate({"--trace", trace}));
    Program& p = program();
    ASSERT_TRUE(sim().command("frequency 520.0"));
    ASSERT_TRUE(p.wait_for_text(8, 13, " 520.0000 MHz")) << p.screen();
    p.send(">");
    EXPECT_TRUE(p.wait_for_text(5, 14, "Frequency out of range")) << p.screen();
    p.send("<");
    EXPECT_TRUE(p.wait_for_text(8, 13, " 519.9950 MHz")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(5, 14, std::string(24, ' '))) << p.screen();

    ASSERT_TRUE(sim().command("scan on"));
    EXPECT_TRUE(wait_for_status(p, sim(), "scan: on")) << sim().last_status();
    p.settle(0.5);
    const std::size_t before = frequencies_set(trace);
    p.send(">");
    p.send(".");
    p.settle(1.0);
    EXPECT_EQ(frequencies_set(trace), before);
}

TEST_F(Views, TheHistoryGoesOnFromTheLogsTail) {
    ASSERT_NO_FATAL_FAILURE(start({}, "25"));
    const std::string log = dir_.file("heard.csv");
    {
        std::ofstream out(log, std::ios::binary);
        out << "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,"
               "ltr_goto,ltr_home,ltr_id,ltr_free,dtmf,scanning\r\n"
               "2026-12-24T14:58:42+01:00,3.8,145500000,NFM,-55,-57,71.9,,,,,,,2318B,0\r\n"
               "a row cut short by a crash\r\n"
               "2026-12-24T15:01:02+01:00,12.0,851012500,NFM,,,,,1,02,03,123,04,,0\r\n";
    }
    ProgramSetup setup;
    setup.arguments = {"--log", log};
    program_ = std::make_unique<Program>(sim().device(), setup);
    ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    Program& p = program();
    p.send("H");
    EXPECT_TRUE(p.wait_until([&] {
        return contains(p.row_text(FIRST_ROW), "12-24 15:01:02") &&
               contains(p.row_text(FIRST_ROW), "851.0125") &&
               contains(p.row_text(FIRST_ROW), "LTR 123") &&
               contains(p.row_text(FIRST_ROW + 1), "12-24 14:58:42") &&
               contains(p.row_text(FIRST_ROW + 1), "2318B");
    })) << p.screen();
    EXPECT_TRUE(contains(p.row_text(5), "History: 2 transmissions")) << p.screen();
}

TEST_F(Views, TheChannelsAreReadOneACycleWhileThePollGoesOn) {
    const std::string trace = dir_.file("sim-trace");
    ASSERT_NO_FATAL_FAILURE(operate({"--trace", trace}));
    Program& p = program();
    ASSERT_TRUE(sim().command("memory 7 162.55 nfm"));
    ASSERT_TRUE(sim().command("memory 8 empty"));
    ASSERT_TRUE(sim().command("memory 99 1296.0 am"));

    p.send("C");
    ASSERT_TRUE(p.wait_until([&] { return contains(p.row_text(5), "100 of 100 read"); }, 30))
        << p.screen();
    EXPECT_TRUE(p.wait_until([&] {
        return contains(p.row_text(FIRST_ROW + 7), "07      162.5500 MHz  050100") &&
               contains(p.row_text(FIRST_ROW + 8), "08     empty          000000");
    })) << p.screen();
    for (int i = 0; i < 8; ++i) // 14 rows a page: the eighth reaches the last channel
        p.send(PAGE_DOWN);
    EXPECT_TRUE(p.wait_until([&] { return contains(p.screen(), "99     1296.0000 MHz  020100"); }))
        << p.screen();

    // Every channel once, and between two reads the poll cycle's status query each time.
    const std::vector<std::string> frames = sent(trace);
    int reads = 0;
    bool polled_since_read = true;
    for (const std::string& frame : frames) {
        if (frame.rfind("FE FE 80 E0 7F 19 ", 0) == 0) {
            EXPECT_TRUE(polled_since_read) << "two memory reads in one cycle, before " << frame;
            polled_since_read = false;
            ++reads;
        }
        if (frame == "FE FE 80 E0 7F 05 FD") polled_since_read = true;
    }
    EXPECT_EQ(reads, 101); // channel 0 at the start, then the view's hundred

    // The operating screen kept its picture: the frequency is still the receiver's own.
    p.send(ESCAPE);
    EXPECT_TRUE(p.wait_for_text(8, 13, " 146.5200 MHz")) << p.screen();
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 146\\.520000 MHz NFM\n"))
        << sim().last_status();
}

TEST_F(Views, ReadMemoriesPrintsTheHundredChannels) {
    ASSERT_NO_FATAL_FAILURE(start({}, "23"));
    ASSERT_TRUE(sim().command("memory 7 162.55 nfm"));
    ASSERT_TRUE(sim().command("memory 8 empty"));
    Headless run({"--read-memories", "-", sim().device()});
    EXPECT_EQ(run.wait_exit(30), 0) << run.errors();
    const std::vector<std::string> lines = lines_of(run.output());
    ASSERT_EQ(lines.size(), 101u) << run.output();
    EXPECT_EQ(lines[0], "channel,frequency_hz,memory_data");
    EXPECT_EQ(lines[1 + 7], "07,162550000,050100");
    EXPECT_EQ(lines[1 + 8], "08,0,000000");
    for (int channel = 0; channel < 100; ++channel)
        EXPECT_TRUE(std::regex_match(
            lines[1 + channel],
            std::regex((channel < 10 ? "0" : "") + std::to_string(channel) + ",\\d+,[0-9A-F]{6}")))
            << lines[1 + channel];
    // Standard error is no terminal: no progress on it.
    EXPECT_EQ(run.errors(), "");
    EXPECT_TRUE(run.output().find("\r\n") != std::string::npos) << "RFC 4180 line ends";
}

// On a terminal the progress shows on standard error.
TEST_F(Views, ReadMemoriesShowsItsProgressOnATerminal) {
    ASSERT_NO_FATAL_FAILURE(start({}, "26"));
    const std::string file = dir_.file("channels.csv");
    ProgramSetup setup;
    setup.arguments = {"--read-memories", file, sim().device()};
    program_ = std::make_unique<Program>(sim().device(), setup);
    Program& p = program();
    EXPECT_EQ(p.wait_exit(30), 0) << p.screen();
    EXPECT_TRUE(contains(p.screen(), "memory channels: 100 of 100")) << p.screen();
    EXPECT_EQ(lines_of(file_text(file)).size(), 101u);
    program_.reset(); // it has ended, as it should
}

// No receiver answers: status 1, said why, and the file of an earlier read left as it was.
TEST_F(Views, ReadMemoriesWithoutAReceiverLeavesTheFile) {
    ASSERT_NO_FATAL_FAILURE(start({"--silent"}, "28"));
    const std::string file = dir_.file("channels.csv");
    {
        std::ofstream(file, std::ios::binary) << "channel,frequency_hz,memory_data\r\n";
    }
    Headless run({"--read-memories", file, sim().device()});
    EXPECT_EQ(run.wait_exit(30), 1) << run.errors();
    EXPECT_TRUE(contains(run.errors(), "no receiver answered on COM1")) << run.errors();
    EXPECT_EQ(file_text(file), "channel,frequency_hz,memory_data\r\n");
}

TEST_F(Views, ReadMemoriesWritesWhatItReadWhenTheLinkFails) {
    // The identity query is the first frame; the receiver goes silent after 30 channels.
    ASSERT_NO_FATAL_FAILURE(start({"--outage-frames", "31:100000"}, "24"));
    const std::string file = dir_.file("channels.csv");
    Headless run({"--read-memories", file, sim().device()});
    EXPECT_EQ(run.wait_exit(30), 1) << run.errors();
    const std::vector<std::string> lines = lines_of(file_text(file));
    ASSERT_EQ(lines.size(), 31u) << file_text(file);
    EXPECT_EQ(lines.back().rfind("29,", 0), 0u) << lines.back();
    EXPECT_TRUE(contains(run.errors(), "after 30 of 100 memory channels")) << run.errors();
}

} // namespace
