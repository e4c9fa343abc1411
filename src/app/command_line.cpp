// The options of telvyra in one table, what each one sets, and the texts the command line
// prints. Scanning itself is the platform's (getopt_long).
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "host/file_identity.h"
#include "line/device_name.h"
#include "host/option_scanner.h"
#include "keyboard/step_tuning.h"
#include "line/device_name.h"

namespace telvyra {

namespace {

// Turns the arguments and the settings of a configuration file into one ProgramOptions, or into
// the first mistake found. Both sources share one table and one apply(): the file's settings go in
// first, the command line's options over them, and checked_together() then tests the rules between
// options. apply(), apply_setting() and read_device() report a mistake by returning false with
// `problem` set, which read_command_line() wraps with mistaken(), adding the place in the file
// where the file is to blame. The rest supplies the help, version and error texts.
enum class Option {
    help,
    version,
    list_devices,
    port,
    log,
    trace,
    announce,
    events,
    control_socket,
    control_group,
    headless,
    reply_window,
    mqtt,
    mqtt_ca,
    mqtt_client_id,
    mqtt_password_file,
    mqtt_read_only,
    mqtt_discovery,
    mqtt_forget,
    labels,
    on_transmission,
    on_watch,
    record_command,
    record_watched,
    tape_on_watch,
    no_title,
    config,
    no_config,
    step,
    read_memories,
};

// Ties an option to the form it is scanned by. The order of the enum plays no part in this:
// scanned options are found by their row in OPTIONS, settings of the file by their name.
struct OptionEntry {
    Option option;
    OptionSpec form;
};

// A row's position identifies it after a scan: read_command_line() copies the forms in this order
// and looks up OPTIONS[given.index], so the copy must not be sorted or filtered. The middle field
// is the short letter, 0 where there is none. An option without a row cannot be reached, even if
// apply() has a case for it. OptionArgument::none also makes a row a yes-or-no setting in the
// file.
constexpr OptionEntry OPTIONS[] = {
    {Option::help, {"help", 'h', OptionArgument::none}},
    {Option::version, {"version", 'V', OptionArgument::none}},
    {Option::list_devices, {"list-devices", 0, OptionArgument::none}},
    {Option::port, {"port", 0, OptionArgument::required}},
    {Option::log, {"log", 0, OptionArgument::required}},
    {Option::trace, {"trace", 0, OptionArgument::required}},
    {Option::announce, {"announce", 0, OptionArgument::required}},
    {Option::events, {"events", 0, OptionArgument::required}},
    {Option::control_socket, {"control-socket", 0, OptionArgument::required}},
    {Option::control_group, {"control-group", 0, OptionArgument::required}},
    {Option::headless, {"headless", 0, OptionArgument::none}},
    {Option::reply_window, {"reply-window", 0, OptionArgument::required}},
    {Option::mqtt, {"mqtt", 0, OptionArgument::required}},
    {Option::mqtt_ca, {"mqtt-ca", 0, OptionArgument::required}},
    {Option::mqtt_client_id, {"mqtt-client-id", 0, OptionArgument::required}},
    {Option::mqtt_password_file, {"mqtt-password-file", 0, OptionArgument::required}},
    {Option::mqtt_read_only, {"mqtt-read-only", 0, OptionArgument::none}},
    {Option::mqtt_discovery, {"mqtt-discovery", 0, OptionArgument::none}},
    {Option::mqtt_forget, {"mqtt-forget", 0, OptionArgument::none}},
    {Option::no_title, {"no-title", 0, OptionArgument::none}},
    {Option::config, {"config", 0, OptionArgument::required}},
    {Option::no_config, {"no-config", 0, OptionArgument::none}},
    {Option::labels, {"labels", 0, OptionArgument::required}},
    {Option::on_transmission, {"on-transmission", 0, OptionArgument::required}},
    {Option::on_watch, {"on-watch", 0, OptionArgument::required}},
    {Option::record_command, {"record-command", 0, OptionArgument::required}},
    {Option::record_watched, {"record-watched", 0, OptionArgument::none}},
    {Option::tape_on_watch, {"tape-on-watch", 0, OptionArgument::none}},
    {Option::step, {"step", 0, OptionArgument::required}},
    {Option::read_memories, {"read-memories", 0, OptionArgument::required}},
};

// The largest step: far enough to cross any band in a few keys.
constexpr int64_t STEP_MAX_HZ = 100'000'000;

// The options a configuration file cannot give: those that only show something and end (or,
// as --read-memories, read and end), and the choice of the file itself. Every other option of
// the table works in the file.
constexpr Option COMMAND_LINE_ONLY[] = {Option::help,   Option::version, Option::list_devices,
                                        Option::config, Option::no_config, Option::read_memories,
                                        Option::mqtt_forget};

// The operand's name in a configuration file.
constexpr const char* DEVICE_SETTING = "device";

// Indexed by the number of the ScanProblem, so the rows must follow the order of that enum. The
// empty first text is not looked up, since read_command_line() tests for none beforehand. Each
// other text needs its '%' for worded().
constexpr const char* PROBLEM_WORDING[] = {
    "",                                  // ScanProblem::none
    "unrecognized option '%'",           // ScanProblem::unknown_option
    "option '%' is ambiguous",           // ScanProblem::ambiguous_option
    "option '%' requires an argument",   // ScanProblem::missing_argument
    "option '%' doesn't allow an argument", // ScanProblem::unexpected_argument
};

// Puts the culprit in place of the first '%'. The wording must hold one: otherwise find() returns
// npos and replace() throws std::out_of_range. A '%' within the culprit itself stays, because only
// one replacement is made.
std::string worded(const char* wording, const std::string& culprit) {
    std::string text = wording;
    text.replace(text.find('%'), 1, culprit);
    return text;
}

// A whole number from first to last, nothing else in the text.
bool read_number(const std::string& text, int first, int last, int& number) {
    const char* end = text.data() + text.size();
    int value = 0;
    // from_chars stops at the first character that does not belong, so comparing stop with end
    // turns away "2x". An empty text, a leading blank or plus sign and a value too large for int
    // all come back as errors. `number` is written only on success, so a mistake leaves the
    // caller's value alone.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < first || value > last) return false;
    number = value;
    return true;
}

// Kilohertz with at most three decimals ("5", "12.5", "6.250") in hertz; false for anything else.
bool read_kilohertz(const std::string& text, int64_t& hertz) {
    int64_t value = 0;
    // -1 until a point is seen, then the count of digits after it. The digits are gathered as one
    // whole number and filled up with zeros to three decimals at the end: "12.5" gathers 125 with
    // one decimal, and two zeros make it 12500 Hz; "5" gets three zeros and gives 5000.
    int decimals = -1;
    bool digit_seen = false;
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second point lands here and is refused as not being a digit. The value is tested
        // before it is multiplied, so it stays at or below 1,000,000,009, and the three zeros that
        // may follow keep it far inside int64_t. The bound protects the arithmetic only; a result
        // above STEP_MAX_HZ can still come out.
        if (c < '0' || c > '9' || decimals >= 3 || value > STEP_MAX_HZ) return false;
        value = value * 10 + (c - '0');
        digit_seen = true;
        if (decimals >= 0) ++decimals;
    }
    // An empty text and a lone "." end here. ".5" and "5." pass, as 500 and 5000 Hz.
    if (!digit_seen) return false;
    for (int place = decimals < 0 ? 0 : decimals; place < 3; ++place)
        value *= 10;
    hertz = value;
    return true;
}

std::string quoted(const std::string& value) {
    return "'" + value + "'";
}

// Sets what one option means; false with the problem named when its value is wrong.
bool apply(Option option, const std::string& value, ProgramOptions& options,
           std::string& problem) {
    // An empty path elsewhere means that the option was not given, as the tests in
    // checked_together() show, so an empty name has to be refused here or it would be silently
    // ignored.
    auto path = [&](std::string& target, const char* name) {
        if (value.empty()) {
            problem = std::string("option '--") + name + "' needs a file name";
            return false;
        }
        target = value;
        return true;
    };
    // Blanks and tabs alone count as no command. Anything else is kept exactly as given, leading
    // blanks included.
    auto command = [&](std::string& target, const char* name) {
        if (value.find_first_not_of(" \t") == std::string::npos) {
            problem = std::string("option '--") + name + "' needs a command";
            return false;
        }
        target = value;
        return true;
    };
    // When several actions are asked for, the greatest in the order of ProgramAction wins,
    // wherever each one stood on the line. The order of that enum's values is therefore the
    // precedence; moving one changes which action runs.
    auto choose = [&](ProgramAction action) {
        options.action = std::max(options.action, action);
        return true;
    };
    switch (option) {
    case Option::help:
        return choose(ProgramAction::show_help);
    case Option::version:
        return choose(ProgramAction::show_version);
    case Option::list_devices:
        return choose(ProgramAction::list_devices);
    case Option::port:
        // The range starts at 1 because a port of 0 means that none was chosen.
        if (!read_number(value, 1, 4, options.port)) {
            problem = "invalid port " + quoted(value) + " (choose 1, 2, 3 or 4)";
            return false;
        }
        return true;
    case Option::log:
        return path(options.log_path, "log");
    case Option::trace:
        return path(options.trace_path, "trace");
    case Option::announce:
        return path(options.announce_path, "announce");
    case Option::events:
        return path(options.events_path, "events");
    case Option::control_socket:
        return path(options.control_socket_path, "control-socket");
    case Option::control_group:
        if (value.empty()) {
            problem = "option '--control-group' needs a group name";
            return false;
        }
        options.control_group = value;
        return true;
    case Option::headless:
        options.headless = true;
        return true;
    case Option::step: {
        int64_t hertz = 0;
        // The upper limit needs its own test, since read_kilohertz() may return more: "200000"
        // reads as 200,000,000 Hz and is refused by the second condition.
        if (!read_kilohertz(value, hertz) || hertz > STEP_MAX_HZ || !step_allowed(hertz)) {
            problem = "invalid step " + quoted(value) + " (kHz, a multiple of 5 or of 12.5)";
            return false;
        }
        options.step_hz = hertz;
        return true;
    }
    case Option::read_memories:
        if (!path(options.memories_path, "read-memories")) return false;
        return choose(ProgramAction::read_memories);
    case Option::reply_window:
        if (!read_number(value, 1, REPLY_WINDOW_MAX_MS, options.reply_window_ms)) {
            problem = "invalid reply window " + quoted(value) + " (milliseconds, 1 to " +
                      std::to_string(REPLY_WINDOW_MAX_MS) + ")";
            return false;
        }
        return true;
    case Option::mqtt:
        if (const MqttUrlError error = read_mqtt_url(value, options.mqtt.address);
            error != MqttUrlError::none) {
            problem = "invalid --mqtt URL " + quoted(value) + ": " + mqtt_url_error_text(error);
            return false;
        }
        // Set only after the URL was read without error; checked_mqtt() relies on it to tell
        // whether the other MQTT options have an address to work with.
        options.mqtt.wanted = true;
        return true;
    case Option::mqtt_ca:
        return path(options.mqtt.ca_file, "mqtt-ca");
    case Option::mqtt_client_id:
        if (!valid_mqtt_client_id(value)) {
            problem = "invalid --mqtt-client-id " + quoted(value) +
                      " (printable characters without spaces)";
            return false;
        }
        options.mqtt.client_id = value;
        return true;
    case Option::mqtt_password_file:
        return path(options.mqtt.password_file, "mqtt-password-file");
    case Option::mqtt_read_only:
        options.mqtt.read_only = true;
        return true;
    case Option::mqtt_discovery:
        options.mqtt.discovery = true;
        return true;
    case Option::mqtt_forget:
        return choose(ProgramAction::forget_mqtt);
    case Option::labels:
        return path(options.labels_path, "labels");
    case Option::on_transmission:
        return command(options.on_transmission, "on-transmission");
    case Option::on_watch:
        return command(options.on_watch, "on-watch");
    case Option::record_command:
        return command(options.record_command, "record-command");
    case Option::record_watched:
        options.record_watched = true;
        return true;
    case Option::tape_on_watch:
        options.tape_on_watch = true;
        return true;
    case Option::no_title:
        options.title = false;
        return true;
    case Option::config:
        return path(options.config_path, "config");
    case Option::no_config:
        options.no_config = true;
        return true;
    }
    return true;
}

// Starts from a fresh CommandLine, so none of the options read before the mistake come out with
// it. An empty place means that no line of the file is to blame so far; read_command_line() may
// still fill in the file's name.
CommandLine mistaken(std::string problem, std::string place = {}) {
    CommandLine line;
    line.verdict = CommandLineVerdict::mistaken;
    line.problem = std::move(problem);
    line.problem_place = std::move(place);
    return line;
}

// The --mqtt options that need each other, from the command line or the file.
CommandLine checked_mqtt(CommandLine line) {
    const ProgramOptions& options = line.options;
    const MqttChoice& mqtt = options.mqtt;
    if (!mqtt.wanted) {
        // The rows are tried in this order and the first one given is named, even when several
        // lack their URL. --mqtt-forget leaves no field of its own and is recognized by the action
        // it chose.
        const std::pair<bool, const char*> given[] = {
            {!mqtt.ca_file.empty(), "mqtt-ca"},
            {!mqtt.client_id.empty(), "mqtt-client-id"},
            {!mqtt.password_file.empty(), "mqtt-password-file"},
            {mqtt.read_only, "mqtt-read-only"},
            {mqtt.discovery, "mqtt-discovery"},
            {options.action == ProgramAction::forget_mqtt, "mqtt-forget"},
        };
        for (const auto& [set, name] : given)
            if (set) return mistaken(std::string("option '--") + name + "' needs --mqtt URL");
    }
    // If either file option is set at this point, a URL was given too, because the loop above
    // would have returned otherwise. So the address tested here is one that read_mqtt_url()
    // accepted.
    if (!mqtt.ca_file.empty() && !mqtt.address.tls)
        return mistaken("option '--mqtt-ca' needs an mqtts:// URL");
    if (!mqtt.password_file.empty() && mqtt.address.user.empty())
        return mistaken("option '--mqtt-password-file' needs a USER@ in the --mqtt URL");
    return line;
}

// Serves both the operand and the file's device setting. The text is parsed only to find a mistake
// early: options.device keeps it as written and the parsed form is dropped. An empty text is
// refused because an empty device stands for none chosen.
bool read_device(const std::string& text, ProgramOptions& options, std::string& problem) {
    if (text.empty()) {
        problem = "the DEVICE named is empty";
        return false;
    }
    DeviceName parsed;
    const DeviceNameError error = parse_device_name(text, parsed);
    if (error != DeviceNameError::none) {
        problem = "invalid DEVICE " + quoted(text) + ": " + device_name_error_text(error);
        return false;
    }
    options.device = text;
    return true;
}

// A switch "no-X" is written "X = no" in a file, as a reader says it.
bool negated(const OptionSpec& form) {
    return std::string_view(form.long_name).starts_with("no-");
}

// The name an option goes by in the file. Adding 3 steps over the characters of "no-", so
// "no-title" is looked up as "title"; other names stay whole.
std::string setting_name(const OptionSpec& form) {
    return negated(form) ? form.long_name + 3 : form.long_name;
}

// Returns the first match, which matters for "config": both --config and --no-config have that
// setting name. Either row leads to the same refusal, as both are in COMMAND_LINE_ONLY.
const OptionEntry* entry_named(const std::string& name) {
    for (const OptionEntry& entry : OPTIONS)
        if (setting_name(entry.form) == name) return &entry;
    return nullptr;
}

bool command_line_only(Option option) {
    return std::find(std::begin(COMMAND_LINE_ONLY), std::end(COMMAND_LINE_ONLY), option) !=
           std::end(COMMAND_LINE_ONLY);
}

// One setting of the file applied, as the option would be: false with the problem named.
bool apply_setting(const ConfigurationSetting& setting, ProgramOptions& options,
                   std::string& problem) {
    // The device is an operand on the command line and has no row in OPTIONS, so it has to be
    // caught before the lookup, which would call it unknown.
    if (setting.name == DEVICE_SETTING) return read_device(setting.value, options, problem);
    const OptionEntry* entry = entry_named(setting.name);
    if (entry == nullptr) {
        problem = "unknown name " + quoted(setting.name);
        return false;
    }
    // Tested before the value is looked at, so "help = maybe" is told that it does not belong in
    // the file, not that its value is wrong.
    if (command_line_only(entry->option)) {
        problem = quoted(setting.name) + " belongs on the command line only";
        return false;
    }
    if (entry->form.argument == OptionArgument::required)
        return apply(entry->option, setting.value, options, problem);
    if (setting.value != "yes" && setting.value != "no") {
        problem = quoted(setting.name) + " takes yes or no, not " + quoted(setting.value);
        return false;
    }
    // The option is applied when the value asks for what the switch does. "headless = yes" and
    // "title = no" both meet this, the second because its switch is --no-title. "headless = no"
    // and "title = yes" apply nothing and are accepted as they are.
    if ((setting.value == "yes") != negated(entry->form))
        return apply(entry->option, "", options, problem);
    return true;
}

// The choices that must fit together, wherever each came from.
CommandLine checked_together(CommandLine line) {
    const ProgramOptions& options = line.options;
    if (!options.control_group.empty() && options.control_socket_path.empty())
        return mistaken("option '--control-group' needs '--control-socket'");
    if (!options.device.empty() && options.port != 0)
        return mistaken("name a DEVICE or choose --port, not both");
    // Only a label file's rows watch a transmission.
    if (options.labels_path.empty()) {
        if (!options.on_watch.empty()) return mistaken("option '--on-watch' needs '--labels'");
        if (options.tape_on_watch) return mistaken("option '--tape-on-watch' needs '--labels'");
        if (options.record_watched) return mistaken("option '--record-watched' needs '--labels'");
    }
    if (options.record_watched && options.record_command.empty())
        return mistaken("option '--record-watched' needs '--record-command'");
    if (!options.config_path.empty() && options.no_config)
        return mistaken("choose --config or --no-config, not both");
    // Two records in one file would cut each other's lines apart.
    const struct {
        const char* option;
        const std::string& path;
    } files[] = {{"--log", options.log_path},
                 {"--trace", options.trace_path},
                 {"--announce", options.announce_path},
                 {"--events", options.events_path}};
    // Starting j after i compares each pair once, six pairs for the four files. An empty path is
    // an option not given, and two of those must not count as the same file.
    for (std::size_t i = 0; i < std::size(files); ++i)
        for (std::size_t j = i + 1; j < std::size(files); ++j)
            if (!files[i].path.empty() && !files[j].path.empty() &&
                names_same_file(files[i].path, files[j].path))
                return mistaken(std::string(files[i].option) + " and " + files[j].option +
                                " name the same file " + quoted(files[j].path));
    // Last, so a clash found above is reported ahead of one between the MQTT options. Without a
    // mistake the line comes back with its options unchanged.
    return checked_mqtt(line);
}

} // namespace

