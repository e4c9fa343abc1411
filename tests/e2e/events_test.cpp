// The record of a run end to end: a station keyed on the simulated receiver through its control
// channel (squelch, tone, DTMF digits) comes out as the activity log's line, the frame trace's
// lines and the announcements; the same without a screen; and files that cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

// Matches a local time to the second with a numeric offset, such as 2031-05-07T14:03:09+02:00. A
// fraction of a second or a trailing Z does not match.
constexpr const char* TIME = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)";
// Serves as the start of a regex as well as plain text. It can be pasted in unescaped because none
// of its characters is special to std::regex; a column name with a bracket or a dot would need
// escaping.
constexpr const char* HEADING =
    "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,"
    "ltr_home,ltr_id,ltr_free,dtmf,scanning\r\n";

// getline drops the \n but keeps a \r, and a last line without its \n still counts as a line.
// Empty text gives an empty list.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The hex of the frames one side of a trace saw going the given way.
std::vector<std::string> frames(const std::vector<TraceFrame>& trace, bool from_program) {
    std::vector<std::string> out;
    // Entries without bytes are passed over, so the lists from two traces can be compared index by
    // index.
    for (const TraceFrame& f : trace)
        if (!f.bytes.empty() && f.from_program == from_program) out.push_back(f.hex);
    return out;
}

// A test calls start() first, since operate_with() runs the program on the simulator's device.
// Stations are then keyed with simulator commands, and the files the program writes are checked.
class Record : public OperatingFixture {
  protected:
    // A failed ASSERT here returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void operate_with(const std::vector<std::string>& arguments) {
        ProgramSetup setup;
        setup.arguments = arguments;
        program_ = std::make_unique<Program>(sim().device(), setup);
        ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    }
    // Reads the whole file afresh at each check and gives false if the text has not come when the
    // wait runs out.
    bool wait_for_file(const std::string& path, const std::string& text) {
        return program().wait_until(
            [&] { return file_text(path).find(text) != std::string::npos; });
    }
};

