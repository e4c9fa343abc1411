// The program's command line, telvyra [OPTION]... [DEVICE]: its options, their meaning, the
// texts of --help and --version, and the wording of a mistake.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mqtt/mqtt_address.h"
#include "app/configuration_text.h"

namespace telvyra {

// What the run is for; without any option it is the operating program, as always. In rising
// precedence: asking for help beats asking for the version, which beats the device list, which
// beats reading the memory channels or forgetting the broker's discovery.
enum class ProgramAction { operate, forget_mqtt, read_memories, list_devices, show_version, show_help };

// The broker the run publishes to, as the --mqtt options chose it; its prefix and client id are
// the receiver's defaults unless given, settled once the receiver's line is known.
struct MqttChoice {
    bool wanted = false; // --mqtt URL was given
    MqttAddress address;
    std::string ca_file;       // --mqtt-ca
    std::string client_id;     // --mqtt-client-id; empty: the default
    std::string password_file; // --mqtt-password-file; empty: TELVYRA_MQTT_PASSWORD, if set
    bool read_only = false;    // --mqtt-read-only
    bool discovery = false;    // --mqtt-discovery
    // Read at start from the password file or the environment, never from the command line.
    std::optional<std::string> password;
};

struct ProgramOptions {
    ProgramAction action = ProgramAction::operate;
    // The receiver's line as named on the command line (a path, tcp:HOST:PORT or
    // rfc2217:HOST:PORT); empty: none named.
    std::string device;
    int port = 0; // --port: 1 to 4 for COM1 to COM4; 0: none chosen
    std::string log_path;      // --log: the activity log; empty: none
    std::string trace_path;    // --trace: the frame trace; empty: none
    std::string announce_path; // --announce: the announcements; empty: none
    std::string events_path;   // --events: the JSON event stream; empty: none
    std::string control_socket_path; // --control-socket: the control socket; empty: none
    std::string control_group;       // --control-group: a group also admitted to it
    bool headless = false;     // --headless: no screen and no keyboard
    int reply_window_ms = 0;   // --reply-window: a network line's attempt window; 0: measured
    MqttChoice mqtt;
    std::string labels_path;   // --labels: the label file; empty: none
    // Shell commands run on each transmission, on each watched one, and while each lasts.
    std::string on_transmission, on_watch, record_command;
    bool record_watched = false; // --record-watched: the recording for watched ones only
    bool tape_on_watch = false;  // --tape-on-watch: the tape relay on while a watched one lasts
    bool title = true;         // --no-title: false, the search starts without the title box
    std::string config_path;   // --config: the configuration file; empty: the usual places
    bool no_config = false;    // --no-config: no configuration file is read
    int64_t step_hz = 5'000;   // --step: what < and > tune by
    std::string memories_path; // --read-memories: where the channels go; "-" standard output
};

enum class CommandLineVerdict { accepted, mistaken };

struct CommandLine {
    CommandLineVerdict verdict = CommandLineVerdict::accepted;
    ProgramOptions options;
    std::string problem; // for a mistake: what is wrong, such as "unrecognized option '--x'"
    // For a mistake in the configuration file: where, as "FILE:LINE"; empty: on the command line.
    std::string problem_place;
};

// The settings of a configuration file, and its name for the mistakes found in them.
struct ConfigurationSettings {
    std::string file_name;
    std::vector<ConfigurationSetting> settings;
};

// The longest --reply-window accepted, in milliseconds.
constexpr int REPLY_WINDOW_MAX_MS = 60000;

// arguments: the words after the program's name. The file's settings come first: what the
// command line gives wins over them. The file takes each long option without its dashes as
// "name = value" (a switch as yes or no, "title = no" for --no-title) and the DEVICE operand as
// "device"; the options that only ask for something to be shown, and --config and --no-config,
// belong to the command line alone.
CommandLine read_command_line(const std::vector<std::string>& arguments,
                              const ConfigurationSettings& file = {});

// The text of --help, of --version, and what a mistake prints (on standard error) before the
// program ends with status 2.
const char* help_text();
const char* version_text();
std::string mistake_text(const std::string& problem);
// A mistake in the configuration file: one line, "FILE:LINE: what is wrong".
std::string file_mistake_text(const std::string& place, const std::string& problem);

} // namespace telvyra
