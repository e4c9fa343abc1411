// The configuration file: good files and the choices they make with the command line, bad files
// and the one line that names each mistake, and the files that are refused before being read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/configuration_file.h"

using namespace telvyra;

namespace {

class ScratchDirectory {
  public:
    ScratchDirectory() {
        char pattern[] = "/tmp/telvyra-configuration.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& text, mode_t mode = 0600) const {
        const std::string file = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
        chmod(file.c_str(), mode);
        return file;
    }

  private:
    std::string path_;
};

// The file given with --config, then the command line read with its settings.
CommandLine run_with(const std::string& file, std::vector<std::string> words,
                     ConfigurationLoad& load) {
    std::vector<std::string> with_file = {"--config", file};
    with_file.insert(with_file.end(), words.begin(), words.end());
    const CommandLine first = read_command_line(with_file);
    load = load_configuration(first.options, {});
    if (load.verdict != ConfigurationVerdict::loaded) return first;
    return read_command_line(with_file, load.settings);
}

struct GoodFile {
    const char* text;
    std::vector<std::string> words; // the command line besides --config FILE
    ProgramOptions expected;
};

ProgramOptions with(void (*change)(ProgramOptions&)) {
    ProgramOptions options;
    change(options);
    return options;
}

const GoodFile GOOD_FILES[] = {
    {"", {}, {}},
    {"# only a comment\n\n   \n\t# and another\n", {}, {}},
    {"device = /dev/ttyUSB0\nlog = heard.csv\n", {}, with([](ProgramOptions& o) {
         o.device = "/dev/ttyUSB0";
         o.log_path = "heard.csv";
     })},
    // Blanks around name and value go; one within the value stays, as does a "#" in it; a file
    // written on DOS reads the same; the last line may lack its newline.
    {"  trace\t=  my frames#2.txt  \r\nannounce=/dev/fd/3", {}, with([](ProgramOptions& o) {
         o.trace_path = "my frames#2.txt";
         o.announce_path = "/dev/fd/3";
     })},
    {"headless = yes\ntitle = no\nreply-window = 450\nport = 2\n", {}, with([](ProgramOptions& o) {
         o.headless = true;
         o.title = false;
         o.reply_window_ms = 450;
         o.port = 2;
     })},
    {"headless = no\ntitle = yes\n", {}, {}},
    {"step = 12.5\n", {}, with([](ProgramOptions& o) { o.step_hz = 12'500; })},
    // The command line wins: its value over the file's, its device over the file's port and
    // its port over the file's device.
    {"log = file.csv\nport = 2\n", {"--log", "line.csv", "/dev/ttyACM0"},
     with([](ProgramOptions& o) {
         o.log_path = "line.csv";
         o.device = "/dev/ttyACM0";
     })},
    {"device = tcp:radio:4001\n", {"--port", "3"}, with([](ProgramOptions& o) { o.port = 3; })},
    {"headless = yes\n", {"--no-title"}, with([](ProgramOptions& o) {
         o.headless = true;
         o.title = false;
     })},
};

class GoodConfiguration : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodConfiguration, MakesItsChoices) {
    const ScratchDirectory scratch;
    const GoodFile& good = GetParam();
    ConfigurationLoad load;
    const CommandLine read = run_with(scratch.write("telvyra.conf", good.text), good.words, load);
    ASSERT_EQ(load.verdict, ConfigurationVerdict::loaded) << load.problem;
    ASSERT_EQ(read.verdict, CommandLineVerdict::accepted) << read.problem_place << read.problem;
    const ProgramOptions& got = read.options;
    const ProgramOptions& want = good.expected;
    EXPECT_EQ(got.device, want.device);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.log_path, want.log_path);
    EXPECT_EQ(got.trace_path, want.trace_path);
    EXPECT_EQ(got.announce_path, want.announce_path);
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.reply_window_ms, want.reply_window_ms);
    EXPECT_EQ(got.step_hz, want.step_hz);
}

INSTANTIATE_TEST_SUITE_P(Files, GoodConfiguration, ::testing::ValuesIn(GOOD_FILES));

struct BadFile {
    std::string text;
    int status; // 1: the file is refused or unreadable, 2: a mistake in it
    std::string message; // after "FILE:" ("FILE: reason" or "FILE:LINE: what is wrong")
};

const BadFile BAD_FILES[] = {
    {"log heard.csv\n", 2, "1: no '=' in this line (write: name = value)"},
    {"# fine\n\n  = x\n", 2, "3: no name before '='"},
    {"frobnicate = 3\n", 2, "1: unknown name 'frobnicate'"},
    // Names are whole: the command line's abbreviations are not taken here.
    {"reply = 300\n", 2, "1: unknown name 'reply'"},
    {"no-title = yes\n", 2, "1: unknown name 'no-title'"},
    {"log = a.csv\ntrace = t\nlog = b.csv\n", 2, "3: 'log' is set again (first on line 1)"},
    {"port = 5\n", 2, "1: invalid port '5' (choose 1, 2, 3 or 4)"},
    {"reply-window = 60001\n", 2, "1: invalid reply window '60001' (milliseconds, 1 to 60000)"},
    {"log =\n", 2, "1: option '--log' needs a file name"},
    {"headless = 1\n", 2, "1: 'headless' takes yes or no, not '1'"},
    {"title = No\n", 2, "1: 'title' takes yes or no, not 'No'"},
    {"device = tcp:radio:0\n", 2,
     "1: invalid DEVICE 'tcp:radio:0': the port must be a number from 1 to 65535"},
    {"device =\n", 2, "1: the DEVICE named is empty"},
    {"device = /dev/ttyUSB0\n\nport = 1\n", 2, "3: name a device or choose a port, not both"},
    {"help = yes\n", 2, "1: 'help' belongs on the command line only"},
    {"config = other.conf\n", 2, "1: 'config' belongs on the command line only"},
    {"list-devices = yes\n", 2, "1: 'list-devices' belongs on the command line only"},
    {"read-memories = channels.csv\n", 2, "1: 'read-memories' belongs on the command line only"},
    {"step = 7\n", 2, "1: invalid step '7' (kHz, a multiple of 5 or of 12.5)"},
    {std::string("log = a\x01" "b\n"), 2, "1: not text (a control character)"},
    // A carriage return ends a DOS line; inside one it would garble the message that names it.
    {"title = no\r\nlo\rg = x\r\n", 2, "2: not text (a control character)"},
    {std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 2, "1: not text (a control character)"},
    {std::string(CONFIGURATION_LIMIT + 1, '#'), 1, " larger than 65536 bytes"},
    // Settings that do not fit together name the file, where the command line alone would fit.
    {"mqtt-ca = /x\n", 2, " option '--mqtt-ca' needs --mqtt URL"},
    {"log = /tmp/t.csv\ntrace = /tmp/t.csv\n", 2,
     " --log and --trace name the same file '/tmp/t.csv'"},
};

class BadConfiguration : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadConfiguration, NamesTheMistakeInOneLine) {
    const ScratchDirectory scratch;
    const BadFile& bad = GetParam();
    const std::string file = scratch.write("telvyra.conf", bad.text);
    ConfigurationLoad load;
    const CommandLine read = run_with(file, {}, load);
    std::string message = load.problem;
    if (load.verdict == ConfigurationVerdict::loaded) {
        ASSERT_EQ(read.verdict, CommandLineVerdict::mistaken);
        message = file_mistake_text(read.problem_place, read.problem);
        message.pop_back();
    }
    const int status = load.verdict == ConfigurationVerdict::unreadable ? 1 : 2;
    EXPECT_EQ(status, bad.status);
    EXPECT_EQ(message, file + ":" + bad.message);
}