TEST_F(Record, AStationKeyedOnTheReceiverIsLoggedTracedAndAnnounced) {
    const std::string sim_trace = dir_.file("sim-trace");
    start({"--trace", sim_trace}, "11");
    const std::string log = dir_.file("activity.csv"), trace = dir_.file("trace"),
                      spoken = dir_.file("spoken");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--log", log, "--trace", trace, "--announce", spoken}));
    Program& p = program();
    // Waiting for this before the station is keyed makes it the first announcement, which said[0]
    // relies on below.
    EXPECT_TRUE(wait_for_file(spoken, "receiver found, 146.52 megahertz, narrow FM\n"))
        << file_text(spoken);

    // Level and tone are set before the squelch opens, so the transmission has them from its
    // start: the peak and the mean both come out as -55, and the opening announcement already
    // names the tone.
    ASSERT_TRUE(sim().command("signal 55"));
    ASSERT_TRUE(sim().command("ctcss 71.9"));
    ASSERT_TRUE(sim().command("squelch open"));
    EXPECT_TRUE(p.wait_for_text(11, 19, " Open ")) << p.screen();
    ASSERT_TRUE(sim().command("dtmf 2318B"));
    // The digits have to be decoded before the squelch closes, or they would be missing from this
    // transmission's line in the log.
    EXPECT_TRUE(p.wait_for_text(9, 22, "2318B")) << p.screen();
    ASSERT_TRUE(sim().command("squelch closed"));
    EXPECT_TRUE(wait_for_file(spoken, "closed after ")) << file_text(spoken);
    // The heading ends in \r\n with nothing after it, so \r\n followed by the 2 of the year
    // appears only once a transmission's line is there.
    EXPECT_TRUE(wait_for_file(log, "\r\n2")) << file_text(log);

    // The activity log: its heading, then the transmission.
    const std::string logged = file_text(log);
    // regex_match has to cover the whole file, so exactly one transmission may be logged. The
    // seven commas after 71.9 enclose six empty fields, dcs to ltr_free; then come dtmf and a
    // scanning of 0.
    EXPECT_TRUE(std::regex_match(
        logged, std::regex(std::string(HEADING) + TIME +
                           R"(,\d+\.\d,146520000,NFM,-55,-55,71\.9,,,,,,,2318B,0\r\n)")))
        << logged;

    // The announcements, in the order things happened.
    const std::vector<std::string> said = lines_of(file_text(spoken));
    // Fatal, because the checks below index up to said[3].
    ASSERT_EQ(said.size(), 4u) << file_text(spoken);
    EXPECT_EQ(said[0], "receiver found, 146.52 megahertz, narrow FM");
    EXPECT_EQ(said[1], "146.52 megahertz, narrow FM, signal minus 55 dBm, tone 71.9");
    EXPECT_EQ(said[2], "DTMF 2 3 1 8 B");
    EXPECT_TRUE(std::regex_match(said[3], std::regex(R"(closed after \d+\.\d seconds)")))
        << said[3];

    // The trace: read by the simulator's own reader, the frames the program sent and got are
    // the ones the simulator got and sent, among them the tone's query and its reply. Its lines
    // are written about once a second.
    EXPECT_TRUE(wait_for_file(trace, "-> FE FE E0 80 7F 06 07 19 FD\n")) << file_text(trace);
    // The program's trace is read before the simulator's. The simulator's copy is then the later
    // one and may run on past the program's, which is why the lists are compared as prefixes and
    // not as equals.
    const std::vector<TraceFrame> ours = read_trace(trace);
    const std::vector<TraceFrame> theirs = read_trace(sim_trace);
    ASSERT_EQ(file_text(trace).rfind("# telvyra started ", 0), 0u) << file_text(trace);
    const std::vector<std::string> sent = frames(ours, true), heard = frames(theirs, true);
    const std::vector<std::string> got = frames(ours, false), answered = frames(theirs, false);
    // Keeps the comparison from passing on next to nothing, and keeps sent.size() - 1 from
    // wrapping round at zero.
    ASSERT_GT(sent.size(), 20u);
    // The last frame sent may not have reached the simulator's trace yet, so it is left out: with
    // 25 sent, the first 24 are compared.
    ASSERT_GE(heard.size(), sent.size() - 1);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + sent.size() - 1),
              std::vector<std::string>(sent.begin(), sent.end() - 1));
    // No such allowance here: a reply the program has received must already have been sent by the
    // simulator.
    ASSERT_GE(answered.size(), got.size());
    EXPECT_EQ(std::vector<std::string>(answered.begin(), answered.begin() + got.size()), got);
    // Matching lists alone would not show that the tone was ever asked for. The reply's 07 19
    // carries the 71.9 set above.
    bool tone_asked = false, tone_told = false;
    for (const std::string& f : sent)
        tone_asked = tone_asked || f == "FE FE 80 E0 7F 06 FD";
    for (const std::string& f : got)
        tone_told = tone_told || f == "FE FE E0 80 7F 06 07 19 FD";
    EXPECT_TRUE(tone_asked && tone_told) << file_text(trace);
}

