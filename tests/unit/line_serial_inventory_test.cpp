// The serial devices present, read from a device tree and a kernel tree built for the test:
// stable names with their devices, the devices without one, PC ports without a UART left out,
// and what the user may do with each.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "line/serial_inventory.h"

using namespace telvyra;
namespace fs = std::filesystem;

namespace {

class SerialInventory : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/telvyra-inventory.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Readable by anyone: the permission test looks at it as another user.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        roots_.dev = root_ + "/dev";
        roots_.sys = root_ + "/sys";
        fs::create_directories(roots_.dev + "/serial/by-id");
        fs::create_directories(roots_.sys + "/class/tty");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A device node stand-in: the inventory looks only at names, links and permissions.
    void device(const std::string& name, fs::perms permissions = fs::perms::owner_read |
                                                                 fs::perms::owner_write) {
        const std::string path = roots_.dev + "/" + name;
        std::ofstream(path).put('\n');
        fs::permissions(path, permissions);
        fs::create_directories(roots_.sys + "/class/tty/" + name);
    }
    // A PC serial port as the kernel lists it: type 0 when no UART answered.
    void pc_port(const std::string& name, int uart_type) {
        device(name);
        std::ofstream(roots_.sys + "/class/tty/" + name + "/type") << uart_type << "\n";
    }
    void stable_name(const std::string& name, const std::string& target) {
        fs::create_symlink(target, roots_.dev + "/serial/by-id/" + name);
    }
    std::string dev(const std::string& name) const { return roots_.dev + "/" + name; }

    std::string root_;
    SerialInventoryRoots roots_;
};

TEST_F(SerialInventory, StableNamesFirstThenTheOtherSerialDevicesInNumberOrder) {
    device("ttyUSB0");
    device("ttyUSB1");
    device("ttyACM0");
    device("tty0"); // a console, not a serial device
    pc_port("ttyS0", 4);
    pc_port("ttyS1", 0); // a port the kernel knows, with no UART behind it
    pc_port("ttyS10", 4);
    pc_port("ttyS2", 4);
    stable_name("usb-FTDI_FT232R_USB_UART_B-if00-port0", "../../ttyUSB1");
    stable_name("usb-FTDI_FT232R_USB_UART_A-if00-port0", "../../ttyUSB0");
    stable_name("usb-Prolific_gone-if00-port0", "../../ttyUSB7"); // unplugged, link left behind

    const std::vector<SerialDeviceEntry> entries = list_serial_devices(roots_);
    const std::string by_id = roots_.dev + "/serial/by-id/";
    const struct {
        std::string stable_name, device;
        DeviceAccess access;
    } expected[] = {
        {by_id + "usb-FTDI_FT232R_USB_UART_A-if00-port0", dev("ttyUSB0"), DeviceAccess::allowed},
        {by_id + "usb-FTDI_FT232R_USB_UART_B-if00-port0", dev("ttyUSB1"), DeviceAccess::allowed},
        {by_id + "usb-Prolific_gone-if00-port0", dev("ttyUSB7"), DeviceAccess::missing},
        {"", dev("ttyACM0"), DeviceAccess::allowed},
        {"", dev("ttyS0"), DeviceAccess::allowed},
        {"", dev("ttyS2"), DeviceAccess::allowed},
        {"", dev("ttyS10"), DeviceAccess::allowed},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    const group* own_group = getgrgid(getegid());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].device);
        EXPECT_EQ(entries[i].stable_name, expected[i].stable_name);
        EXPECT_EQ(entries[i].device, expected[i].device);
        EXPECT_EQ(static_cast<int>(entries[i].access), static_cast<int>(expected[i].access));
        if (entries[i].access == DeviceAccess::allowed && own_group != nullptr) {
            EXPECT_EQ(entries[i].group, own_group->gr_name);
        }
    }
}

TEST_F(SerialInventory, NoTreesMeanNoDevices) {
    fs::remove_all(root_ + "/dev");
    fs::remove_all(root_ + "/sys");
    EXPECT_TRUE(list_serial_devices(roots_).empty());
}

// A device its permissions keep closed is told apart from one that is gone. Root may open
// anything, so as root the look is taken by a child that has become nobody.
TEST_F(SerialInventory, ADeviceClosedToTheUserIsDenied) {
    device("ttyUSB0", fs::perms::owner_read | fs::perms::owner_write);
    stable_name("usb-FTDI_FT232R_USB_UART_A-if00-port0", "../../ttyUSB0");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::vector<SerialDeviceEntry> entries = list_serial_devices(roots_);
        if (entries.size() != 1) _exit(2);
        _exit(entries[0].access == DeviceAccess::no_permission ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not denied, 2: not listed once, 3: no user change";
}

} // namespace