INSTANTIATE_TEST_SUITE_P(Files, BadConfiguration, ::testing::ValuesIn(BAD_FILES));

// What cannot be used as a configuration file at all: the program ends with status 1 and the
// reason, whatever the file would say.
TEST(ConfigurationFile, RefusesWhatIsNoPrivateRegularFile) {
    const ScratchDirectory scratch;
    const std::string& dir = scratch.path();
    scratch.write("group-writable", "log = x\n", 0620);
    scratch.write("other-writable", "log = x\n", 0602);
    mkfifo((dir + "/fifo").c_str(), 0600);
    symlink("loop-b", (dir + "/loop-a").c_str());
    symlink("loop-a", (dir + "/loop-b").c_str());
    std::filesystem::create_directory(dir + "/directory");
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"missing", "No such file or directory"},
        {"group-writable", "its group or others may write it: refused (chmod go-w)"},
        {"other-writable", "its group or others may write it: refused (chmod go-w)"},
        {"fifo", "not a regular file"},
        {"loop-a", "Too many levels of symbolic links"},
        {"directory", "Is a directory"},
    };
    for (const auto& refused : cases) {
        ProgramOptions options;
        options.config_path = dir + "/" + refused.name;
        const ConfigurationLoad load = load_configuration(options, {});
        EXPECT_EQ(load.verdict, ConfigurationVerdict::unreadable) << refused.name;
        EXPECT_EQ(load.problem, options.config_path + ": " + refused.reason);
    }
}