// Silencing the simulator with the squelch open must close the transmission in the log and the
// announcements before the loss is told, and the trace must mark the failure.
TEST_F(Record, TheLinkLostInTheMiddleOfATransmissionIsWrittenAndMarked) {
    start({}, "12");
    const std::string log = dir_.file("activity.csv"), trace = dir_.file("trace"),
                      spoken = dir_.file("spoken");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--log", log, "--trace", trace, "--announce", spoken}));
    ASSERT_TRUE(sim().command("signal 70"));
    ASSERT_TRUE(sim().command("squelch open"));
    // The newline straight after dBm also requires that no tone is announced, as none was set.
    EXPECT_TRUE(wait_for_file(spoken, "146.52 megahertz, narrow FM, signal minus 70 dBm\n"))
        << file_text(spoken);
    ASSERT_TRUE(sim().command("silent on"));
    EXPECT_TRUE(wait_for_file(spoken, "receiver lost\n")) << file_text(spoken);

    // While the receiver is silent nothing follows "receiver lost", so the line before it is the
    // transmission's end. It reads "ended after", where a squelch that closes gives "closed
    // after".
    const std::vector<std::string> said = lines_of(file_text(spoken));
    ASSERT_GE(said.size(), 2u);
    EXPECT_TRUE(
        std::regex_match(said[said.size() - 2], std::regex(R"(ended after \d+\.\d seconds)")))
        << file_text(spoken);
    // Nine commas after the second -70 enclose eight empty fields, ctcss_hz to dtmf. The $
    // requires this to be the last line of the log.
    EXPECT_TRUE(std::regex_search(
        file_text(log),
        std::regex(std::string(TIME) + R"(,\d+\.\d,146520000,NFM,-70,-70,,,,,,,,,0\r\n$)")))
        << file_text(log);
    // Each comparison adds 0 or 1. Timeouts may be several, but the link's failure must be marked
    // exactly once.
    int timed_out = 0, failed = 0;
    for (const TraceFrame& f : read_trace(trace)) {
        timed_out += f.note == "attempt timed out";
        failed += f.note == "link failed";
    }
    EXPECT_GE(timed_out, 1) << file_text(trace);
    EXPECT_EQ(failed, 1) << file_text(trace);

    // The search runs again and finds the receiver when it answers once more.
    ASSERT_TRUE(sim().command("silent off"));
    // Both lines are sought as one text, so the "receiver found" from the start of the run cannot
    // satisfy the check.
    EXPECT_TRUE(wait_for_file(spoken, "receiver lost\nreceiver found")) << file_text(spoken);
}

// A FIFO with no reader yet is no trouble; a trace into a full disk is: named on the search
// screen's problem line, then on the operating screen's trouble row while it lasts, and its
// losses told at the end.
TEST_F(Record, AFilesTroubleIsShownOnTheOperatingScreenAndAtTheEnd) {
    // A silent receiver keeps the program on the search screen, so the trouble can be seen there
    // before the operating screen comes up.
    start({"--silent"}, "13");
    const std::string fifo = dir_.file("no-reader");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ProgramSetup setup;
    // /dev/full opens without error and fails each write with "No space left on device". The
    // trouble therefore arises during the run and does not end it at the start, as a file that
    // cannot be opened does.
    setup.arguments = {"--announce", fifo, "--trace", "/dev/full"};
    program_ = std::make_unique<Program>(sim().device(), setup);
    Program& p = program();
    ASSERT_TRUE(pass_title_and_choose_com1(p)) << p.screen();
    EXPECT_TRUE(p.wait_for_text(24, 12, "Unable to Communicate With Telvyra")) << p.screen();
    EXPECT_TRUE(p.wait_until([&] {
        return p.row_text(22).find("Trace: /dev/full: No space left on device") !=
               std::string::npos;
    })) << p.screen();

    ASSERT_TRUE(sim().command("silent off"));
    EXPECT_TRUE(p.wait_until([&] { return p.text(3, 22, 5) == "DTMF:"; })) << p.screen();
    // The count keeps growing while the trouble lasts, so any number is accepted. The trailing "
    // *" takes up the blanks that fill the 76 columns read from the row.
    const std::regex shown(R"(Trace: /dev/full: No space left on device, \d+ lines? lost *)");
    EXPECT_TRUE(p.wait_until([&] { return std::regex_match(p.text(3, 4, 76), shown); }))
        << p.screen();
    // The box's left edge and the blank beside it must survive the trouble text, which starts in
    // column 3.
    EXPECT_EQ(p.text(1, 4, 2), std::string("\u2551 ")) << p.screen();
    EXPECT_EQ(p.foreground(3, 4), 9) << "light red";
    // The FIFO is named no-reader, with a hyphen, so its path alone could not match this text.
    EXPECT_EQ(p.row_text(22).find("no reader"), std::string::npos) << p.screen();

    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_TRUE(std::regex_search(p.output(),
                                  std::regex(R"(telvyra: Trace: /dev/full: \d+ lines? lost\r?\n)")))
        << p.output().substr(p.output().size() > 300 ? p.output().size() - 300 : 0);
    program_.reset(); // it has ended, as it should
}

