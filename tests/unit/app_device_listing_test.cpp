// The text of --list-devices: each device by its stable name where it has one, what the user
// may do with it, and the cure for a denial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device_listing.h"

using namespace telvyra;

namespace {

// Hands made-up entries to device_listing_text() and compares the whole text, so the machine's own
// devices play no part. Each entry gives one line, in the order given, and the advice follows
// after them all, once for a group and not once for a device.
TEST(DeviceListing, NamesEachDeviceWhatTheUserMayDoAndTheCureForADenial) {
    const std::string name = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
    // An entry with a stable name is shown as name -> node, one without by its node alone. The
    // last has no group, so its denial names none and adds no advice.
    const std::vector<SerialDeviceEntry> entries = {
        {name, "/dev/ttyUSB0", DeviceAccess::allowed, "dialout", "root", true},
        {"/dev/serial/by-id/usb-gone", "/dev/ttyUSB3", DeviceAccess::missing, "", "", true},
        {"", "/dev/ttyS0", DeviceAccess::no_permission, "dialout", "root", true},
        {"", "/dev/ttyS1", DeviceAccess::no_permission, "", "", true},
    };
    EXPECT_EQ(device_listing_text(entries),
              name + " -> /dev/ttyUSB0: you may open it\n"
                     "/dev/serial/by-id/usb-gone -> /dev/ttyUSB3: missing\n"
                     "/dev/ttyS0: permission denied (group dialout)\n"
                     "/dev/ttyS1: permission denied\n"
                     "To use the devices of group dialout, add your user to it "
                     "(sudo adduser $USER dialout) and log in again.\n");
}

// Only a group that exists to share serial devices is one to join: never root's.
TEST(DeviceListing, AdvisesAUdevRuleForADeviceOfAnyOtherGroup) {
    // The final field decides the advice: true leads to adduser for that group, false to the udev
    // rule and a line that names the owner too. The two root entries share one piece of advice.
    const std::vector<SerialDeviceEntry> entries = {
        {"", "/dev/ttyUSB0", DeviceAccess::no_permission, "root", "root", false},
        {"", "/dev/ttyUSB1", DeviceAccess::no_permission, "root", "root", false},
        {"", "/dev/ttyACM0", DeviceAccess::no_permission, "uucp", "uucp", true},
    };
    const std::string text = device_listing_text(entries);
    EXPECT_EQ(text, "/dev/ttyUSB0: permission denied (owner root, group root)\n"
                    "/dev/ttyUSB1: permission denied (owner root, group root)\n"
                    "/dev/ttyACM0: permission denied (group uucp)\n"
                    "To use the devices of group uucp, add your user to it "
                    "(sudo adduser $USER uucp) and log in again.\n"
                    "The devices of owner root, group root are not shared with users: a udev "
                    "rule can give them to group dialout.\n");
    // Already implied by the full comparison, but states the rule that must outlive any rewording.
    EXPECT_EQ(text.find("adduser $USER root"), std::string::npos);
}

TEST(DeviceListing, SaysWhenThereIsNone) {
    EXPECT_EQ(device_listing_text({}), "No serial devices found.\n");
}

} // namespace
