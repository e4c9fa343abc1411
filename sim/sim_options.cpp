// The simulator's options: their table, their reading and the help text.
#include "sim_options.h"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <unistd.h>

#include "model/control_commands.h"
#include "model/text_values.h"

namespace telvyra::sim {

namespace {

// "A:B" -> both halves.
bool split_pair(std::string_view text, std::string_view& first, std::string_view& second) {
    // Splits at the first colon; any later one stays in the second half, where the number parsers
    // refuse it. Both halves are views into the caller's text.
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    first = text.substr(0, colon);
    second = text.substr(colon + 1);
    return true;
}

// "[HOST:]PORT", HOST a name, an IPv4 address or an IPv6 address in brackets; port 0 to 65535.
bool parse_listen(std::string_view text, std::string& host, long& port) {
    // Without a colon the whole text is the port and `host` keeps the value it had.
    std::string_view port_text = text;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("]:");
        // For "[::1]:4000" the bracket is found at 4, so the host is "::1" and the port text
        // starts at 6. A position below 2 means empty brackets.
        if (close == std::string_view::npos || close < 2) return false;
        host = std::string(text.substr(1, close - 1));
        port_text = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // Refuses an empty host, and an IPv6 address without brackets, where the last colon could
        // belong to the address: "::1:4000" is ambiguous.
        if (colon == 0 || text.substr(0, colon).find(':') != std::string_view::npos) return false;
        host = std::string(text.substr(0, colon));
        port_text = text.substr(colon + 1);
    }
    return parse_integer(port_text, 0, 65535, port);
}

// A different run each time, with a seed short enough to type back into --seed.
uint64_t seed_from_clock() {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The process id is mixed in above the low bits so that simulators started at nearly the same
    // moment still get different seeds.
    uint64_t mixed = static_cast<uint64_t>(ticks) ^ (static_cast<uint64_t>(getpid()) << 20);
    return mixed % 1'000'000;
}

} // namespace