// As tee and tcpdump -w do: a record that cannot be opened ends the run before the title.
TEST(RecordFiles, OneThatCannotBeOpenedEndsTheRunBeforeItBegins) {
    const ScratchDirectory dir;
    // The directory "missing" is never created, so opening the log fails with "No such file or
    // directory".
    const std::string log = dir.file("missing/activity.csv");
    ProgramSetup setup;
    setup.arguments = {"--log", log};
    Program p(dir.file("no-such-device"), setup);
    EXPECT_EQ(p.wait_exit(), 1);
    EXPECT_NE(p.output().find("telvyra: --log " + log + ": No such file or directory"),
              std::string::npos)
        << p.output();
    EXPECT_EQ(p.output().find("Telvyra Control Software"), std::string::npos) << p.output();

    // The same without a screen. Standard error is compared whole, so the message must be the only
    // thing written there.
    Headless headless({"--headless", "--trace", dir.file("missing/trace"), "/dev/null"});
    EXPECT_EQ(headless.wait_exit(), 1);
    EXPECT_EQ(headless.errors(),
              "telvyra: --trace " + dir.file("missing/trace") + ": No such file or directory\n");
}

// How the program ends with a transmission in progress, and the status it ends with.
struct Ending {
    // Also becomes part of the log's file name, which gives each ending a log of its own.
    const char* name;
    const char* keys; // sent to the program; none: a SIGTERM, or the hang-up
    bool hang_up;     // the terminal goes away under the program
    int status;
};

TEST_F(Record, ATransmissionInProgressIsWrittenWhenTheProgramEnds) {
    // An ending by signal gives 128 plus the signal's number: 143 for SIGTERM, 129 for SIGHUP.
    // CTRL-X is an ordinary end with 0.
    const Ending endings[] = {{"CTRL-X", "\x18", false, 0},
                              {"SIGTERM", nullptr, false, 128 + SIGTERM},
                              {"hang-up", nullptr, true, 128 + SIGHUP}};
    int seed = 20;
    for (const Ending& ending : endings) {
        start({}, std::to_string(seed++));
        const std::string log = dir_.file(std::string("ended-") + ending.name + ".csv");
        ASSERT_NO_FATAL_FAILURE(operate_with({"--log", log}));
        Program& p = program();
        ASSERT_TRUE(sim().command("signal 80"));
        ASSERT_TRUE(sim().command("squelch open"));
        EXPECT_TRUE(p.wait_for_text(11, 19, " Open ")) << ending.name << p.screen();
        // Lets the program run on with the squelch open, so that the ending falls within the
        // transmission.
        p.settle(0.5);
        if (ending.keys != nullptr)
            p.send(ending.keys);
        else if (ending.hang_up)
            p.hang_up();
        else
            p.signal(SIGTERM);
        EXPECT_EQ(p.wait_exit(), ending.status) << ending.name;
        // After a hang-up the terminal is gone, so there is nothing whose restoring could be
        // checked.
        if (!ending.hang_up) {
            EXPECT_EQ(terminal_restore_problems(p), "") << ending.name;
        }
        EXPECT_TRUE(std::regex_match(file_text(log),
                                     std::regex(std::string(HEADING) + TIME +
                                                R"(,\d+\.\d,146520000,NFM,-80,-80,,,,,,,,,0\r\n)")))
            << ending.name << ": " << file_text(log);
        program_.reset(); // it has ended, as it should
        // The simulator is stopped only after the program using its device is gone, and released
        // so that the next round's start() sets up a fresh one.
        EXPECT_EQ(sim().stop(), 0);
        sim_.reset();
    }
}

