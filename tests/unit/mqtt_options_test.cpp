// The broker's URL and the --mqtt options: URLs read into their parts or refused with their
// reason, the names a receiver gets from its device, and the options that need each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "mqtt/mqtt_address.h"

using namespace telvyra;

namespace {

struct UrlCase {
    const char* url;
    MqttUrlError error;
    bool tls = false;
    const char* user = "";
    const char* host = "";
    uint16_t port = 0;
    const char* prefix = "";
};

const UrlCase URLS[] = {
    {"mqtt://broker", MqttUrlError::none, false, "", "broker", 1883, ""},
    {"mqtts://broker", MqttUrlError::none, true, "", "broker", 8883, ""},
    {"mqtt://shack@broker.lan:1884", MqttUrlError::none, false, "shack", "broker.lan", 1884, ""},
    {"mqtts://roof@10.0.0.2:8884/site/roof", MqttUrlError::none, true, "roof", "10.0.0.2", 8884,
     "site/roof"},
    {"mqtt://[::1]:1885/a", MqttUrlError::none, false, "", "::1", 1885, "a"},
    {"mqtt://[fe80::1]", MqttUrlError::none, false, "", "fe80::1", 1883, ""},
    // One trailing slash is nothing; the prefix as given otherwise.
    {"mqtt://broker/", MqttUrlError::none, false, "", "broker", 1883, ""},
    {"mqtt://broker/radios/", MqttUrlError::none, false, "", "broker", 1883, "radios"},
    {"mqtt://a@b@broker", MqttUrlError::none, false, "a@b", "broker", 1883, ""},
    {"http://broker", MqttUrlError::no_scheme},
    {"broker:1883", MqttUrlError::no_scheme},
    {"MQTT://broker", MqttUrlError::no_scheme},
    {"mqtt://user:secret@broker", MqttUrlError::password_in_url},
    {"mqtt://@broker", MqttUrlError::empty_user},
    {"mqtt://", MqttUrlError::no_host},
    {"mqtt://:1883", MqttUrlError::no_host},
    {"mqtt://shack@", MqttUrlError::no_host},
    {"mqtt://[]:1883", MqttUrlError::no_host},
    {"mqtt://bro ker", MqttUrlError::bad_host},
    {"mqtt://-broker", MqttUrlError::bad_host},
    {"mqtt://[::1", MqttUrlError::bad_host},
    {"mqtt://[::1]x", MqttUrlError::bad_host},
    {"mqtt://broker:0", MqttUrlError::bad_port},
    {"mqtt://broker:65536", MqttUrlError::bad_port},
    {"mqtt://broker:", MqttUrlError::bad_port},
    {"mqtt://broker:18x3", MqttUrlError::bad_port},
    {"mqtt://[::1]:", MqttUrlError::bad_port},
    {"mqtt://broker/a//b", MqttUrlError::bad_prefix},
    {"mqtt://broker/a/+/b", MqttUrlError::bad_prefix},
    {"mqtt://broker/#", MqttUrlError::bad_prefix},
    {"mqtt://broker/a/\x7f", MqttUrlError::bad_prefix},
    {"mqtt://broker/a\tb", MqttUrlError::bad_prefix},
};

TEST(MqttUrl, IsReadIntoItsPartsOrRefusedWithItsReason) {
    for (const UrlCase& c : URLS) {
        SCOPED_TRACE(c.url);
        MqttAddress address;
        address.host = "untouched";
        const MqttUrlError error = read_mqtt_url(c.url, address);
        EXPECT_EQ(error, c.error) << mqtt_url_error_text(error);
        if (c.error != MqttUrlError::none) {
            EXPECT_EQ(address.host, "untouched");
            EXPECT_STRNE(mqtt_url_error_text(error), "");
            continue;
        }
        EXPECT_EQ(address.tls, c.tls);
        EXPECT_EQ(address.user, c.user);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.prefix, c.prefix);
    }
}

struct NameCase {
    const char* device;
    const char* prefix;
    const char* client_id;
};

const NameCase NAMES[] = {
    {"/dev/ttyUSB0", "telvyra/shack/ttyUSB0", "telvyra-shack-ttyUSB0"},
    {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
     "telvyra/shack/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
     "telvyra-shack-usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"},
    // Everything but letters, digits, '-' and '_' is made '_', so no topic level is made.
    {"tcp:roof.lan:4001", "telvyra/shack/tcp_roof_lan_4001", "telvyra-shack-tcp_roof_lan_4001"},
    {"/dev/my radio+#", "telvyra/shack/my_radio__", "telvyra-shack-my_radio__"},
    {"/dev/ttyS0/", "telvyra/shack/ttyS0", "telvyra-shack-ttyS0"},
};

TEST(MqttUrl, AReceiverIsNamedForItsDeviceAndHost) {
    for (const NameCase& c : NAMES) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(default_mqtt_prefix("shack", c.device), c.prefix);
        EXPECT_EQ(default_mqtt_client_id("shack", c.device), c.client_id);
    }
    EXPECT_EQ(default_mqtt_prefix("roof.example.org", "/dev/ttyUSB1"),
              "telvyra/roof_example_org/ttyUSB1");
}

