// The command line: good lines and the choices they make, bad lines and the one line that
// names each mistake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

using namespace telvyra;

namespace {

// Hands read_command_line() lists of words and compares what comes back with two tables, one test
// to a row. A good row states the whole ProgramOptions expected, built by with() from the
// defaults, and a bad row the exact problem text. The words are already split as a shell would
// leave them, and no configuration settings are passed, so the results rest on the command line
// alone. Two closing tests check the text put around a mistake and the help.
struct GoodLine {
    std::vector<std::string> words;
    ProgramOptions expected;
};

// Starts from a default ProgramOptions, so a row names just the fields its line changes and all
// others are expected at their defaults. The parameter is a plain function pointer, so the lambdas
// given to it cannot capture; they can still use BY_ID because it has static storage.
ProgramOptions with(void (*change)(ProgramOptions&)) {
    ProgramOptions options;
    change(options);
    return options;
}

// Must stay above GOOD_LINES: objects in one file are initialized in the order they are defined,
// and the table copies this string while it is being built.
const std::string BY_ID = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";

// The first row is the empty command line, which is accepted and leaves every compared field at
// its default. A repeated option takes its last value, so "--port 2 --port 3" gives 3. "--hel" is
// accepted because it can only begin --help, while "--he" stands among the bad lines because
// --headless begins that way too. An option that needs a value takes the next word whatever it
// looks like: "--log --headless" logs to a file called "--headless" and leaves headless unset.
const GoodLine GOOD_LINES[] = {
    {{}, {}},
    {{"/dev/ttyUSB0"}, with([](ProgramOptions& o) { o.device = "/dev/ttyUSB0"; })},
    {{BY_ID}, with([](ProgramOptions& o) { o.device = BY_ID; })},
    // The device string goes on as written; the transports judge network names.
    {{"tcp:radio.local:4001"}, with([](ProgramOptions& o) { o.device = "tcp:radio.local:4001"; })},
    {{"--", "-odd-name"}, with([](ProgramOptions& o) { o.device = "-odd-name"; })},
    {{"--port", "1"}, with([](ProgramOptions& o) { o.port = 1; })},
    {{"--port=4"}, with([](ProgramOptions& o) { o.port = 4; })},
    {{"--port", "2", "--port", "3"}, with([](ProgramOptions& o) { o.port = 3; })},
    {{"-h"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_help; })},
    {{"--help"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_help; })},
    {{"--hel"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_help; })},
    {{"-V"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_version; })},
    {{"--version"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_version; })},
    {{"--list-devices"}, with([](ProgramOptions& o) { o.action = ProgramAction::list_devices; })},
    // Help beats the version, which beats the device list, whatever their order.
    {{"--list-devices", "-V", "-h"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_help; })},
    {{"-V", "--list-devices"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_version; })},
    {{"-hV"}, with([](ProgramOptions& o) { o.action = ProgramAction::show_help; })},
    {{"--log", "heard.csv", "--trace=frames.txt", "--announce", "/dev/fd/3"},
     with([](ProgramOptions& o) {
         // The value may be the next word or follow "=" in the same word; both forms are mixed
         // here and end up the same.
         o.log_path = "heard.csv";
         o.trace_path = "frames.txt";
         o.announce_path = "/dev/fd/3";
     })},
    // Options and the device in any order, as GNU programs take them.
    {{"--headless", "/dev/ttyACM0", "--reply-window", "450"}, with([](ProgramOptions& o) {
         // The device stands between two options, so reading must not stop at the first word that
         // is no option.
         o.headless = true;
         o.device = "/dev/ttyACM0";
         o.reply_window_ms = 450;
     })},
    {{"--reply-window=1"}, with([](ProgramOptions& o) { o.reply_window_ms = 1; })},
    {{"--reply-window=60000"}, with([](ProgramOptions& o) { o.reply_window_ms = 60000; })},
    {{"--log", "--headless"}, with([](ProgramOptions& o) { o.log_path = "--headless"; })},
    {{"--labels", "channels.csv", "--on-transmission", "logger \"$TELVYRA_LABEL\"", "--on-watch=beep",
      "--record-command", "arecord x.wav", "--record-watched", "--tape-on-watch"},
     with([](ProgramOptions& o) {
         // Needed for the line to be accepted: --on-watch and --tape-on-watch are refused without
         // --labels, as --record-watched is without --record-command.
         o.labels_path = "channels.csv";
         o.on_transmission = "logger \"$TELVYRA_LABEL\"";
         o.on_watch = "beep";
         o.record_command = "arecord x.wav";
         o.record_watched = true;
         o.tape_on_watch = true;
     })},
    {{"--on-transmission", "true", "--record-command", "rec"}, with([](ProgramOptions& o) {
         // These two commands stand without --labels, unlike --on-watch.
         o.on_transmission = "true";
         o.record_command = "rec";
     })},
    {{"--events", "/dev/fd/4", "--control-socket=/run/user/1000/telvyra", "--control-group",
      "radio"},
     with([](ProgramOptions& o) {
         o.events_path = "/dev/fd/4";
         o.control_socket_path = "/run/user/1000/telvyra";
         // Accepted because --control-socket is on the same line; a group alone is a mistake.
         o.control_group = "radio";
     })},
    {{"--step", "12.5"}, with([](ProgramOptions& o) { o.step_hz = 12'500; })},
    {{"--step=25"}, with([](ProgramOptions& o) { o.step_hz = 25'000; })},
    {{"--step", "62.500"}, with([](ProgramOptions& o) { o.step_hz = 62'500; })},
    {{"--step", "100000"}, with([](ProgramOptions& o) { o.step_hz = 100'000'000; })},
    {{"--read-memories", "-", "/dev/ttyUSB0"}, with([](ProgramOptions& o) {
         o.action = ProgramAction::read_memories;
         // A lone "-" is taken as the value of --read-memories, not as an option or the device, so
         // the word after it is still free to be the device.
         o.memories_path = "-";
         o.device = "/dev/ttyUSB0";
     })},
    // The device list beats reading the memories.
    {{"--read-memories", "channels.csv", "--list-devices"}, with([](ProgramOptions& o) {
         o.action = ProgramAction::list_devices;
         // Losing to the device list changes the action alone; the path given is still kept.
         o.memories_path = "channels.csv";
     })},
};

class GoodCommandLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodCommandLine, MakesItsChoices) {
    const GoodLine& line = GetParam();
    const CommandLine read = read_command_line(line.words);
    // Stops the row here when the line is refused and prints the parser's reason, since comparing
    // options after that would only bury it.
    ASSERT_EQ(read.verdict, CommandLineVerdict::accepted) << read.problem;
    const ProgramOptions& got = read.options;
    const ProgramOptions& want = line.expected;
    // Compared as numbers so that a mismatch prints plain integers; a scoped enum does not convert
    // by itself.
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(want.action));
    // Fields are compared one by one so a failure names the one that differs. A new option needs a
    // line in this list as well as a row in the table, or its value goes unchecked.
    EXPECT_EQ(got.device, want.device);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.log_path, want.log_path);
    EXPECT_EQ(got.trace_path, want.trace_path);
    EXPECT_EQ(got.announce_path, want.announce_path);
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.reply_window_ms, want.reply_window_ms);
    EXPECT_EQ(got.labels_path, want.labels_path);
    EXPECT_EQ(got.on_transmission, want.on_transmission);
    EXPECT_EQ(got.on_watch, want.on_watch);
    EXPECT_EQ(got.record_command, want.record_command);
    EXPECT_EQ(got.record_watched, want.record_watched);
    EXPECT_EQ(got.tape_on_watch, want.tape_on_watch);
    EXPECT_EQ(got.events_path, want.events_path);
    EXPECT_EQ(got.control_socket_path, want.control_socket_path);
    EXPECT_EQ(got.control_group, want.control_group);
    // Given in kHz and kept in whole Hz: "12.5" becomes 12500, and "62.500" becomes 62500 because
    // trailing zeros do no harm.
    EXPECT_EQ(got.step_hz, want.step_hz);
    EXPECT_EQ(got.memories_path, want.memories_path);
}

// Tests are numbered by row from 0, so the "--port=4" row is number 6; a row put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Lines, GoodCommandLine, ::testing::ValuesIn(GOOD_LINES));

struct BadLine {
    std::vector<std::string> words;
    // The bare message, without the program name or a newline, which mistake_text() adds.
    std::string problem;
};

// Rows sit on both sides of each limit: 60000 ms is accepted and 60001 refused, and a step of
// 100005 kHz is refused although it is a multiple of 5, while 100000 passes. "5.0001" kHz would be
// 5000.1 Hz, not a whole number of Hz. Twenty nines do not fit in 64 bits and must be reported as
// invalid, not wrapped into range.
const BadLine BAD_LINES[] = {
    {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
    {{"--frobnicate=3"}, "unrecognized option '--frobnicate=3'"},
    {{"-x"}, "unrecognized option '-x'"},
    {{"-hx"}, "unrecognized option '-x'"},
    {{"/dev/ttyUSB0", "-p", "2"}, "unrecognized option '-p'"},
    {{"--he"}, "option '--he' is ambiguous"},
    {{"--l", "x"}, "option '--l' is ambiguous"},
    {{"--port"}, "option '--port' requires an argument"},
    {{"--log"}, "option '--log' requires an argument"},
    {{"--reply"}, "option '--reply-window' requires an argument"},
    {{"--help=yes"}, "option '--help' doesn't allow an argument"},
    {{"--headless=1"}, "option '--headless' doesn't allow an argument"},
    {{"--port", "0"}, "invalid port '0' (choose 1, 2, 3 or 4)"},
    {{"--port", "5"}, "invalid port '5' (choose 1, 2, 3 or 4)"},
    {{"--port", "COM1"}, "invalid port 'COM1' (choose 1, 2, 3 or 4)"},
    {{"--port", "1x"}, "invalid port '1x' (choose 1, 2, 3 or 4)"},
    {{"--port", " 1"}, "invalid port ' 1' (choose 1, 2, 3 or 4)"},
    {{"--port="}, "invalid port '' (choose 1, 2, 3 or 4)"},
    {{"--port", "-1"}, "invalid port '-1' (choose 1, 2, 3 or 4)"},
    {{"--port", "99999999999999999999"}, "invalid port '99999999999999999999' (choose 1, 2, 3 or 4)"},
    {{"--reply-window", "0"}, "invalid reply window '0' (milliseconds, 1 to 60000)"},
    {{"--reply-window", "60001"}, "invalid reply window '60001' (milliseconds, 1 to 60000)"},
    {{"--reply-window", "0.5"}, "invalid reply window '0.5' (milliseconds, 1 to 60000)"},
    {{"--step", "7"}, "invalid step '7' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "6.25"}, "invalid step '6.25' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "0"}, "invalid step '0' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "12.51"}, "invalid step '12.51' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "5.0001"}, "invalid step '5.0001' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "-5"}, "invalid step '-5' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "1.2.5"}, "invalid step '1.2.5' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "."}, "invalid step '.' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "100005"}, "invalid step '100005' (kHz, a multiple of 5 or of 12.5)"},
    {{"--step", "99999999999999999999"},
     "invalid step '99999999999999999999' (kHz, a multiple of 5 or of 12.5)"},
    {{"--read-memories="}, "option '--read-memories' needs a file name"},
    {{"--log="}, "option '--log' needs a file name"},
    {{"--trace", ""}, "option '--trace' needs a file name"},
    {{"--announce="}, "option '--announce' needs a file name"},
    {{"--events="}, "option '--events' needs a file name"},
    {{"--control-socket", ""}, "option '--control-socket' needs a file name"},
    {{"--control", "x"}, "option '--control' is ambiguous"},
    {{"--control-group", "radio"}, "option '--control-group' needs '--control-socket'"},
    {{"--control-socket", "s", "--control-group="}, "option '--control-group' needs a group name"},
    {{"/dev/ttyUSB0", "/dev/ttyUSB1"}, "extra operand '/dev/ttyUSB1'"},
    {{""}, "the DEVICE named is empty"},
    {{"tcp:radio:0"}, "invalid DEVICE 'tcp:radio:0': the port must be a number from 1 to 65535"},
    {{"tcp:radio:65536"},
     "invalid DEVICE 'tcp:radio:65536': the port must be a number from 1 to 65535"},
    {{"rfc2217:radio:ab"},
     "invalid DEVICE 'rfc2217:radio:ab': the port must be a number from 1 to 65535"},
    {{"tcp:radio"}, "invalid DEVICE 'tcp:radio': no port: use tcp:HOST:PORT or rfc2217:HOST:PORT"},
    {{"tcp::4001"}, "invalid DEVICE 'tcp::4001': no host: use tcp:HOST:PORT or rfc2217:HOST:PORT"},
    {{"tcp:" + std::string(300, 'h') + ":4001"},
     "invalid DEVICE 'tcp:" + std::string(300, 'h') + ":4001': host name longer than 253 characters"},
    {{"/dev/" + std::string(300, 'x')},
     "invalid DEVICE '/dev/" + std::string(300, 'x') + "': device name is too long"},
    {{"/dev/ttyUSB0", "--port", "2"}, "name a DEVICE or choose --port, not both"},
    {{"--log", "/tmp/r.csv", "--trace", "/tmp/r.csv"},
     "--log and --trace name the same file '/tmp/r.csv'"},
    {{"--trace", "/dev/null", "--announce", "/dev/../dev/null"},
     "--trace and --announce name the same file '/dev/../dev/null'"},
    {{"--log", "/tmp/telvyra-not-there.csv", "--announce", "/tmp//telvyra-not-there.csv"},
     "--log and --announce name the same file '/tmp//telvyra-not-there.csv'"},
    {{"--labels="}, "option '--labels' needs a file name"},
    {{"--on-transmission", " "}, "option '--on-transmission' needs a command"},
    {{"--on-watch", "beep"}, "option '--on-watch' needs '--labels'"},
    {{"--tape-on-watch"}, "option '--tape-on-watch' needs '--labels'"},
    {{"--labels", "l.csv", "--record-watched"}, "option '--record-watched' needs '--record-command'"},
    // A mistake stands even beside a request for help: nothing is run on a line in doubt.
    {{"--help", "--port", "9"}, "invalid port '9' (choose 1, 2, 3 or 4)"},
};

// Messages give an abbreviated option its full name, so "--reply" is reported as '--reply-window',
// and pick the wrong letter out of a cluster, so "-hx" blames '-x'. Two outputs count as one file
// even when spelled differently or not yet created; the message quotes the later option's
// spelling.
class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, NamesTheMistake) {
    const BadLine& line = GetParam();
    const CommandLine read = read_command_line(line.words);
    // Does not stop the test, so a wrong verdict still shows the problem text next to it.
    EXPECT_EQ(read.verdict, CommandLineVerdict::mistaken);
    EXPECT_EQ(read.problem, line.problem);
}

