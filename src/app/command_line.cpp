// The options of telvyra in one table, what each one sets, and the texts the command line
// prints. Scanning itself is the platform's (getopt_long).
#include "app/command_line.h"

#include <algorithm>
#include <charconv>

#include "host/option_scanner.h"
#include "line/device_name.h"

namespace telvyra {

namespace {

enum class Option {
    help,
    version,
    list_devices,
    port,
    log,
    trace,
    announce,
    headless,
    reply_window,
    labels,
    on_transmission,
    on_watch,
    record_command,
    record_watched,
    tape_on_watch,
};

struct OptionEntry {
    Option option;
    OptionSpec form;
};

constexpr OptionEntry OPTIONS[] = {
    {Option::help, {"help", 'h', OptionArgument::None}},
    {Option::version, {"version", 'V', OptionArgument::None}},
    {Option::list_devices, {"list-devices", 0, OptionArgument::None}},
    {Option::port, {"port", 0, OptionArgument::Required}},
    {Option::log, {"log", 0, OptionArgument::Required}},
    {Option::trace, {"trace", 0, OptionArgument::Required}},
    {Option::announce, {"announce", 0, OptionArgument::Required}},
    {Option::headless, {"headless", 0, OptionArgument::None}},
    {Option::reply_window, {"reply-window", 0, OptionArgument::Required}},
    {Option::labels, {"labels", 0, OptionArgument::Required}},
    {Option::on_transmission, {"on-transmission", 0, OptionArgument::Required}},
    {Option::on_watch, {"on-watch", 0, OptionArgument::Required}},
    {Option::record_command, {"record-command", 0, OptionArgument::Required}},
    {Option::record_watched, {"record-watched", 0, OptionArgument::None}},
    {Option::tape_on_watch, {"tape-on-watch", 0, OptionArgument::None}},
};

constexpr const char* PROBLEM_WORDING[] = {
    "",                                  // ScanProblem::None
    "unrecognized option '%'",           // ScanProblem::UnknownOption
    "option '%' is ambiguous",           // ScanProblem::AmbiguousOption
    "option '%' requires an argument",   // ScanProblem::MissingArgument
    "option '%' doesn't allow an argument", // ScanProblem::UnexpectedArgument
};

std::string worded(const char* wording, const std::string& culprit) {
    std::string text = wording;
    text.replace(text.find('%'), 1, culprit);
    return text;
}

// A whole number from first to last, nothing else in the text.
bool read_number(const std::string& text, int first, int last, int& number) {
    const char* end = text.data() + text.size();
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < first || value > last) return false;
    number = value;
    return true;
}

std::string quoted(const std::string& value) {
    return "'" + value + "'";
}

// Sets what one option means; false with the problem named when its value is wrong.
bool apply(Option option, const std::string& value, ProgramOptions& options,
           std::string& problem) {
    auto path = [&](std::string& target, const char* name) {
        if (value.empty()) {
            problem = std::string("option '--") + name + "' needs a file name";
            return false;
        }
        target = value;
        return true;
    };
    auto command = [&](std::string& target, const char* name) {
        if (value.find_first_not_of(" \t") == std::string::npos) {
            problem = std::string("option '--") + name + "' needs a command";
            return false;
        }
        target = value;
        return true;
    };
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
    case Option::headless:
        options.headless = true;
        return true;
    case Option::reply_window:
        if (!read_number(value, 1, REPLY_WINDOW_MAX_MS, options.reply_window_ms)) {
            problem = "invalid reply window " + quoted(value) + " (milliseconds, 1 to " +
                      std::to_string(REPLY_WINDOW_MAX_MS) + ")";
            return false;
        }
        return true;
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
    }
    return true;
}

CommandLine mistaken(std::string problem) {
    CommandLine line;
    line.verdict = CommandLineVerdict::mistaken;
    line.problem = std::move(problem);
    return line;
}

} // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments) {
    std::vector<OptionSpec> table;
    for (const OptionEntry& entry : OPTIONS) table.push_back(entry.form);
    const ScannedLine scanned = scan_options(arguments, table);
    if (scanned.problem != ScanProblem::None)
        return mistaken(worded(PROBLEM_WORDING[static_cast<int>(scanned.problem)], scanned.culprit));

    CommandLine line;
    ProgramOptions& options = line.options;
    for (const ScannedOption& given : scanned.options) {
        std::string problem;
        if (!apply(OPTIONS[given.index].option, given.value, options, problem))
            return mistaken(problem);
    }
    if (scanned.operands.size() > 1) return mistaken("extra operand " + quoted(scanned.operands[1]));
    if (scanned.operands.size() == 1) {
        if (scanned.operands[0].empty()) return mistaken("the DEVICE named is empty");
        DeviceName parsed;
        const DeviceNameError error = parse_device_name(scanned.operands[0], parsed);
        if (error != DeviceNameError::None)
            return mistaken("invalid DEVICE " + quoted(scanned.operands[0]) + ": " +
                            device_name_error_text(error));
        options.device = scanned.operands[0];
    }
    if (!options.device.empty() && options.port != 0)
        return mistaken("name a DEVICE or choose --port, not both");
    // Only a label file's rows watch a transmission.
    if (options.labels_path.empty()) {
        if (!options.on_watch.empty()) return mistaken("option '--on-watch' needs --labels");
        if (options.tape_on_watch) return mistaken("option '--tape-on-watch' needs --labels");
        if (options.record_watched) return mistaken("option '--record-watched' needs --labels");
    }
    if (options.record_watched && options.record_command.empty())
        return mistaken("option '--record-watched' needs --record-command");
    return line;
}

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
      --headless         run without screen and keyboard
      --reply-window MS  wait MS milliseconds for each reply on a network line
                         (default: 200 plus the measured round trip)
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
  -h, --help             show this help and exit
  -V, --version          show the version and exit

COM1 to COM4 are the devices named by TELVYRA_COM1 to TELVYRA_COM4, else
/dev/ttyS0 to /dev/ttyS3. The line runs at 9600 baud, 8 data bits, no parity,
1 stop bit. CTRL-X ends the program.

Exit status: 0 when ended with CTRL-X, 1 on a fatal error, 2 for a mistake on
the command line.

Full documentation: man telvyra
)";
}

const char* version_text() {
    return "Telvyra Control Software " TELVYRA_VERSION "\n"
           "Copyright (c) 2026 The Telvyra Control Software developers\n"
           "MIT licence: you may use, copy, change and pass it on; there is NO WARRANTY.\n";
}

std::string mistake_text(const std::string& problem) {
    return "telvyra: " + problem + "\nTry 'telvyra --help' for more information.\n";
}

} // namespace telvyra