// The order of the stages decides which mistake is told: first the scan of the arguments, then the
// file's settings one by one, then the options and the operand, then the rules between them. The
// first failure returns at once, so an unknown option is reported even when the file has mistakes
// too.
CommandLine read_command_line(const std::vector<std::string>& arguments,
                              const ConfigurationSettings& file) {
    std::vector<OptionSpec> table;
    for (const OptionEntry& entry : OPTIONS) table.push_back(entry.form);
    const ScannedLine scanned = scan_options(arguments, table);
    if (scanned.problem != ScanProblem::none)
        return mistaken(worded(PROBLEM_WORDING[static_cast<int>(scanned.problem)], scanned.culprit));

    CommandLine line;
    ProgramOptions& options = line.options;
    for (const ConfigurationSetting& setting : file.settings) {
        const std::string place = file.file_name + ":" + std::to_string(setting.line);
        std::string problem;
        if (!apply_setting(setting, options, problem)) return mistaken(problem, place);
        if (!options.device.empty() && options.port != 0)
            return mistaken("name a device or choose a port, not both", place);
    }

    // A device or port on the command line replaces the file's choice of either.
    const bool line_chooses_port =
        std::any_of(scanned.options.begin(), scanned.options.end(), [](const ScannedOption& given) {
            return OPTIONS[given.index].option == Option::port;
        });
    // Both are cleared, not only the one being replaced. With "device = /dev/ttyS4" in the file
    // and --port 2 in the arguments, a device left standing would fail the either-or test in
    // checked_together().
    if (line_chooses_port || !scanned.operands.empty()) {
        options.device.clear();
        options.port = 0;
    }
    // Applied in the order the scanner lists them, over what the file set. A value that comes
    // twice is simply overwritten, so 1 and then 2 for --port leaves 2.
    for (const ScannedOption& given : scanned.options) {
        std::string problem;
        if (!apply(OPTIONS[given.index].option, given.value, options, problem))
            return mistaken(problem);
    }
    // The first operand is the DEVICE, so the second is the one named as extra.
    if (scanned.operands.size() > 1) return mistaken("extra operand " + quoted(scanned.operands[1]));
    if (scanned.operands.size() == 1) {
        std::string problem;
        if (!read_device(scanned.operands[0], options, problem)) return mistaken(problem);
    }
    // `options` refers into `line`, which is moved away here, so it must not be used from this
    // point on. The test below reads the arguments again without the file, and the empty settings
    // keep that inner call from repeating itself. For example, "control-group = radio" in the file
    // with no socket given anywhere is laid on the file, since the arguments alone would pass.
    CommandLine checked = checked_together(std::move(line));
    // Choices that do not fit together, where the command line alone would fit: the file is
    // where to look.
    if (checked.verdict == CommandLineVerdict::mistaken && checked.problem_place.empty() &&
        !file.settings.empty() &&
        read_command_line(arguments, {}).verdict == CommandLineVerdict::accepted)
        checked.problem_place = file.file_name;
    // A mistake that the arguments make by themselves keeps its empty place, even when a file was
    // read.
    return checked;
}

