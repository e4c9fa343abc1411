// The words of the simulator's control channel, and what each does to the receiver, its band and
// its line.
#include "model/control_commands.h"

#include <cstdio>
#include <vector>

#include "model/text_values.h"

namespace telvyra::sim {

namespace {

using Words = std::vector<std::string_view>;

// Turns a line of text into a change to the simulated receiver, its band or its line, or into a
// report on them. run_control_command splits the line, brings the model up to the present and
// compares the first word with one command name after another; commands with more to check go to
// the set_ helpers. The outcome travels back as a ControlReply: a success flag, a text, and a flag
// that quit and exit set to end the simulator. The words are views into the caller's line, so that
// text must stay in place until the command is done.
Words split(std::string_view line) {
    Words words;
    std::size_t at = 0;
    while (at < line.size()) {
        // A carriage return counts as a blank, so a line that ends in CR LF does not leave one
        // stuck to its last word.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        // After trailing blanks at and end are equal. Without this test an empty word would be
        // stored, and the caller looks at the first character of the first word.
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

ControlReply failure(std::string text) {
    return {false, std::move(text), false};
}
ControlReply done() {
    return {};
}

// DTMF keys as the digit query reports them.
bool dtmf_code_of(char key, uint8_t& code) {
    // Letters count in either case, so both C and c give 12. For any other character code is left
    // as it was.
    if (key >= '0' && key <= '9')
        code = static_cast<uint8_t>(key - '0');
    else if (key >= 'A' && key <= 'D')
        code = static_cast<uint8_t>(10 + key - 'A');
    else if (key >= 'a' && key <= 'd')
        code = static_cast<uint8_t>(10 + key - 'a');
    else if (key == '*')
        code = 14;
    else if (key == '#')
        code = 15;
    else
        return false;
    return true;
}

// "auto", "off" or a value that `parse` accepts.
template <typename Parse> bool parse_forced(std::string_view word, Force& force, Parse parse) {
    // The fixed words are tried first, so parse sees neither of them. It reports whether the word
    // is valid and stores the value itself through what it captured; on failure force keeps its
    // value.
    if (word == "auto")
        force = Force::automatic;
    else if (word == "off")
        force = Force::off;
    else if (parse(word))
        force = Force::on;
    else
        return false;
    return true;
}

ControlReply set_ltr(ReceiverModel& model, const Words& words) {
    // A single argument can only be off or auto. The parser passed here accepts nothing, so "ltr
    // 5" fails instead of being taken for a value.
    if (words.size() == 2) {
        Force force = Force::automatic;
        if (!parse_forced(words[1], force, [](std::string_view) { return false; }))
            return failure("ltr: expected AREA GOTO HOME ID FREE, off or auto");
        model.force_ltr(force);
        return done();
    }
    long area, go_to, home, id, free;
    // The word count is tested first, which makes the indexes valid, and the five numbers are used
    // only when every parse has succeeded. The limits are wider than what the band itself produces
    // (area 0 to 1, id 1 to 254), so unusual data can be forced as well.
    if (words.size() != 6 || !parse_integer(words[1], 0, 9, area) ||
        !parse_integer(words[2], 0, 99, go_to) || !parse_integer(words[3], 0, 99, home) ||
        !parse_integer(words[4], 0, 999, id) || !parse_integer(words[5], 0, 99, free))
        return failure("ltr: expected AREA(0-9) GOTO(0-99) HOME(0-99) ID(0-999) FREE(0-99)");
    // The values go into LtrData by position, so this order has to match the order of its fields.
    model.force_ltr(Force::on,
                    {static_cast<int>(area), static_cast<int>(go_to), static_cast<int>(home),
                     static_cast<int>(id), static_cast<int>(free)});
    return done();
}

ControlReply set_memory(ReceiverModel& model, const Words& words) {
    long channel = 0;
    if (words.size() < 3 || words.size() > 4 || !parse_integer(words[1], 0, 99, channel))
        return failure("memory: expected CHANNEL(0-99) HZ|empty [am|nfm|wfm]");
    // A fresh MemoryChannel has frequency 0, which marks an empty channel, so "memory 5 empty"
    // needs nothing more.
    MemoryChannel contents;
    if (words[2] != "empty") {
        contents.mode = MODE_NFM;
        // Zero is refused as a frequency because it would store an empty channel; the word empty
        // is the way to ask for that. The mode set above holds when none is given.
        if (!parse_frequency(words[2], contents.frequency_hz) || contents.frequency_hz == 0)
            return failure("memory: bad frequency");
        if (words.size() == 4 && !parse_mode(words[3], contents.mode))
            return failure("memory: mode is am, nfm or wfm");
    }
    // Reached only with complete contents, so a command that fails leaves the channel as it was.
    model.set_memory(static_cast<int>(channel), contents);
    return done();
}

ControlReply set_rate(double& rate, const Words& words) {
    // The rate is a reference into the peer's fault options, so a parsed value is in force at
    // once, with no further step in the caller. The message takes its name from the first word
    // because three commands share this helper.
    if (words.size() != 2 || !parse_rate(words[1], rate))
        return failure(std::string(words[0]) + ": expected a fraction from 0 to 1");
    return done();
}

ControlReply set_switch(const Words& words, bool& on) {
    // Stores the result through the reference and leaves it to the caller to act on it; most
    // callers pass a local variable and check the reply first.
    if (words.size() != 2 || !parse_switch(words[1], on))
        return failure(std::string(words[0]) + ": expected on or off");
    return done();
}

} // namespace

ControlReply run_control_command(Peer& peer, std::string_view line, double now) {
    Words words = split(line);
    // Blank lines and lines that begin with a hash count as done, so a script of commands can
    // contain both.
    if (words.empty() || words[0][0] == '#') return done();
    ReceiverModel& model = peer.model();
    // Comes before any command is looked at, so that changes and the status report start from the
    // state at this moment and not from the last time the model ran.
    model.advance(now);
    std::string_view name = words[0];
    // Empty when there is no argument; one_arg tells that case, and the case of too many, from a
    // proper single argument.
    std::string_view arg = words.size() > 1 ? words[1] : std::string_view();
    bool one_arg = words.size() == 2;
    bool on = false;

    if (name == "help") return {true, control_help(), false};
    // With extra words, status, quit and exit match nothing further down and are answered as
    // unknown commands.
    if (name == "status" && words.size() == 1) return {true, describe_state(peer), false};
    if ((name == "quit" || name == "exit") && words.size() == 1) return {true, "", true};

    if (name == "squelch" && one_arg) {
        // The three words force the squelch, while a number turns the knob. set_knobs takes both
        // knobs together, so the other one is handed back unchanged: "squelch 30" passes the
        // present volume and 30. The volume command does the same the other way round.
        long level = 0;
        if (arg == "open")
            model.force_squelch(Force::on);
        else if (arg == "closed")
            model.force_squelch(Force::off);
        else if (arg == "auto")
            model.force_squelch(Force::automatic);
        else if (parse_integer(arg, 0, 99, level))
            model.set_knobs(model.knob_volume(), static_cast<int>(level));
        else
            return failure("squelch: expected open, closed, auto or a knob level 0-99");
        return done();
    }
    if (name == "volume") {
        long level = 0;
        if (!one_arg || !parse_integer(arg, 0, 99, level))
            return failure("volume: expected a knob level 0-99");
        model.set_knobs(static_cast<int>(level), model.knob_squelch());
        return done();
    }
    if (name == "remote") {
        // The model is changed only if the word was on or off; otherwise the failure goes back as
        // it is. The scan, emulation and silent commands follow the same pattern.
        ControlReply reply = set_switch(words, on);
        if (reply.ok) model.set_remote(on);
        return reply;
    }
    if (name == "frequency") {
        uint64_t hz = 0;
        if (!one_arg || !parse_frequency(arg, hz)) return failure("frequency: expected HZ or MHz");
        model.set_frequency(hz);
        return done();
    }
    if (name == "mode") {
        uint8_t mode = 0;
        if (!one_arg || !parse_mode(arg, mode)) return failure("mode: expected am, nfm or wfm");
        model.set_mode(mode);
        return done();
    }
    if (name == "signal") {
        long level = 0;
        // Auto is passed as -1, which cannot clash with a forced level because those run from 0 to
        // 199. "signal 95" stands for -95 dBm.
        if (one_arg && arg == "auto")
            model.force_signal(-1);
        else if (one_arg && parse_integer(arg, 0, 199, level))
            model.force_signal(static_cast<int>(level));
        else
            return failure("signal: expected dBm without the minus sign (0-199) or auto");
        return done();
    }
    if (name == "ctcss") {
        Force force = Force::automatic;
        int tenths = 0;
        // The lambda writes tenths only when the word is neither off nor auto, so those two pass
        // on 0. One tenth of a hertz is the unit: 67.0 Hz is 670.
        if (!one_arg ||
            !parse_forced(arg, force, [&](std::string_view w) { return parse_ctcss(w, tenths); }))
            return failure("ctcss: expected a tone such as 67.0, off or auto");
        model.force_ctcss(force, tenths);
        return done();
    }
    if (name == "dcs") {
        Force force = Force::automatic;
        int code = 0;
        // Works like ctcss, with the code's three octal digits kept as a decimal number, so 023 is
        // 23.
        if (!one_arg ||
            !parse_forced(arg, force, [&](std::string_view w) { return parse_dcs(w, code); }))
            return failure("dcs: expected a code such as 023, off or auto");
        model.force_dcs(force, code);
        return done();
    }
    if (name == "ltr") return set_ltr(model, words);
    if (name == "dtmf") {
        if (!one_arg) return failure("dtmf: expected digits 0-9, A-D, * and #");
        // All keys are converted before the first is queued, so "12x" fails as a whole and does
        // not leave 1 and 2 waiting.
        std::vector<uint8_t> codes;
        for (char key : arg) {
            uint8_t code = 0;
            if (!dtmf_code_of(key, code)) return failure("dtmf: expected digits 0-9, A-D, * and #");
            codes.push_back(code);
        }
        for (uint8_t code : codes)
            model.queue_dtmf(code);
        return done();
    }
    if (name == "scan") {
        ControlReply reply = set_switch(words, on);
        if (reply.ok) model.set_scanning(on);
        return reply;
    }
    if (name == "decoder") {
        if (one_arg && arg == "dcs")
            model.set_decoder(Decoder::dcs);
        else if (one_arg && arg == "ltr")
            model.set_decoder(Decoder::ltr);
        else
            return failure("decoder: expected dcs or ltr");
        return done();
    }
    if (name == "memory") return set_memory(model, words);
    if (name == "emulation") {
        ControlReply reply = set_switch(words, on);
        if (reply.ok) model.set_emulation(on);
        return reply;
    }
    if (name == "silent") {
        ControlReply reply = set_switch(words, on);
        if (reply.ok) model.set_silent(on);
        return reply;
    }
    // Writes straight into the line's options, so there is no separate step that applies the
    // value.
    if (name == "echo") return set_switch(words, peer.line().echo);
    if (name == "latency") {
        long ms = 0;
        if (!one_arg || !parse_integer(arg, 0, 10000, ms))
            return failure("latency: expected milliseconds 0-10000");
        // The line keeps its delay in seconds: 250 ms is stored as 0.25.
        peer.line().latency_seconds = static_cast<double>(ms) / 1000.0;
        return done();
    }
    // A reference to the peer's own options, not a copy; the assignments below rely on that to
    // take effect.
    FaultOptions& faults = peer.faults().options();
    if (name == "refuse-rate") return set_rate(faults.refuse_rate, words);
    if (name == "garble-rate") return set_rate(faults.garble_rate, words);
    if (name == "late-rate") return set_rate(faults.late_rate, words);
    if (name == "outage") {
        double length = 0;
        // An outage has two start fields, and off resets both, so that neither is left set.
        if (one_arg && arg == "off") {
            faults.outage_start = -1;
            faults.outage_frame_start = -1;
        } else if (one_arg && parse_seconds(arg, length)) {
            // The start is the time handed in by the caller, the same one the model was advanced
            // to: "outage 5" at 120 s stores start 120 and length 5. The length was parsed into a
            // local first, so a bad number leaves a running outage alone.
            faults.outage_start = now;
            faults.outage_length = length;
        } else {
            return failure("outage: expected SECONDS (from now) or off");
        }
        return done();
    }
    if (name == "scenario") {
        Scenario scenario = Scenario::quiet;
        if (!one_arg || !parse_scenario(arg, scenario))
            return failure(std::string("scenario: expected ") + scenario_names());
        model.set_scenario(scenario);
        return done();
    }
    // Quotes the whole line, not just its first word, because a known name with the wrong number
    // of words can end up here too.
    return failure("unknown command: " + std::string(line) + " (try help)");
}

std::string describe_state(const Peer& peer) {
    const ReceiverModel& model = peer.model();
    const FaultOptions& faults = peer.faults_options();
    const PeerCounts& counts = peer.counts();
    LtrData ltr;
    // Fills ltr and says whether it holds decoded data; the extra line at the end is printed only
    // in that case.
    bool ltr_on = model.ltr_decoded(ltr);
    char text[1024];
    // The arguments must match the format in order and type, so a new field has to be added in
    // both places. Text beyond the buffer is cut off, not written past its end. The strings behind
    // the c_str() calls are temporaries, which last until this call is finished.
    std::snprintf(
        text, sizeof text,
        "identity: %s\n"
        "frequency: %s %s\n"
        "volume: %d, squelch: %d (%s; knobs %d and %d)\n"
        "speaker: %s, tape relay: %s, decoder: %s, scan: %s (channel %d), stored: %d\n"
        "squelch: %s, signal: -%d dBm, modulation: %s\n"
        "ctcss: %s, dcs: %s, ltr: %s, dtmf waiting: %zu\n"
        "scenario: %s (seed %llu), silent: %s, echo: %s, latency: %.0f ms\n"
        "faults: refuse %.3f, garble %.3f, late %.3f\n"
        "frames: %ld, answered %ld, refused %ld, garbled %ld, late %ld, lost %ld\n",
        model.emulation() ? "418 (ZR418 emulation)" : "TLV (native)",
        frequency_text(model.frequency_hz()).c_str(), mode_name(model.mode()), model.volume(),
        model.squelch(), model.remote() ? "remote" : "local", model.knob_volume(),
        model.knob_squelch(), model.speaker() ? "on" : "off", model.tape_relay() ? "on" : "off",
        model.decoder() == Decoder::dcs ? "DCS" : "LTR", model.scanning() ? "on" : "off",
        model.scan_channel(), model.store_count(), model.squelch_open() ? "open" : "closed",
        model.signal_level(), model.modulation_present() ? "present" : "none",
        model.ctcss_tenths() != 0 ? ctcss_text(model.ctcss_tenths()).c_str() : "-",
        model.dcs_code() != 0 ? dcs_text(model.dcs_code()).c_str() : "-", ltr_on ? "decoded" : "-",
        model.dtmf_waiting(), scenario_name(model.scenario()),
        static_cast<unsigned long long>(model.seed()), model.silent() ? "on" : "off",
        peer.line().echo ? "on" : "off", peer.line().latency_seconds * 1000.0, faults.refuse_rate,
        faults.garble_rate, faults.late_rate, counts.frames, counts.answered, counts.refused,
        counts.garbled, counts.late, counts.lost);
    // Copied out now because the buffer is used again for the LTR line.
    std::string state = text;
    if (ltr_on) {
        // The fields are padded with zeros to a fixed width: go_to 5 prints as 05 and id 42 as
        // 042.
        std::snprintf(text, sizeof text, "ltr: area %d, goto %02d, home %02d, id %03d, free %02d\n",
                      ltr.area, ltr.go_to, ltr.home, ltr.id, ltr.free);
        state += text;
    }
    return state;
}

// The list is kept by hand, apart from the comparisons in run_control_command, so a new or changed
// command has to be entered here as well. The text is a string literal: it lasts for the whole run
// and the caller must not free it.
const char* control_help() {
    return "Control commands (one a line on standard input):\n"
           "  status                      print the receiver's state\n"
           "  squelch open|closed|auto    force the squelch, or leave it to the band\n"
           "  squelch N, volume N         turn the receiver's own knobs (0-99)\n"
           "  remote on|off               volume and squelch under remote or local control\n"
           "  frequency HZ|MHz            tune (146520000 or 146.52)\n"
           "  mode am|nfm|wfm             modulation\n"
           "  signal N|auto               force the signal strength to -N dBm (0-199)\n"
           "  ctcss 67.0|off|auto         force the decoded CTCSS tone\n"
           "  dcs 023|off|auto            force the decoded DCS code\n"
           "  ltr A G H ID F|off|auto     force the decoded LTR data (area goto home id free)\n"
           "  dtmf DIGITS                 queue DTMF digits (0-9, A-D, *, #)\n"
           "  scan on|off                 scan the memory channels\n"
           "  decoder dcs|ltr             select the data decoder\n"
           "  memory CH HZ|empty [MODE]   program a memory channel (0-99)\n"
           "  emulation on|off            ZR418 emulation or native mode\n"
           "  silent on|off               stop or resume answering\n"
           "  echo on|off                 echo every frame as a shared bus does\n"
           "  latency MS                  delay before each reply\n"
           "  refuse-rate F, garble-rate F, late-rate F\n"
           "                              fraction of commands refused, replies garbled or late\n"
           "  outage SECONDS|off          stop answering from now for SECONDS\n"
           "  scenario NAME               band activity: quiet, lively, busy or scan\n"
           "  quit                        end the simulator\n";
}

} // namespace telvyra::sim
