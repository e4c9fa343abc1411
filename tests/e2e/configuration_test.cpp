// The configuration file end to end: the choices it holds take effect without a word on the
// command line, and a file that is refused stops the program before the terminal is touched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

class Configured : public OperatingFixture {
  protected:
    // The user's file, where XDG_CONFIG_HOME points into the scratch directory.
    std::string write_user_file(const std::string& text, mode_t mode = 0600) {
        const std::string directory = dir_.file("config") + "/telvyra";
        std::filesystem::create_directories(directory);
        const std::string file = directory + "/telvyra.conf";
        std::ofstream(file) << text;
        chmod(file.c_str(), mode);
        return file;
    }
    ProgramSetup user_setup() {
        ProgramSetup setup;
        setup.environment = {"XDG_CONFIG_HOME=" + dir_.file("config"),
                             "TELVYRA_COM1=/nonexistent/com1"};
        return setup;
    }
};

TEST_F(Configured, AFileNamingTheDeviceAndALogStartsOperatingAndLogs) {
    start({}, "31");
    const std::string log = dir_.file("heard.csv");
    write_user_file("# the shack's receiver\n"
                    "device = " + sim().device() + "\n"
                    "log = " + log + "\n"
                    "title = no\n");
    program_ = std::make_unique<Program>("", user_setup());
    Program& p = program();
    // No title box and no port dialog: the operating screen on the file's device.
    ASSERT_TRUE(p.wait_until([&] {
        return p.text(13, 5, 16) == "Change Frequency" && p.text(3, 22, 5) == "DTMF:";
    })) << p.screen();
    EXPECT_EQ(p.output().find("Press any key"), std::string::npos);

    ASSERT_TRUE(sim().command("signal 40"));
    ASSERT_TRUE(sim().command("squelch open"));
    EXPECT_TRUE(p.wait_for_text(11, 19, " Open ")) << p.screen();
    ASSERT_TRUE(sim().command("squelch closed"));
    EXPECT_TRUE(p.wait_until([&] { return file_text(log).find("\r\n2") != std::string::npos; }))
        << file_text(log);
    EXPECT_EQ(file_text(log).rfind("start,duration_s,frequency_hz,", 0), 0u) << file_text(log);
}

TEST_F(Configured, AFileOthersMayWriteIsRefusedBeforeTheScreen) {
    const std::string file = write_user_file("log = /tmp/x.csv\n", 0666);
    program_ = std::make_unique<Program>("", user_setup());
    Program& p = program();
    EXPECT_EQ(p.wait_exit(), 1);
    EXPECT_EQ(p.output(), "telvyra: " + file +
                              ": its group or others may write it: refused (chmod go-w)\r\n");
    program_.reset();
}

} // namespace