struct OptionCase {
    std::vector<std::string> words;
    const char* problem; // empty: accepted
};

const OptionCase OPTION_LINES[] = {
    {{"--mqtt", "mqtts://roof@broker/site", "--mqtt-ca", "ca.pem", "--mqtt-client-id", "roof-1",
      "--mqtt-password-file", "/etc/telvyra/mqtt", "--mqtt-read-only", "--mqtt-discovery"},
     ""},
    {{"--mqtt=mqtt://broker", "--mqtt-forget"}, ""},
    {{"--mqtt", "ftp://broker"},
     "invalid --mqtt URL 'ftp://broker': it must begin with mqtt:// or mqtts://"},
    {{"--mqtt", "mqtt://u:p@broker"},
     "invalid --mqtt URL 'mqtt://u:p@broker': a password does not go in the URL (use "
     "--mqtt-password-file or TELVYRA_MQTT_PASSWORD)"},
    {{"--mqtt-discovery"}, "option '--mqtt-discovery' needs --mqtt URL"},
    {{"--mqtt-read-only", "/dev/ttyUSB0"}, "option '--mqtt-read-only' needs --mqtt URL"},
    {{"--mqtt-forget"}, "option '--mqtt-forget' needs --mqtt URL"},
    {{"--mqtt", "mqtt://broker", "--mqtt-ca", "ca.pem"},
     "option '--mqtt-ca' needs an mqtts:// URL"},
    {{"--mqtt", "mqtt://broker", "--mqtt-password-file", "pw"},
     "option '--mqtt-password-file' needs a USER@ in the --mqtt URL"},
    {{"--mqtt", "mqtt://broker", "--mqtt-client-id", "two words"},
     "invalid --mqtt-client-id 'two words' (printable characters without spaces)"},
    {{"--mqtt", "mqtt://broker", "--mqtt-client-id="},
     "invalid --mqtt-client-id '' (printable characters without spaces)"},
};

TEST(MqttOptions, AreTakenOrRefusedWithTheOneLineThatNamesTheMistake) {
    for (const OptionCase& c : OPTION_LINES) {
        SCOPED_TRACE(c.words.front());
        const CommandLine line = read_command_line(c.words);
        EXPECT_EQ(line.problem, c.problem);
        EXPECT_EQ(line.verdict, *c.problem == 0 ? CommandLineVerdict::accepted
                                                : CommandLineVerdict::mistaken);
    }
    const MqttChoice mqtt = read_command_line(OPTION_LINES[0].words).options.mqtt;
    EXPECT_TRUE(mqtt.wanted);
    EXPECT_TRUE(mqtt.address.tls);
    EXPECT_EQ(mqtt.address.user, "roof");
    EXPECT_EQ(mqtt.address.prefix, "site");
    EXPECT_EQ(mqtt.ca_file, "ca.pem");
    EXPECT_EQ(mqtt.client_id, "roof-1");
    EXPECT_EQ(mqtt.password_file, "/etc/telvyra/mqtt");
    EXPECT_TRUE(mqtt.read_only);
    EXPECT_TRUE(mqtt.discovery);
    EXPECT_EQ(read_command_line(OPTION_LINES[1].words).options.action, ProgramAction::forget_mqtt);
    // Without --mqtt nothing of it is on.
    EXPECT_FALSE(read_command_line({}).options.mqtt.wanted);
}

TEST(MqttOptions, AreReadFromTheConfigurationFileByTheSameRules) {
    const ConfigurationSettings good = {"telvyra.conf",
                                        {{1, "mqtt", "mqtts://roof@broker/site"},
                                         {2, "mqtt-read-only", "yes"},
                                         {3, "mqtt-password-file", "/etc/telvyra/mqtt"}}};
    const CommandLine line = read_command_line({"--mqtt-discovery"}, good);
    EXPECT_EQ(line.problem, "");
    EXPECT_TRUE(line.options.mqtt.wanted);
    EXPECT_TRUE(line.options.mqtt.read_only);
    EXPECT_TRUE(line.options.mqtt.discovery);
    EXPECT_EQ(line.options.mqtt.password_file, "/etc/telvyra/mqtt");

    EXPECT_NE(read_command_line({}, {"telvyra.conf", {{1, "mqtt-read-only", "yes"}}}).problem.find(
                  "'--mqtt-read-only' needs --mqtt URL"),
              std::string::npos);
    EXPECT_NE(read_command_line({}, {"telvyra.conf", {{1, "mqtt", "mqtt://broker"}, {2, "mqtt-forget", "yes"}}})
                  .problem.find("command line only"),
              std::string::npos);
    // No option, and so no setting, carries the password itself.
    EXPECT_NE(read_command_line({}, {"telvyra.conf", {{1, "mqtt-password", "secret"}}}).problem.find("unknown name"),
              std::string::npos);
}

} // namespace
