// Device names: paths, tcp:HOST:PORT and rfc2217:HOST:PORT, and every way to get one wrong.
#include <gtest/gtest.h>

#include <string>

#include "line/device_name.h"

namespace {

using namespace telvyra;

// One row of the table: a text to parse and what must come of it. When error is not none, the test
// compares only the error, so the remaining fields of such a row are fillers that nothing checks.
struct NameCase {
    std::string text;
    DeviceNameError error;
    DeviceKind kind;
    // Compared with the parsed path for a tty and with the parsed host otherwise. A host stands
    // here without its brackets: "rfc2217:[::1]:2001" must give "::1".
    std::string path_or_host;
    // Checked for paths too: a tty row expects 0, so parsing a path must leave the port at 0.
    uint16_t port;
};

class DeviceNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceNames, ReadAsTheyAreMeant) {
    const NameCase& c = GetParam();
    DeviceName name;
    // Fatal on a mismatch, because the fields compared below mean something only when the parse
    // ended as the row expects.
    ASSERT_EQ(parse_device_name(c.text, name), c.error) << device_name_error_text(c.error);
    if (c.error != DeviceNameError::none) {
        // Each error listed in the table must also have a text to show the user.
        EXPECT_STRNE(device_name_error_text(c.error), "");
        return;
    }
    EXPECT_EQ(name.kind, c.kind);
    // The parsed kind picks the field, not the expected one; a wrong kind has already been
    // reported by the check above.
    EXPECT_EQ(name.kind == DeviceKind::tty ? name.path : name.host, c.path_or_host);
    EXPECT_EQ(name.port, c.port);
    EXPECT_EQ(device_kind_is_network(name.kind), c.kind != DeviceKind::tty);
}

const std::string LONG_HOST(300, 'h');
// The longest host still accepted; the 300 characters above are refused as too long.
const std::string LONGEST_HOST(253, 'h');
constexpr auto OK = DeviceNameError::none;
constexpr auto TTY = DeviceKind::tty, TCP = DeviceKind::tcp, RFC = DeviceKind::rfc2217;

// The rows sit on both sides of the limits: ports 1 and 65535 pass while 0 and 65536 fail, and a
// path of 5 + 251 = 256 characters is too long. Without a name generator gtest numbers the cases
// by position, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceNames,
    ::testing::Values(
        NameCase{"/dev/ttyUSB0", OK, TTY, "/dev/ttyUSB0", 0},
        // A path may hold colons (by-path names do); only the two prefixes are special.
        NameCase{"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", OK, TTY,
                 "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", 0},
        NameCase{"relative/tcp:x:1", OK, TTY, "relative/tcp:x:1", 0},
        NameCase{"tcp:localhost:2000", OK, TCP, "localhost", 2000},
        NameCase{"tcp:192.168.1.20:4001", OK, TCP, "192.168.1.20", 4001},
        NameCase{"rfc2217:[::1]:2001", OK, RFC, "::1", 2001},
        NameCase{"rfc2217:[fe80::1%eth0]:65535", OK, RFC, "fe80::1%eth0", 65535},
        NameCase{"tcp:radio-shack.example.org:1", OK, TCP, "radio-shack.example.org", 1},
        NameCase{"tcp:" + LONGEST_HOST + ":7", OK, TCP, LONGEST_HOST, 7},
        NameCase{"", DeviceNameError::empty, TTY, "", 0},
        NameCase{"/dev/" + std::string(251, 'x'), DeviceNameError::path_too_long, TTY, "", 0},
        NameCase{"tcp:" + LONG_HOST + ":2000", DeviceNameError::host_too_long, TCP, "", 0},
        NameCase{"tcp:localhost", DeviceNameError::missing_port, TCP, "", 0},
        NameCase{"tcp:localhost:", DeviceNameError::missing_port, TCP, "", 0},
        NameCase{"rfc2217:[::1]", DeviceNameError::missing_port, RFC, "", 0},
        NameCase{"tcp:", DeviceNameError::missing_host, TCP, "", 0},
        NameCase{"tcp::2000", DeviceNameError::missing_host, TCP, "", 0},
        NameCase{"rfc2217:[]:2000", DeviceNameError::missing_host, RFC, "", 0},
        NameCase{"tcp:host:0", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:host:65536", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:host:99999999999", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:host:http", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:host:20x0", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:host:-1", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:host: 20", DeviceNameError::bad_port, TCP, "", 0},
        NameCase{"tcp:::1:2000", DeviceNameError::unbracketed_ipv6, TCP, "", 0},
        NameCase{"tcp:[::1:2000", DeviceNameError::bad_brackets, TCP, "", 0},
        NameCase{"tcp:[::1]2000", DeviceNameError::bad_brackets, TCP, "", 0},
        NameCase{"tcp:host]:2000", DeviceNameError::bad_brackets, TCP, "", 0},
        NameCase{"tcp:[fe80:[::1]:2000", DeviceNameError::bad_brackets, TCP, "", 0}));

} // namespace
