// The simulated receiver's state, its answer to each command and its view of the band over time.
#include "model/receiver_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/bcd.h"

namespace telvyra::sim {

namespace {

using bus::ACK;
using bus::END_OF_FRAME;
using bus::PREAMBLE;
using bus::REFUSAL;
using bus::SWITCH_GUARD;
using bus::VENDOR;
// Infinity drops out of every std::min in advance(), and its negative as the last activity makes
// any hang time count as over.
constexpr double NEVER = std::numeric_limits<double>::infinity();

// The scanner looks at 25 channels a second and stays 2 s after a transmission ends, so that
// an answer on the same channel is heard.
constexpr double SCAN_STEP = 0.04;
constexpr double SCAN_HANG = 2.0;

// Decoders need a moment of signal before they report.
constexpr double CTCSS_DECODE_TIME = 0.25;
constexpr double DCS_DECODE_TIME = 0.3;
constexpr double LTR_DECODE_TIME = 0.2;

constexpr std::size_t DTMF_QUEUE_LIMIT = 16;
constexpr uint8_t DTMF_NONE = 0x99;

// Squelch knob 0..99 against the signal in dBm without its sign: at 0 the noise floor
// (around -126 dBm) opens it, at 25 a station must beat -112 dBm, at 99 about -61 dBm.
int squelch_threshold(int setting) {
    // Levels are dBm without the sign, so a smaller number is a stronger signal. Adding 5 rounds
    // to the nearest: setting 10 gives 130 - 75 / 10 = 123, just out of reach of the noise at 124
    // to 128.
    return 130 - (setting * 7 + 5) / 10;
}

int noise_level(double now) {
    // The noise is a hash of the quarter second, not a draw from a stream, so squelch and signal
    // readings at the same moment agree however often they are asked for. The max() keeps a
    // negative time out of the unsigned cast.
    return 124 + static_cast<int>(mix(0x4E015E, static_cast<uint64_t>(std::max(0.0, now) * 4)) % 5);
}

const std::vector<uint8_t> ACK_BODY = {ACK};
const std::vector<uint8_t> REFUSAL_BODY = {REFUSAL};

} // namespace

ReceiverModel::ReceiverModel(const ModelOptions& options)
    : seed_(options.seed), emulation_(options.emulation), silent_(options.silent),
      frequency_hz_(options.frequency_hz), mode_(options.mode),
      band_(options.scenario, options.seed) {
    for (int channel = 0; channel < MEMORY_CHANNELS; ++channel)
        memory_[channel] = preset_memory_channel(channel);
    // Must follow the preset loop, which would otherwise overwrite channel 0.
    if (options.memory0_hz != 0) memory_[0] = {options.memory0_hz, options.mode};
    if (options.scenario == Scenario::scan) set_scanning(true);
}

void ReceiverModel::set_scenario(Scenario scenario) {
    band_.set_scenario(scenario, now_);
    if (scenario == Scenario::scan) set_scanning(true);
}

void ReceiverModel::set_remote(bool on) {
    // Only the change from local to remote copies the knobs, so levels do not jump at the
    // handover; a repeated "on" keeps levels set remotely since.
    if (on && !remote_) {
        remote_volume_ = knob_volume_;
        remote_squelch_ = knob_squelch_;
    }
    remote_ = on;
}

void ReceiverModel::set_knobs(int volume, int squelch) {
    knob_volume_ = volume;
    knob_squelch_ = squelch;
}

void ReceiverModel::set_scanning(bool on) {
    // Only a real start resets the timing; repeating "on" during a scan neither delays the next
    // step nor cuts short a hang. With no activity yet, the first step may leave a quiet channel
    // at once.
    if (on && !scanning_) {
        scan_next_step_ = now_ + SCAN_STEP;
        scan_last_activity_ = -NEVER;
    }
    scanning_ = on;
}

void ReceiverModel::force_ctcss(Force force, int tenths) {
    ctcss_force_ = force;
    ctcss_forced_ = tenths;
}

void ReceiverModel::force_dcs(Force force, int code) {
    dcs_force_ = force;
    dcs_forced_ = code;
}

void ReceiverModel::force_ltr(Force force, const LtrData& data) {
    ltr_force_ = force;
    ltr_forced_ = data;
}

void ReceiverModel::queue_dtmf(uint8_t code) {
    // A full queue keeps the older digits and drops the new one; the overrun flag stays set until
    // a status reply has reported it.
    if (dtmf_queue_.size() >= DTMF_QUEUE_LIMIT) {
        dtmf_overrun_ = true;
        return;
    }
    dtmf_queue_.push_back(code);
}

// ---- what the receiver hears ----

const Transmission* ReceiverModel::heard() const {
    const Transmission* strongest = nullptr;
    // Frequencies must match exactly. The lower level wins because it is the stronger signal, and
    // on a tie the earlier entry stays.
    for (const Transmission& transmission : band_.on_air())
        if (transmission.frequency_hz == frequency_hz_ && transmission.start <= now_ &&
            (strongest == nullptr || transmission.level < strongest->level))
            strongest = &transmission;
    return strongest;
}

bool ReceiverModel::squelch_open() const {
    if (squelch_force_ != Force::automatic) return squelch_force_ == Force::on;
    const Transmission* transmission = heard();
    // With no station on the frequency the noise itself is compared, so a low enough squelch
    // setting opens on an empty channel.
    int level = transmission != nullptr ? Band::level_at(*transmission, now_) : noise_level(now_);
    return level <= squelch_threshold(squelch());
}

int ReceiverModel::signal_level() const {
    if (signal_force_ >= 0) return signal_force_;
    const Transmission* transmission = heard();
    return transmission != nullptr ? Band::level_at(*transmission, now_) : noise_level(now_);
}

bool ReceiverModel::modulation_present() const {
    const Transmission* transmission = heard();
    return transmission != nullptr && Band::modulated_at(*transmission, now_);
}

int ReceiverModel::ctcss_tenths() const {
    if (ctcss_force_ != Force::automatic) return ctcss_force_ == Force::on ? ctcss_forced_ : 0;
    const Transmission* transmission = heard();
    // A tone needs an open squelch and 0.25 s of signal: a transmission starting at 10.0 reports
    // nothing before 10.25. A forced tone, handled above, skips both conditions.
    if (transmission == nullptr || !squelch_open()) return 0;
    return now_ >= transmission->start + CTCSS_DECODE_TIME ? transmission->ctcss_tenths : 0;
}

int ReceiverModel::dcs_code() const {
    if (dcs_force_ != Force::automatic) return dcs_force_ == Force::on ? dcs_forced_ : 0;
    const Transmission* transmission = heard();
    // Unlike CTCSS, which is decoded whichever decoder is chosen, DCS and LTR each need their own
    // decoder selected.
    if (decoder_ != Decoder::dcs || transmission == nullptr || !squelch_open()) return 0;
    return now_ >= transmission->start + DCS_DECODE_TIME ? transmission->dcs_code : 0;
}

bool ReceiverModel::ltr_decoded(LtrData& data) const {
    if (ltr_force_ != Force::automatic) {
        // The data is filled in even when the force is off, so callers may use it only after a
        // true result.
        data = ltr_forced_;
        return ltr_force_ == Force::on;
    }
    const Transmission* transmission = heard();
    if (decoder_ != Decoder::ltr || transmission == nullptr || !transmission->has_ltr ||
        !squelch_open() || now_ < transmission->start + LTR_DECODE_TIME)
        return false;
    data = transmission->ltr;
    return true;
}

std::vector<uint8_t> ReceiverModel::status_bytes() const {
    LtrData ltr;
    // One status bit serves both data decoders and follows whichever is selected.
    bool data_decoded = decoder_ == Decoder::dcs ? dcs_code() != 0 : ltr_decoded(ltr);
    uint8_t byte1 = static_cast<uint8_t>(
        (remote_ && !emulation_ ? 0x01 : 0) | (!dtmf_queue_.empty() ? 0x02 : 0) |
        (dtmf_overrun_ ? 0x04 : 0) | (squelch_open() ? 0x10 : 0) |
        (ctcss_tenths() != 0 ? 0x20 : 0) | (data_decoded ? 0x40 : 0));
    uint8_t byte2 = static_cast<uint8_t>((tape_relay_ ? 0x01 : 0) | (speaker_ ? 0x02 : 0) |
                                         (modulation_present() ? 0x10 : 0) |
                                         (scanning_ && !emulation_ ? 0x40 : 0));
    uint8_t byte3 =
        static_cast<uint8_t>((frequency_received_ ? 0x01 : 0) | (mode_received_ ? 0x02 : 0));
    // Emulation shortens the status to three bytes, besides hiding the remote and scanning bits
    // above.
    if (emulation_) return {byte1, byte2, byte3};
    return {byte1, byte2, byte3, static_cast<uint8_t>(decoder_ == Decoder::ltr ? 0x01 : 0x00)};
}

// ---- time ----

Tuning ReceiverModel::tuning() const {
    return {scanning_, frequency_hz_, mode_, decoder_ == Decoder::ltr, memory_};
}

// Looks only at the first unsent digit of each transmission, so the digits must be in time order.
double ReceiverModel::next_dtmf_time() const {
    double next = NEVER;
    for (const Transmission& transmission : band_.on_air())
        if (transmission.dtmf_sent < transmission.dtmf.size())
            next = std::min(next, transmission.dtmf[transmission.dtmf_sent].time);
    return next;
}

void ReceiverModel::deliver_dtmf(double up_to) {
    // Only the station being heard through an open squelch can add digits to the queue.
    const Transmission* listened = squelch_open() ? heard() : nullptr;
    for (Transmission& transmission : band_.on_air()) {
        while (transmission.dtmf_sent < transmission.dtmf.size() &&
               transmission.dtmf[transmission.dtmf_sent].time <= up_to) {
            if (&transmission == listened)
                queue_dtmf(transmission.dtmf[transmission.dtmf_sent].code);
            // Digits nobody heard are marked as sent too. Otherwise next_dtmf_time() would keep
            // returning a time in the past and the loop in advance() would never get beyond it.
            ++transmission.dtmf_sent;
        }
    }
}

void ReceiverModel::step_scanner() {
    // The next step is set before any early return; left in the past, it would keep advance() from
    // moving on.
    scan_next_step_ = now_ + SCAN_STEP;
    if (squelch_open()) {
        scan_last_activity_ = now_;
        return;
    }
    // Each step with an open squelch renews the activity time, so the scanner stays through a
    // transmission and for 2 s after the last step that found it open.
    if (now_ - scan_last_activity_ < SCAN_HANG) return;
    // The search starts behind the current channel and wraps round to it last. Empty channels are
    // skipped, and if all are empty the tuning stays as it was.
    for (int step = 1; step <= MEMORY_CHANNELS; ++step) {
        int channel = (scan_channel_ + step) % MEMORY_CHANNELS;
        if (memory_[channel].frequency_hz == 0) continue;
        scan_channel_ = channel;
        frequency_hz_ = memory_[channel].frequency_hz;
        mode_ = memory_[channel].mode;
        return;
    }
}

// Moves time from event to event instead of in one jump, so scan steps, digits and band changes
// take effect in order. A time at or before now_ does nothing; time never runs backwards.
void ReceiverModel::advance(double now_seconds) {
    while (now_ < now_seconds) {
        double next = std::min({band_.next_event(), scanning_ ? scan_next_step_ : NEVER,
                                next_dtmf_time(), now_seconds});
        now_ = std::max(now_, next);
        // The band is brought up to date first, then digits due now are delivered on the present
        // frequency, and only then may the scanner retune.
        band_.run_until(now_, tuning());
        deliver_dtmf(now_);
        if (scanning_ && scan_next_step_ <= now_) step_scanner();
    }
}

// ---- frames ----

std::vector<uint8_t> ReceiverModel::handle_frame(const uint8_t* frame, std::size_t length,
                                                 double now_seconds) {
    if (silent_ || length < 2 || frame[0] != PREAMBLE || frame[1] != PREAMBLE ||
        frame[length - 1] != END_OF_FRAME)
        return {};
    std::size_t start = 2;
    while (start < length && frame[start] == PREAMBLE)
        ++start;
    // destination, source, command code
    if (length - 1 < start + 3) return {};
    const uint8_t* body = frame + start;
    std::size_t body_length = length - 1 - start;
    if (body[0] != RECEIVER_ADDRESS) return {};
    // Catches up first, so the answer shows the state at the moment the frame arrived.
    advance(now_seconds);
    std::vector<uint8_t> payload = answer(body + 2, body_length - 2);
    std::vector<uint8_t> reply = {PREAMBLE, PREAMBLE, body[1], RECEIVER_ADDRESS};
    reply.insert(reply.end(), payload.begin(), payload.end());
    reply.push_back(END_OF_FRAME);
    return reply;
}

// Overwrites a held value only when something is decoded now, so the read commands can still
// report a tone, code or LTR data after the signal has gone.
void ReceiverModel::hold_decoded() {
    if (int tenths = ctcss_tenths(); tenths != 0) held_.ctcss_tenths = tenths;
    if (int code = dcs_code(); code != 0) held_.dcs_code = code;
    LtrData ltr;
    if (ltr_decoded(ltr)) held_.ltr = ltr;
}

std::vector<uint8_t> ReceiverModel::answer(const uint8_t* body, std::size_t length) {
    // Runs before the command is carried out, so one that retunes or switches the decoder cannot
    // lose what was being decoded until then.
    hold_decoded();
    uint8_t code = body[0];
    const uint8_t* data = body + 1;
    std::size_t data_length = length - 1;
    switch (code) {
    case 0x03: {
        if (data_length != 0) return REFUSAL_BODY;
        std::vector<uint8_t> reply(6);
        reply[0] = code;
        frequency_to_bcd(frequency_hz_, &reply[1]);
        return reply;
    }
    case 0x04:
        if (data_length != 0) return REFUSAL_BODY;
        return {code, mode_};
    case 0x05: {
        uint64_t hz = 0;
        // The decoded value goes into a local first, so a refused frequency leaves the tuning
        // untouched.
        if (data_length != 5 || !frequency_from_bcd(data, hz)) return REFUSAL_BODY;
        frequency_hz_ = hz;
        frequency_received_ = true;
        return ACK_BODY;
    }
    case 0x06:
        if (data_length != 1 || (data[0] != MODE_AM && data[0] != MODE_NFM && data[0] != MODE_WFM))
            return REFUSAL_BODY;
        mode_ = data[0];
        mode_received_ = true;
        return ACK_BODY;
    case 0x15: {
        if (data_length != 1 || data[0] != 0x02) return REFUSAL_BODY;
        // The clamp keeps the hundreds to 0 or 1. A level of 112 goes out as 0x01 0x12.
        int level = std::clamp(signal_level(), 0, 199);
        return {code, 0x02, static_cast<uint8_t>(level / 100), to_bcd(level % 100)};
    }
    case VENDOR:
        if (data_length == 0) return REFUSAL_BODY;
        return answer_vendor(data, data_length);
    default:
        return REFUSAL_BODY;
    }
}

std::vector<uint8_t> ReceiverModel::answer_vendor(const uint8_t* data, std::size_t length) {
    uint8_t sub = data[0];
    const uint8_t* args = data + 1;
    std::size_t arg_count = length - 1;
    bool plain = arg_count == 0;
    bool flag = arg_count == 1 && (args[0] == 0x00 || args[0] == 0x01);
    // A wrong argument count gives -1, which the level commands refuse just like a negative result
    // from from_bcd().
    int level = arg_count == 1 ? from_bcd(args[0]) : -1;

    switch (sub) {
    case 0x03:
    case 0x04:
        if (!plain) return REFUSAL_BODY;
        tape_relay_ = sub == 0x03;
        return ACK_BODY;
    case 0x05: {
        if (!plain) return REFUSAL_BODY;
        std::vector<uint8_t> reply = {VENDOR, sub};
        for (uint8_t byte : status_bytes())
            reply.push_back(byte);
        // Cleared only after the bytes are built: each status reply reports what has happened
        // since the one before. Queued digits stay until they are read one by one.
        frequency_received_ = mode_received_ = false;
        dtmf_overrun_ = false;
        return reply;
    }
    case 0x06: {
        if (!plain) return REFUSAL_BODY;
        // Tenths of a hertz as four BCD digits: 1273, for 127.3 Hz, becomes 0x12 0x73.
        int tenths = held_.ctcss_tenths;
        return {VENDOR, sub, to_bcd(tenths / 100), to_bcd(tenths % 100)};
    }
    case 0x07: {
        if (!plain) return REFUSAL_BODY;
        int code = held_.dcs_code;
        return {VENDOR, sub, static_cast<uint8_t>(code / 100), to_bcd(code % 100)};
    }
    case 0x08: {
        if (!plain) return REFUSAL_BODY;
        uint8_t digit = DTMF_NONE;
        // Each read removes the oldest digit; an empty queue answers with DTMF_NONE rather than a
        // refusal.
        if (!dtmf_queue_.empty()) {
            digit = to_bcd(dtmf_queue_.front());
            dtmf_queue_.pop_front();
        }
        return {VENDOR, sub, digit};
    }
    case 0x09:
        if (!plain) return REFUSAL_BODY;
        if (emulation_) return {VENDOR, sub, '4', '1', '8', 0x01, 0x20};
        return {VENDOR, sub, 'T', 'L', 'V', 0x02, 0x10};
    case 0x0A:
    case 0x0B:
        if (!plain) return REFUSAL_BODY;
        speaker_ = sub == 0x0A;
        return ACK_BODY;
    case 0x11:
        if (!flag) return REFUSAL_BODY;
        decoder_ = args[0] == 0x01 ? Decoder::ltr : Decoder::dcs;
        return ACK_BODY;
    case 0x12: {
        if (!plain) return REFUSAL_BODY;
        const LtrData& ltr = held_.ltr;
        // The three-digit id is split over two bytes: 123 becomes 0x01 and 0x23.
        return {VENDOR,
                sub,
                static_cast<uint8_t>(ltr.area % 10),
                to_bcd(ltr.go_to),
                to_bcd(ltr.home),
                static_cast<uint8_t>(ltr.id / 100 % 10),
                to_bcd(ltr.id % 100),
                to_bcd(ltr.free)};
    }
    case 0x13:
        if (!flag) return REFUSAL_BODY;
        set_remote(args[0] == 0x01);
        return ACK_BODY;
    case 0x14:
    case 0x16:
        if (!plain) return REFUSAL_BODY;
        return {VENDOR, sub, to_bcd(sub == 0x14 ? volume() : squelch())};
    case 0x15:
    case 0x17:
        // Under local control the knobs on the front panel set the levels.
        if (level < 0 || !remote_) return REFUSAL_BODY;
        (sub == 0x15 ? remote_volume_ : remote_squelch_) = level;
        return ACK_BODY;
    case 0x18:
        if (!flag) return REFUSAL_BODY;
        set_scanning(args[0] == 0x01);
        return ACK_BODY;
    case 0x19: {
        int channel = arg_count == 1 ? from_bcd(args[0]) : -1;
        if (channel < 0) return REFUSAL_BODY;
        const MemoryChannel& contents = memory_[channel];
        std::vector<uint8_t> reply(10, 0); // 7F 19, frequency, mode, in use, reserved
        reply[0] = VENDOR;
        reply[1] = sub;
        // An empty channel leaves the zeros in place, so the reply has the same length with "in
        // use" at 0.
        if (contents.frequency_hz != 0) {
            frequency_to_bcd(contents.frequency_hz, &reply[2]);
            reply[7] = contents.mode;
            reply[8] = 0x01;
        }
        return reply;
    }
    case 0xD2:
        return switch_mode(args, arg_count);
    case 0xD3:
        if (!plain) return REFUSAL_BODY;
        ++store_count_;
        return ACK_BODY;
    default:
        return REFUSAL_BODY;
    }
}

std::vector<uint8_t> ReceiverModel::switch_mode(const uint8_t* args, std::size_t count) {
    constexpr std::size_t GUARD_LENGTH = sizeof SWITCH_GUARD;
    // The length is checked first, so memcmp() never reads past the arguments; the one byte behind
    // the guard picks the mode.
    if (count != GUARD_LENGTH + 1 || std::memcmp(args, SWITCH_GUARD, GUARD_LENGTH) != 0)
        return REFUSAL_BODY;
    uint8_t target = args[GUARD_LENGTH];
    if (target != 0x00 && target != 0x01) return REFUSAL_BODY;
    // Takes effect from the next command on: status layout and identification then follow the new
    // mode, while tuning and held values stay.
    emulation_ = target == 0x01;
    return ACK_BODY;
}

} // namespace telvyra::sim
