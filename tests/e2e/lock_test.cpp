// The program's UUCP lock file end to end, in the system's lock directory: there while the
// program holds the simulated receiver's line, in the form other serial programs read, and
// gone when the program ends, by CTRL-X or by a signal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

class OwnLock : public OperatingFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    // /run/lock/LCK..pts_N for /dev/pts/N, as minicom names it.
    static std::string lock_of(const std::string& device) {
        std::string name = device.substr(std::string("/dev/").size());
        for (char& c : name)
            if (c == '/') c = '_';
        const std::string directory =
            std::filesystem::is_directory("/run/lock") ? "/run/lock" : "/var/lock";
        return directory + "/LCK.." + name;
    }
};

TEST_P(OwnLock, IsThereWhileTheLineIsHeldAndGoneAtTheEnd) {
    const std::string directory = std::filesystem::is_directory("/run/lock") ? "/run/lock" : "/var/lock";
    if (access(directory.c_str(), W_OK) != 0) GTEST_SKIP() << directory << " is not writable here";
    start({}, "41");
    const std::string lock = lock_of(std::filesystem::canonical(sim().device()).string());
    ASSERT_NO_FATAL_FAILURE(operate_on(sim().device()));
    EXPECT_TRUE(std::regex_match(file_text(lock), std::regex(" *[1-9][0-9]*\n")))
        << lock << ": '" << file_text(lock) << "'";
    EXPECT_EQ(file_text(lock).size(), 11u) << "the HDB form: ten characters and a newline";

    const std::string how = GetParam();
    if (how == "ctrl-x") {
        program().send("\x18");
        EXPECT_EQ(program().wait_exit(), 0);
    } else {
        program().signal(how == "sigterm" ? SIGTERM : SIGHUP);
        EXPECT_EQ(program().wait_exit(), 128 + (how == "sigterm" ? SIGTERM : SIGHUP));
    }
    EXPECT_FALSE(std::filesystem::exists(lock)) << lock << " is left behind";
    program_.reset();
}

INSTANTIATE_TEST_SUITE_P(Ends, OwnLock, ::testing::Values("ctrl-x", "sigterm", "sighup"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