TEST(Headless, RunsWithoutAScreenAndWritesTheLastTransmissionOnSigterm) {
    const ScratchDirectory dir;
    Simulator sim({"--scenario", "quiet", "--seed", "14"});
    ASSERT_TRUE(sim.started());
    const std::string log = dir.file("activity.csv");
    Headless program({"--headless", "--log", log, sim.device()});
    // With no --announce given, a headless run puts its announcements on standard output.
    EXPECT_TRUE(program.wait_until([&] {
        return program.output().find("receiver found, 146.52 megahertz, narrow FM\n") !=
               std::string::npos;
    })) << program.output()
        << program.errors();

    ASSERT_TRUE(sim.command("signal 62"));
    ASSERT_TRUE(sim.command("dcs 023"));
    ASSERT_TRUE(sim.command("squelch open"));
    EXPECT_TRUE(program.wait_until([&] {
        return program.output().find(
                   "146.52 megahertz, narrow FM, signal minus 62 dBm, DCS 023\n") !=
               std::string::npos;
    })) << program.output()
        << program.errors();
    program.signal(SIGTERM);
    // A headless run ends with 0 on SIGTERM, unlike the run with a screen, which gives 143.
    EXPECT_EQ(program.wait_exit(), 0) << program.errors();
    EXPECT_TRUE(
        std::regex_search(program.output(), std::regex(R"(\nended after \d+\.\d seconds\n$)")))
        << program.output();
    // The code keeps its leading zero and stands in the dcs column, after an empty ctcss_hz.
    EXPECT_TRUE(std::regex_match(file_text(log),
                                 std::regex(std::string(HEADING) + TIME +
                                            R"(,\d+\.\d,146520000,NFM,-62,-62,,023,,,,,,,0\r\n)")))
        << file_text(log);
    EXPECT_EQ(program.errors(), "");
}

TEST(Headless, TellsEachTroubleOnceOnStandardErrorAndGoesOn) {
    const ScratchDirectory dir;
    const std::string missing = dir.file("no-such-device");
    Headless program({"--headless", "--trace", "/dev/full", missing});
    const std::string device_trouble =
        "telvyra: COM1: " + missing + ": No such file or directory\n";
    // Exactly "1 line lost": the trouble is told at the first failed write, not after losses have
    // added up.
    const std::string trace_trouble =
        "telvyra: Trace: /dev/full: No space left on device, 1 line lost\n";
    EXPECT_TRUE(program.wait_until([&] {
        return program.errors().find(device_trouble) != std::string::npos &&
               program.errors().find(trace_trouble) != std::string::npos;
    })) << program.errors();
    // A condition that is never true turns the wait into a fixed pause of 2.5 seconds, time for
    // further tries that must stay untold.
    program.wait_until([] { return false; }, 2.5); // the search goes on, a try a second
    // Both messages have been found, so an equal total length proves nothing else was written,
    // whichever came first.
    EXPECT_EQ(program.errors().size(), device_trouble.size() + trace_trouble.size())
        << "told more than once: " << program.errors();
    program.signal(SIGINT);
    EXPECT_EQ(program.wait_exit(), 0);
}