// Defaults go in first and the words then overwrite them from left to right, so the last of a
// repeated option wins. Parsing stops at the first bad word with `error` set and the options
// before it already stored. --help does not end the loop, so a bad word after it still fails.
bool parse_options(int argc, char** argv, SimOptions& options, std::string& error) {
    options.model.scenario = Scenario::lively;
    options.model.seed = seed_from_clock();
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        std::string_view value;
        bool has_value = false;
        std::size_t equals = word.find('=');
        // Only long options are split, at the first equals sign: "--link=a=b" gives the value
        // "a=b", and "-h=1" stays whole and ends up as unrecognized.
        if (word.rfind("--", 0) == 0 && equals != std::string_view::npos) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
            has_value = true;
        }
        // Uses the value after the equals sign if there was one, else consumes the next argument
        // by advancing `i`, even when that begins with a dash. It must run before `value` is read,
        // which is why it stands first in each condition below.
        auto take_value = [&]() {
            if (has_value) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return has_value = true;
        };
        // Returns false so that callers can return its result directly. `word` has lost its
        // "=value" part by now, so the message names just the option.
        auto bad = [&](const char* expected) {
            error = std::string(word) + ": expected " + expected;
            return false;
        };
        // For options without a value; even an empty one, as in "--echo=", is refused.
        auto flag = [&](bool& target) {
            if (has_value) return bad("no value");
            target = true;
            return true;
        };

        if (word == "--help" || word == "-h") {
            if (!flag(options.help)) return false;
        } else if (word == "--version" || word == "-V") {
            if (!flag(options.version)) return false;
        } else if (word == "--emulation") {
            if (!flag(options.model.emulation)) return false;
        } else if (word == "--silent") {
            if (!flag(options.model.silent)) return false;
        } else if (word == "--echo") {
            if (!flag(options.line.echo)) return false;
        } else if (word == "--control") {
            if (!flag(options.control)) return false;
        } else if (word == "--link") {
            // An empty path is refused too, whether given as "--link=" or as an empty argument.
            if (!take_value() || value.empty()) return bad("a path");
            options.link_path = std::string(value);
        } else if (word == "--listen") {
            options.listen = true;
            if (!take_value() || !parse_listen(value, options.listen_host, options.listen_port))
                return bad("[HOST:]PORT, PORT 0-65535 (0: any free port)");
        } else if (word == "--trace") {
            options.trace = true;
            // The file is optional: the next word is taken only when it is not an option.
            if (!has_value && i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
            // Left empty when no file was named, with `trace` alone telling that tracing is on.
            options.trace_path = std::string(value);
        } else if (word == "--frequency") {
            // Zero parses as a frequency but is refused here; --memory0 below accepts it, since
            // there 0 means that the channel stays empty.
            if (!take_value() || !parse_frequency(value, options.model.frequency_hz) ||
                options.model.frequency_hz == 0)
                return bad("a frequency in Hz (or MHz with a point)");
        } else if (word == "--memory0") {
            if (!take_value() || !parse_frequency(value, options.model.memory0_hz))
                return bad("a frequency in Hz (or MHz with a point)");
        } else if (word == "--scenario") {
            if (!take_value() || !parse_scenario(value, options.model.scenario))
                return bad(scenario_names());
        } else if (word == "--seed") {
            long seed = 0;
            // Twelve nines is the longest number parse_integer takes. The lower bound of 0 makes
            // the cast to unsigned exact.
            if (!take_value() || !parse_integer(value, 0, 999'999'999'999L, seed))
                return bad("a number");
            options.model.seed = static_cast<uint64_t>(seed);
        } else if (word == "--latency") {
            long ms = 0;
            if (!take_value() || !parse_integer(value, 0, 10000, ms))
                return bad("milliseconds 0-10000");
            // Typed in whole milliseconds, kept in seconds: 250 becomes 0.25.
            options.line.latency_seconds = static_cast<double>(ms) / 1000.0;
        } else if (word == "--refuse-rate") {
            if (!take_value() || !parse_rate(value, options.faults.refuse_rate))
                return bad("a fraction 0-1");
        } else if (word == "--garble-rate") {
            if (!take_value() || !parse_rate(value, options.faults.garble_rate))
                return bad("a fraction 0-1");
        } else if (word == "--late-rate") {
            if (!take_value() || !parse_rate(value, options.faults.late_rate))
                return bad("a fraction 0-1");
        } else if (word == "--outage") {
            std::string_view start, length;
            // "10:5" is split into "10" and "5", a start of 10 s and a length of 5 s; both may
            // have fractions.
            if (!take_value() || !split_pair(value, start, length) ||
                !parse_seconds(start, options.faults.outage_start) ||
                !parse_seconds(length, options.faults.outage_length))
                return bad("START:LENGTH in seconds");
        } else if (word == "--outage-frames") {
            std::string_view start, count;
            // Whole numbers only, as these count frames: "3:2" covers frames 3 and 4.
            if (!take_value() || !split_pair(value, start, count) ||
                !parse_integer(start, 0, 1'000'000'000L, options.faults.outage_frame_start) ||
                !parse_integer(count, 0, 1'000'000'000L, options.faults.outage_frame_count))
                return bad("N:M in frames");
        } else if (word.empty() || word[0] != '-') {
            // The message shows the argument as typed, because `word` may have been cut at an
            // equals sign. An empty argument also lands here, while a lone dash goes to the branch
            // below.
            error = "extra operand '" + std::string(argv[i]) + "'";
            return false;
        } else {
            error = "unrecognized option '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    return true;
}

void print_help() {
    // The whole text is one printf format, so a literal percent sign in it must be doubled, as in
    // "5%%". The control commands come in through the final %s, so percent signs in them need no
    // doubling.
    std::printf(
        "Usage: telvyra-sim [OPTION]...\n"
        "A simulated Telvyra receiver on a pseudo-terminal, for trying the Telvyra Control\n"
        "Software without hardware. The first line on standard output is the path of the\n"
        "terminal to give the program (telvyra PATH).\n"
        "\n"
        "Line and receiver:\n"
        "  --link PATH          also make PATH a symbolic link to the terminal (removed at exit)\n"
        "  --listen [HOST:]PORT also serve the line on a raw TCP port, one client at a time\n"
        "                       (HOST 127.0.0.1 unless given; PORT 0 picks a free one); the\n"
        "                       second line on standard output is its name, tcp:HOST:PORT\n"
        "  --emulation          start in ZR418 emulation mode (identity 418)\n"
        "  --silent             never answer\n"
        "  --frequency HZ       start frequency (default 146520000; 146.52 means MHz)\n"
        "  --memory0 HZ         program memory channel 0 (default: empty)\n"
        "  --scenario NAME      band activity: quiet, lively (default), busy or scan\n"
        "  --seed N             repeat the same band activity and faults\n"
        "  --echo               echo every frame before the reply, as a shared CI-V bus does\n"
        "  --latency MS         wait MS milliseconds before each reply\n"
        "\n"
        "Faults (F is a fraction such as 0.05 or 5%%):\n"
        "  --refuse-rate F      refuse that share of commands with FA\n"
        "  --garble-rate F      damage that share of replies (a wrong byte, a nibble above 9,\n"
        "                       a lost byte, a stray FE or FD, or noise before the frame)\n"
        "  --late-rate F        send that share of replies 0.3 s late\n"
        "  --outage START:LEN   answer nothing from START s after start for LEN s\n"
        "  --outage-frames N:M  answer nothing to frames N to N+M-1 (counted from 0)\n"
        "\n"
        "Watching and control:\n"
        "  --trace [FILE]       log every frame both ways with its time, to standard error\n"
        "                       or FILE (--trace=FILE when FILE starts with a dash)\n"
        "  --control            standard input is the control channel even when it is not\n"
        "                       a terminal; its end ends the simulator\n"
        "  -h, --help           this text\n"
        "  -V, --version        the version\n"
        "\n"
        "When standard input and output are a terminal, control commands are read from it\n"
        "while the simulator runs in the foreground; Ctrl-D ends it. Otherwise standard input\n"
        "is ignored unless --control is given. SIGTERM, SIGINT and SIGHUP end it cleanly.\n"
        "\n"
        "%s",
        control_help());
}

} // namespace telvyra::sim