INSTANTIATE_TEST_SUITE_P(Lines, BadCommandLine, ::testing::ValuesIn(BAD_LINES));

// Both lines end in a newline, so the text can be written out as it stands.
TEST(CommandLineMistake, IsOneLineAndTheWayToHelp) {
    EXPECT_EQ(mistake_text("unrecognized option '--x'"),
              "telvyra: unrecognized option '--x'\n"
              "Try 'telvyra --help' for more information.\n");
}

// The help names every option the command line accepts, so the two cannot drift apart.
TEST(CommandLineHelp, NamesEveryOption) {
    const std::string help = help_text();
    // Each entry is searched for as a plain substring, so the spacing and the placeholder after an
    // option must match the help exactly. The list is kept by hand: a new option has to be added
    // here too.
    for (const char* option : {"--port N", "--list-devices", "--log FILE", "--trace FILE",
                               "--announce FILE", "--events FILE", "--control-socket",
                               "--control-group", "--headless", "--reply-window MS", "--no-title",
                               "--config FILE", "--no-config", "telvyra.conf", "--step KHZ",
                               "--read-memories FILE", "--labels FILE", "--on-transmission CMD",
                               "--on-watch CMD", "--record-command CMD", "--record-watched",
                               "--tape-on-watch", "-h, --help",
                               "-V, --version", "[DEVICE]", "TELVYRA_COM1"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
