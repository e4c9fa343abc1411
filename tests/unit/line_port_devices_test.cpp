// The device behind each COM port: the command line's name beats the port's variable, which
// beats the PC's own device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "line/port_devices.h"

using namespace telvyra;

namespace {

struct PortDeviceCase {
    // Counted from 0, so com 1 is COM2, with TELVYRA_COM2 as its variable and /dev/ttyS1 as its
    // default.
    int com;
    const char* named;    // nullptr: the command line named none
    const char* variable; // nullptr: unset
    const char* device;
    const char* origin;
};

// An empty variable counts as unset, so the third row still expects /dev/ttyS0. The fifth row sets
// both sources, and the named one must win.
const PortDeviceCase CASES[] = {
    {0, nullptr, nullptr, "/dev/ttyS0", "the default"},
    {3, nullptr, nullptr, "/dev/ttyS3", "the default"},
    {0, nullptr, "", "/dev/ttyS0", "the default"},
    {1, nullptr, "/dev/ttyUSB0", "/dev/ttyUSB0", "TELVYRA_COM2"},
    {0, "/dev/serial/by-id/usb-x", "/dev/ttyUSB0", "/dev/serial/by-id/usb-x", "the DEVICE named"},
    {2, "tcp:shack:4001", nullptr, "tcp:shack:4001", "the DEVICE named"},
};

class PortDevices : public ::testing::TestWithParam<PortDeviceCase> {
  protected:
    // The environment outlasts the fixture, so a value left here would reach later tests in the
    // same process.
    void TearDown() override { unsetenv(variable(GetParam().com).c_str()); }
    static std::string variable(int com) { return "TELVYRA_COM" + std::to_string(com + 1); }
    PortDeviceNames names_;
};

TEST_P(PortDevices, ChoosesTheNameInItsOrder) {
    const PortDeviceCase& c = GetParam();
    // Clearing matters too: the shell running the tests may have exported the variable.
    if (c.variable != nullptr) setenv(variable(c.com).c_str(), c.variable, 1);
    else unsetenv(variable(c.com).c_str());
    if (c.named != nullptr) names_.name(c.com, c.named);
    EXPECT_EQ(names_.device(c.com), c.device);
    EXPECT_EQ(names_.origin(c.com), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortDevices, ::testing::ValuesIn(CASES));

TEST(PortDeviceNames, StayWithTheirPort) {
    unsetenv("TELVYRA_COM3");
    unsetenv("TELVYRA_COM2");
    PortDeviceNames names;
    names.name(1, "/dev/ttyACM0");
    EXPECT_EQ(names.device(1), "/dev/ttyACM0");
    EXPECT_EQ(names.device(2), "/dev/ttyS2");
    // An empty name withdraws the earlier one, and with TELVYRA_COM2 cleared above the port falls
    // back to its default.
    names.name(1, "");
    EXPECT_EQ(names.device(1), "/dev/ttyS1");
    EXPECT_EQ(names.device(4), "") << "there is no COM5";
}

} // namespace