TEST(ConfigurationFile, RefusesAFileOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const ScratchDirectory scratch;
    const std::string file = scratch.write("foreign", "log = x\n");
    ASSERT_EQ(chown(file.c_str(), 12345, 12345), 0);
    ProgramOptions options;
    options.config_path = file;
    const ConfigurationLoad load = load_configuration(options, {});
    EXPECT_EQ(load.verdict, ConfigurationVerdict::unreadable);
    EXPECT_EQ(load.problem, file + ": owned by user 12345, neither you nor root: refused");
}

// The user's file, else the machine's, else none; --no-config reads neither.
TEST(ConfigurationFile, IsLookedForInTheUsualPlaces) {
    const ScratchDirectory scratch;
    const std::string& dir = scratch.path();
    ConfigurationPlaces places;
    places.xdg_config_home = dir + "/xdg";
    places.home = dir + "/home";
    places.system = dir + "/etc/telvyra/telvyra.conf";
    auto found = [&](const ProgramOptions& options = {}) {
        const ConfigurationLoad load = load_configuration(options, places);
        return load.verdict == ConfigurationVerdict::none ? std::string("none")
                                                          : load.settings.file_name;
    };
    EXPECT_EQ(found(), "none");
    scratch.write("etc/telvyra/telvyra.conf", "");
    EXPECT_EQ(found(), places.system);
    scratch.write("home/.config/telvyra/telvyra.conf", "");
    EXPECT_EQ(found(), places.system) << "XDG_CONFIG_HOME, where set, replaces ~/.config";
    places.xdg_config_home = "relative/xdg";
    EXPECT_EQ(found(), dir + "/home/.config/telvyra/telvyra.conf");
    places.xdg_config_home = dir + "/xdg";
    scratch.write("xdg/telvyra/telvyra.conf", "");
    EXPECT_EQ(found(), dir + "/xdg/telvyra/telvyra.conf");
    ProgramOptions none;
    none.no_config = true;
    EXPECT_EQ(found(none), "none");
    // A user's file that cannot be used is not passed over for the machine's.
    chmod((dir + "/xdg/telvyra/telvyra.conf").c_str(), 0666);
    EXPECT_EQ(load_configuration({}, places).verdict, ConfigurationVerdict::unreadable);
}

TEST(ConfigurationCommandLine, TakesConfigOrNoConfigNotBoth) {
    EXPECT_EQ(read_command_line({"--config", "a.conf"}).options.config_path, "a.conf");
    EXPECT_TRUE(read_command_line({"--no-config"}).options.no_config);
    const CommandLine both = read_command_line({"--config", "a.conf", "--no-config"});
    EXPECT_EQ(both.verdict, CommandLineVerdict::mistaken);
    EXPECT_EQ(both.problem, "choose --config or --no-config, not both");
    EXPECT_TRUE(both.problem_place.empty());
}

} // namespace