// A raw string: everything up to the closing parenthesis and quote is printed as typed, line
// breaks included, and the text starts right after the opening one so that no blank line comes
// first. The names, ranges and defaults in it are typed by hand, so a change to OPTIONS or to a
// limit in apply() has to be repeated here.
const char* help_text() {
    return R"(Usage: telvyra [OPTION]... [DEVICE]
Control a Telvyra receiver on a serial line from a full-screen text display of at
least 80 x 24.

Without DEVICE or --port the program asks at start for the serial port, COM1 to
COM4. DEVICE names the receiver's line instead: a serial device such as
/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0, or a receiver on
another machine, tcp:HOST:PORT or rfc2217:HOST:PORT.

      --port N           use COMn (N is 1 to 4) without asking
      --list-devices     list the serial devices present and whether you may
                         open them, then exit
      --log FILE         append one CSV line per transmission heard to FILE
      --trace FILE       write every frame both ways, with its time, to FILE
      --announce FILE    write one sentence per event, for speech, to FILE
      --events FILE      write each event and the receiver's state as one JSON
                         object a line to FILE (see telvyra-events(5))
      --control-socket PATH
                         let programs of this user control the receiver
                         through a Unix socket at PATH (JSON lines, see
                         telvyra-events(5))
      --control-group GROUP
                         admit the members of GROUP to the control socket too
      --headless         run without screen and keyboard
      --reply-window MS  wait MS milliseconds for each reply on a network line
                         (default: learnt from the replies' delays)
      --mqtt URL         publish the receiver's state and events to an MQTT
                         broker and take commands from it:
                         mqtt://[USER@]HOST[:PORT][/PREFIX], or mqtts:// for TLS
                         (PREFIX default: telvyra/HOSTNAME/DEVICE-NAME)
      --mqtt-ca FILE     trust the broker's certificate authority in FILE
                         (default: the system's)
      --mqtt-client-id ID  the client id (default: telvyra-HOSTNAME-DEVICE-NAME)
      --mqtt-password-file FILE  the broker password, the first line of FILE, which
                         only you may read (else TELVYRA_MQTT_PASSWORD)
      --mqtt-read-only   publish only; take no commands from the broker
      --mqtt-discovery   announce the receiver to Home Assistant
      --mqtt-forget      remove the receiver from Home Assistant, then exit
      --labels FILE      name what is heard from the CSV label file FILE, read
                         again whenever it changes (see man telvyra)
      --on-transmission CMD
                         run the shell command CMD at the start and at the end
                         of each transmission, with what was heard in its
                         environment (TELVYRA_EVENT, TELVYRA_FREQUENCY_HZ, ...)
      --on-watch CMD     the same for the watched transmissions only
      --record-command CMD
                         run CMD while each transmission lasts (it gets SIGTERM
                         at the end), such as a sound recorder
      --record-watched   --record-command for watched transmissions only
      --tape-on-watch    switch the tape relay on while a watched transmission
                         lasts
      --no-title         start without the title box
      --config FILE      read the configuration from FILE
      --no-config        read no configuration file
      --step KHZ         tune by KHZ kHz with < and > (default 5; a multiple of
                         5 or of 12.5)
      --read-memories FILE
                         read memory channels 00 to 99 into FILE as CSV (- for
                         standard output), then exit; no screen is needed
  -h, --help             show this help and exit
  -V, --version          show the version and exit

COM1 to COM4 are the devices named by TELVYRA_COM1 to TELVYRA_COM4, else
/dev/ttyS0 to /dev/ttyS3. The line runs at 9600 baud, 8 data bits, no parity,
1 stop bit. CTRL-X ends the program; CTRL-L redraws the screen.

The configuration file, $XDG_CONFIG_HOME/telvyra/telvyra.conf (by default
~/.config/telvyra/telvyra.conf), else /etc/telvyra/telvyra.conf, holds one
"name = value" a line: a long option without its dashes (log = heard.csv), a
switch as yes or no (headless = yes, title = no), the DEVICE as device. What
the command line gives wins.

Keys beside those on the screen: < and > (or , and .) tune one step down and
up; H shows the history of transmissions (Tab there: the survey of frequencies
and tones, S sorts it by hits); C shows the memory channels. In a view, the
arrows and Page Up/Down move, Enter tunes to the row, Esc goes back.

Exit status: 0 when ended with CTRL-X (or with every memory channel read), 1 on
a fatal error or a link that failed while reading memories, 2 for a mistake on
the command line or in the configuration file.

Full documentation: man telvyra
)";
}

// TELVYRA_VERSION is joined to its neighbours as adjacent string literals, so it must be a macro
// that expands to a quoted string; a variable or a bare number would not compile.
const char* version_text() {
    return "telvyra (Telvyra Control Software) " TELVYRA_VERSION "\n"
           "Copyright (C) 2026 The Telvyra Control Software developers\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The problem comes without a full stop or line break, as the texts in apply() are written; both
// are a matter of this frame.
std::string mistake_text(const std::string& problem) {
    return "telvyra: " + problem + "\nTry 'telvyra --help' for more information.\n";
}

// The place is either a file name with a line, from a single setting, or the file name alone, from
// the checks across options. The first gives "telvyra.conf:7: unknown name 'lgo'". The hint at
// --help is left out here.
std::string file_mistake_text(const std::string& place, const std::string& problem) {
    return place + ": " + problem + "\n";
}

} // namespace telvyra