// Without a screen a trouble is one line on standard error when it starts and one when it
// clears: a FIFO's reader that leaves, and a new one that comes.
TEST(Headless, TellsATroubleThatClearsOnceWhenItGoes) {
    const ScratchDirectory dir;
    Simulator sim({"--scenario", "quiet", "--seed", "16"});
    ASSERT_TRUE(sim.started());
    const std::string fifo = dir.file("trace.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // O_NONBLOCK lets the open return though nothing writes to the FIFO yet. The reader is in
    // place before the program starts, so its trace has somewhere to go from the first line.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string traced;
    // Takes what is waiting and stops when read gives 0 (no writer) or -1 (nothing there yet).
    // While reader is -1 it does nothing, so the waits can call it at any time.
    const auto drain = [&] {
        char buffer[4096];
        ssize_t n;
        while (reader >= 0 && (n = read(reader, buffer, sizeof buffer)) > 0)
            traced.append(buffer, static_cast<std::size_t>(n));
    };
    Headless program({"--headless", "--trace", fifo, sim.device()});
    ASSERT_TRUE(program.wait_until([&] {
        drain();
        return traced.find("7F 05") != std::string::npos;
    })) << program.errors();
    // With its only reader gone, writes to the FIFO fail from here on, which is the trouble to be
    // told.
    close(reader);
    reader = -1;
    const std::regex started("telvyra: Trace: " + fifo + R"(: reader went away, \d+ lines? lost\n)");
    ASSERT_TRUE(program.wait_until([&] { return std::regex_match(program.errors(), started); }))
        << program.errors();
    program.wait_until([] { return false; }, 1.5); // lines go on being lost, told no more
    EXPECT_TRUE(std::regex_match(program.errors(), started)) << program.errors();

    reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Emptied so that a "7F 05" found later can only have come through the new reader.
    traced.clear();
    // The dot does not match a newline, so the first group holds exactly one line and the whole
    // text must be two. That group is checked against the first message, and the second group is
    // the final count of lost lines.
    const std::regex cleared(R"((.*\n)telvyra: Trace: )" + fifo +
                             R"(: written again, (\d+) lines? lost\n)");
    // Holds positions in the text errors() refers to, not copies, so it is read before a later
    // wait lets that text grow.
    std::smatch told;
    EXPECT_TRUE(program.wait_until([&] {
        drain();
        return std::regex_match(program.errors(), told, cleared);
    })) << program.errors();
    EXPECT_TRUE(std::regex_match(told.str(1), started)) << program.errors();
    EXPECT_GT(std::stoi(told.str(2)), 0) << program.errors();
    EXPECT_TRUE(program.wait_until([&] {
        drain();
        return traced.find("7F 05") != std::string::npos;
    })) << "the new reader gets the trace";
    // Goes on draining during the pause, so that the FIFO does not fill up and cause a new
    // trouble.
    program.wait_until([&] { drain(); return false; }, 1.5);
    EXPECT_TRUE(std::regex_match(program.errors(), cleared)) << "told once: " << program.errors();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(), 0) << program.errors();
    close(reader);
}

// Under a service manager SIGHUP opens the files again (logrotate's postrotate); a trouble
// that goes is told as gone.
TEST(Headless, SighupOpensTheRecordFilesAgain) {
    const ScratchDirectory dir;
    Simulator sim({"--scenario", "quiet", "--seed", "15"});
    ASSERT_TRUE(sim.started());
    const std::string trace = dir.file("trace"), rotated = dir.file("trace.1");
    Headless program({"--headless", "--trace", trace, sim.device()});
    EXPECT_TRUE(program.wait_until([&] {
        return program.output().find("receiver found") != std::string::npos;
    })) << program.errors();
    // The old file must hold trace lines before it is moved, so that the rename happens under a
    // trace in use.
    ASSERT_TRUE(program.wait_until([&] { return file_text(trace).find("7F 05") != std::string::npos; }))
        << file_text(trace);
    // A rename does not affect a file already open: without the SIGHUP the lines would go on into
    // trace.1 and the old name would stay absent.
    ASSERT_EQ(rename(trace.c_str(), rotated.c_str()), 0);
    program.signal(SIGHUP);
    // Still running: the new file goes on growing, second after second.
    const auto status_queries = [&] {
        const std::string text = file_text(trace);
        int count = 0;
        for (std::size_t at = text.find("7F 05"); at != std::string::npos;
             at = text.find("7F 05", at + 1))
            ++count;
        return count;
    };
    // Twenty queries take several poll cycles, so a file that was opened again but got only its
    // heading would not pass.
    EXPECT_TRUE(program.wait_until([&] { return status_queries() >= 20; })) << file_text(trace);
    // The reopened file begins with the heading line too.
    EXPECT_EQ(file_text(trace).rfind("# telvyra started ", 0), 0u) << file_text(trace);
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(), 0) << program.errors();
    EXPECT_EQ(program.errors(), "");
}

} // namespace
