// Names for what is heard, end to end: a labelled, watched station keyed on the simulated
// receiver shows its label on the screen, in the log and first in its announcement, runs the
// watched command with what was heard in its environment alone, and holds the recording command
// for as long as it lasts; a label file changed while the program runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

constexpr const char* TIME = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)";
constexpr const char* LABELLED_HEADING =
    "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,"
    "ltr_home,ltr_id,ltr_free,dtmf,scanning,label\r\n";

void write_file(const std::string& path, const std::string& text) {
    // Written beside it and renamed over it, as an editor saves, so it is never seen half done.
    const std::string beside = path + ".new";
    std::ofstream(beside, std::ios::binary) << text;
    ASSERT_EQ(rename(beside.c_str(), path.c_str()), 0);
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

class Labels : public OperatingFixture {};

TEST_F(Labels, AWatchedStationIsNamedEverywhereAndItsCommandsRunWithItsEnvironmentOnly) {
    start({}, "31");
    const std::string labels = dir_.file("labels.csv"), log = dir_.file("activity.csv"),
                      spoken = dir_.file("spoken"), ran = dir_.file("ran"),
                      started = dir_.file("recording"), ended = dir_.file("recording-ended");
    // A label full of shell syntax: it must reach the command as a value, never as its text.
    const std::string label = "Fire $(touch " + ran + ")`id`;id|id";
    write_file(labels, "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch\n"
                       "# the fire service\n"
                       "146.52,71.9,,,,\"" + label + "\",1\n"
                       "146.52,,,,,Calling,\n");
    const std::string on_watch = "env | grep '^TELVYRA_' | sort > " + dir_.file("env-") +
                                 "$TELVYRA_EVENT";
    const std::string record = "echo $$ >> " + started + "; trap 'echo ended > " + ended +
                               "; exit 0' TERM; while :; do sleep 0.1; done";
    ProgramSetup setup;
    setup.arguments = {"--labels", labels, "--log", log, "--announce", spoken,
                       "--on-watch", on_watch, "--record-command", record, "--record-watched"};
    program_ = std::make_unique<Program>(sim().device(), setup);
    ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    Program& p = program();

    ASSERT_TRUE(sim().command("signal 55"));
    ASSERT_TRUE(sim().command("ctcss 71.9"));
    ASSERT_TRUE(sim().command("squelch open"));
    const std::string heard = "Heard: " + label;
    ASSERT_LE(heard.size(), 76u);
    EXPECT_TRUE(p.wait_for_text(3, 11, heard)) << p.screen();
    EXPECT_TRUE(p.wait_until([&] { return exists(started); })) << "the recording never started";
    ASSERT_TRUE(sim().command("dtmf 1*#"));
    EXPECT_TRUE(p.wait_until([&] { return p.row_text(22).find(" 1*# ") != std::string::npos; }))
        << p.screen();
    EXPECT_FALSE(exists(ended)) << "the recording ended while the transmission lasted";
    ASSERT_TRUE(sim().command("squelch closed"));
    EXPECT_TRUE(p.wait_until([&] { return exists(dir_.file("env-end")) && exists(ended); }))
        << file_text(dir_.file("env-end")) << file_text(ended);
    EXPECT_TRUE(p.wait_until([&] { return p.text(3, 11, 7) == "       "; })) << p.screen();

    // The log's row has the label, the announcement begins with it.
    EXPECT_TRUE(p.wait_until([&] { return file_text(log).find("\r\n2") != std::string::npos; }));
    EXPECT_TRUE(std::regex_match(
        file_text(log),
        std::regex(std::string(LABELLED_HEADING) + TIME +
                   R"(,\d+\.\d,146520000,NFM,-55,-55,71\.9,,,,,,,1\*#,0,)" +
                   std::regex_replace(label, std::regex(R"([$()`;|.*/\-])"), R"(\$&)") + "\r\n")))
        << file_text(log);
    const std::vector<std::string> said = lines_of(file_text(spoken));
    ASSERT_GE(said.size(), 2u) << file_text(spoken);
    EXPECT_EQ(said[1], "watched " + label + ", 146.52 megahertz, narrow FM, signal minus 55 dBm, "
                                            "tone 71.9");

    // The watched command saw what was heard in its environment, at the start and at the end.
    const std::string start_env = file_text(dir_.file("env-start"));
    EXPECT_NE(start_env.find("TELVYRA_EVENT=start\n"), std::string::npos) << start_env;
    EXPECT_NE(start_env.find("TELVYRA_LABEL=" + label + "\n"), std::string::npos) << start_env;
    EXPECT_NE(start_env.find("TELVYRA_WATCH=1\n"), std::string::npos) << start_env;
    EXPECT_NE(start_env.find("TELVYRA_DURATION_S=\n"), std::string::npos) << start_env;
    const std::string end_env = file_text(dir_.file("env-end"));
    for (const std::string& entry :
         {std::string("TELVYRA_EVENT=end"), std::string("TELVYRA_FREQUENCY_HZ=146520000"),
          std::string("TELVYRA_MODE=NFM"), std::string("TELVYRA_CTCSS_HZ=71.9"),
          std::string("TELVYRA_DCS="), std::string("TELVYRA_LTR_ID="),
          std::string("TELVYRA_DTMF=1*#"), "TELVYRA_LABEL=" + label})
        EXPECT_NE(end_env.find(entry + "\n"), std::string::npos) << entry << "\n" << end_env;
    EXPECT_TRUE(std::regex_search(end_env, std::regex(std::string("TELVYRA_START=") + TIME + "\n")))
        << end_env;
    EXPECT_TRUE(std::regex_search(end_env, std::regex(R"(TELVYRA_DURATION_S=\d+\.\d\n)")))
        << end_env;
    EXPECT_FALSE(exists(ran)) << "the label's shell syntax ran";

    // The bell rang once, for the one watched transmission.
    EXPECT_EQ(std::count(p.output().begin(), p.output().end(), '\a'), 1);

    // A transmission that matches the unwatched row is named, and starts no command.
    ASSERT_TRUE(sim().command("ctcss off"));
    ASSERT_TRUE(sim().command("squelch open"));
    EXPECT_TRUE(p.wait_for_text(3, 11, "Heard: Calling ")) << p.screen();
    ASSERT_TRUE(sim().command("squelch closed"));
    EXPECT_TRUE(p.wait_until([&] { return p.text(3, 11, 7) == "       "; })) << p.screen();
    EXPECT_EQ(lines_of(file_text(started)).size(), 1u) << "recorded an unwatched transmission";
    EXPECT_EQ(std::count(p.output().begin(), p.output().end(), '\a'), 1);
}

TEST(LabelFile, ChangedWhileRunningTheNewLabelsTakeOverAndABadVersionKeepsTheOld) {
    const ScratchDirectory dir;
    Simulator sim({"--scenario", "quiet", "--seed", "32"});
    ASSERT_TRUE(sim.started());
    const std::string labels = dir.file("labels.csv"), log = dir.file("activity.csv");
    write_file(labels, "frequency_hz,label\n146520000,First\n");
    Headless program({"--headless", "--labels", labels, "--log", log, sim.device()});
    const auto said = [&](const std::string& text) {
        return program.wait_until(
            [&] { return program.output().find(text) != std::string::npos; });
    };
    // Each time the announcement of its own transmission, not one of an earlier.
    const auto times_said = [&](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = program.output().find(text); at != std::string::npos;
             at = program.output().find(text, at + 1))
            ++count;
        return count;
    };
    const auto key_once = [&](const std::string& label) {
        const std::size_t rows = lines_of(file_text(log)).size();
        const std::string announced = "\n" + label + ", 146.52 megahertz";
        const std::size_t before = times_said(announced);
        EXPECT_TRUE(sim.command("squelch open"));
        EXPECT_TRUE(program.wait_until([&] { return times_said(announced) > before; }))
            << program.output();
        EXPECT_TRUE(sim.command("squelch closed"));
        EXPECT_TRUE(program.wait_until([&] { return lines_of(file_text(log)).size() > rows; }));
        const std::vector<std::string> lines = lines_of(file_text(log));
        EXPECT_TRUE(std::regex_search(lines.back(), std::regex("," + label + "\r$")))
            << file_text(log);
    };
    ASSERT_TRUE(said("receiver found")) << program.output() << program.errors();
    key_once("First");

    // A good new version: the next transmission has its label, no signal needed.
    write_file(labels, "frequency_hz,label\n# renamed\n146.52,Second\n");
    program.wait_until([] { return false; }, 1.5);
    key_once("Second");

    // A bad one is told with its line, and the labels before it stay.
    write_file(labels, "frequency_hz,label\n146.52,Third\n146.52,\"Open\n");
    const std::string trouble =
        "telvyra: Labels: " + labels + ":3: a quoted field is not closed\n";
    EXPECT_TRUE(program.wait_until(
        [&] { return program.errors().find(trouble) != std::string::npos; }))
        << program.errors();
    key_once("Second");

    // Mended, and read at once on SIGHUP.
    write_file(labels, "frequency_hz,label\n146.52,Fourth\n");
    program.signal(SIGHUP);
    key_once("Fourth");
    EXPECT_EQ(program.errors(), trouble);

    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(), 0) << program.errors();
    EXPECT_EQ(lines_of(file_text(log)).front(),
              std::string(LABELLED_HEADING).substr(0, std::string(LABELLED_HEADING).size() - 1));
}

} // namespace
