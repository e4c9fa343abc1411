// The hostile line's phases, and its watch over the program's poll cycle.
#include "hostile_line.h"

#include <algorithm>

namespace bench {

namespace {

constexpr uint8_t PREAMBLE = 0xFE, END_OF_FRAME = 0xFD, PROGRAM = 0xE0;
constexpr double FLOOD_BYTES_PER_SECOND = 2000; // the line carries 960
constexpr double BURST_EVERY = 3.0;
constexpr std::size_t BURST_BYTES = 200'000;
constexpr std::size_t UNENDING_FRAME_BYTES = 10'000;
constexpr double LATE_BY = 0.35; // an attempt gives up after at most 0.22 s

} // namespace

const char* phase_name(Phase phase) {
    switch (phase) {
    case Phase::sane:
        return "sane";
    case Phase::garbage:
        return "garbage above line rate";
    case Phase::endless_fe:
        return "endless FE";
    case Phase::cut_frames:
        return "frames cut anywhere";
    case Phase::bursts:
        return "200,000-byte bursts";
    case Phase::no_end_of_frame:
        return "10,000 bytes without FD";
    case Phase::foreign_addresses:
        return "foreign addresses";
    case Phase::outage:
        return "outage";
    case Phase::late_replies:
        return "late replies";
    case Phase::unplugged:
        return "unplugging";
    }
    return "?";
}

HostileLine::HostileLine() = default;

// Turning sane only raises a flag here, because the queue toward the program belongs to the caller
// of tick(), which does the clearing. Setting next_burst_ to 0 makes the first burst of a new
// phase due at the next tick.
void HostileLine::set_phase(Phase phase) {
    std::lock_guard<std::mutex> lock(mutex_);
    phase_ = phase;
    searched_ = false;
    if (phase == Phase::sane) turned_sane_ = true;
    next_burst_ = 0;
}

// Also 0 between set_phase(Phase::sane) and the tick that acts on it, so that a caller waiting for
// a new sane moment is not given the previous one.
double HostileLine::sane_since() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return turned_sane_ ? 0 : sane_since_;
}

void HostileLine::watch_cycles_from(double since) {
    std::lock_guard<std::mutex> lock(mutex_);
    watch_since_ = since;
    watch_step_ = 0;
    cycle_seen_ = 0;
}

double HostileLine::cycle_seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cycle_seen_;
}

bool HostileLine::searched() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searched_;
}

// Called with mutex_ held, once for each FD. The frame is FE FE dst src, then the body from index
// 4, then FD.
void HostileLine::program_frame_done(double now) {
    const std::vector<uint8_t>& f = program_frame_;
    if (f.size() == 7 && f[4] == 0x7F && f[5] == 0x09) searched_ = true;
    // Only the first cycle after watch_since_ counts: once cycle_seen_ is set, it stays until
    // watch_cycles_from() clears it.
    if (now < watch_since_ || cycle_seen_ != 0 || f.size() < 6) return;
    const bool status = f.size() == 7 && f[4] == 0x7F && f[5] == 0x05;
    const bool frequency = f.size() == 6 && f[4] == 0x03;
    // A frame that does not fit the current step leaves the step as it is. The row status, status,
    // frequency, status therefore still completes, and cycle_seen_ is the time of the last one.
    if (watch_step_ == 0 && status)
        watch_step_ = 1;
    else if (watch_step_ == 1 && frequency)
        watch_step_ = 2;
    else if (watch_step_ == 2 && status)
        cycle_seen_ = now;
}

// The frames are followed even when the phase lets nothing through, so searched() and the cycle
// watch still work during an outage. The bytes themselves pass on in the chunks they came in,
// without waiting for a frame to end.
void HostileLine::from_program(const uint8_t* bytes, size_t n, double now,
                               std::vector<uint8_t>& to_simulator) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < n; ++i) {
        // The second FE of a preamble finds one byte collected and is kept. An FE after two or
        // more bytes drops the unfinished frame and starts a new one, so that a frame without its
        // FD does not spoil the next.
        if (bytes[i] == PREAMBLE && program_frame_.size() >= 2) program_frame_.clear();
        program_frame_.push_back(bytes[i]);
        if (bytes[i] == END_OF_FRAME) {
            program_frame_done(now);
            program_frame_.clear();
        }
    }
    if (phase_ == Phase::outage || phase_ == Phase::unplugged) return;
    to_simulator.insert(to_simulator.end(), bytes, bytes + n);
}

// One whole reply from the simulator, as the phase lets it reach the program.
void HostileLine::reply_done(double now, std::vector<uint8_t>& to_program) {
    std::vector<uint8_t> reply = std::move(reply_);
    // A moved-from vector is valid but its contents are unspecified; clearing it makes sure the
    // next reply starts empty.
    reply_.clear();
    switch (phase_) {
    case Phase::outage:
    case Phase::unplugged:
        return;
    case Phase::cut_frames:
        // At least one byte stays and at least the last one goes: a reply of 6 bytes keeps 1 to 5.
        // The last byte is the only FD, so what is left never ends as a frame.
        if (reply.size() > 1)
            reply.resize(std::uniform_int_distribution<std::size_t>(1, reply.size() - 1)(random_));
        break;
    case Phase::foreign_addresses:
        // The remainder is 0 to 14, which gives E1 to EF and never the program's own E0.
        if (reply.size() > 2 && reply[2] == PROGRAM)
            reply[2] = static_cast<uint8_t>(0xE1 + random_() % 15);
        break;
    case Phase::late_replies:
        // The delay is the same for each reply, so late_ stays in order of time and tick() need
        // only look at its front.
        late_.emplace_back(now + LATE_BY, std::move(reply));
        return;
    default:
        break;
    }
    to_program.insert(to_program.end(), reply.begin(), reply.end());
}

// Bytes gather in reply_ across calls until an FD comes, in the sane phase too, so a phase acts on
// whole replies however the reads split them.
void HostileLine::from_simulator(const uint8_t* bytes, size_t n, double now,
                                 std::vector<uint8_t>& to_program) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < n; ++i) {
        reply_.push_back(bytes[i]);
        if (bytes[i] == END_OF_FRAME) reply_done(now, to_program);
    }
}

void HostileLine::tick(double now, std::vector<uint8_t>& to_program) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first tick has no earlier one to measure from and counts as zero time; otherwise the
    // whole clock value would turn into flood bytes.
    const double elapsed = last_tick_ == 0 ? 0 : now - last_tick_;
    last_tick_ = now;
    if (turned_sane_) {
        // What the hostile phase still had queued never reaches the program.
        to_program.clear();
        late_.clear();
        turned_sane_ = false;
        // Taken after the queues were emptied, so nothing hostile can follow this moment.
        sane_since_ = now;
    }
    while (!late_.empty() && late_.front().first <= now) {
        to_program.insert(to_program.end(), late_.front().second.begin(),
                          late_.front().second.end());
        late_.pop_front();
    }
    // The flood follows the time passed and not the number of ticks: 10 ms gives 20 bytes. The
    // fraction of a byte is dropped, so a tick under 0.5 ms adds none.
    const auto flood = static_cast<std::size_t>(elapsed * FLOOD_BYTES_PER_SECOND);
    switch (phase_) {
    case Phase::garbage:
        for (std::size_t i = 0; i < flood; ++i)
            to_program.push_back(random_byte());
        break;
    case Phase::endless_fe:
        to_program.insert(to_program.end(), flood, PREAMBLE);
        break;
    case Phase::bursts:
        if (now >= next_burst_) {
            for (std::size_t i = 0; i < BURST_BYTES; ++i)
                to_program.push_back(random_byte());
            next_burst_ = now + BURST_EVERY;
        }
        break;
    case Phase::no_end_of_frame:
        if (now >= next_burst_) {
            for (const uint8_t b : {PREAMBLE, PREAMBLE, PROGRAM, uint8_t{0x80}})
                to_program.push_back(b);
            for (std::size_t i = 0; i < UNENDING_FRAME_BYTES; ++i) {
                uint8_t b = random_byte();
                // An FD would end the frame and an FE could start another, so both become 00 and
                // the frame runs on for its full length.
                if (b == END_OF_FRAME || b == PREAMBLE) b = 0x00;
                to_program.push_back(b);
            }
            next_burst_ = now + BURST_EVERY;
        }
        break;
    // On average one in twenty of the ticks long enough to yield a flood byte adds the exchange;
    // with ticks 10 ms apart, that is about one every 0.2 s.
    case Phase::foreign_addresses:
        // Now and then a whole exchange between two others.
        if (flood > 0 && random_() % 20 == 0)
            for (const uint8_t b : {0xFE, 0xFE, 0x10, 0x20, 0x03, 0xFD, 0xFE, 0xFE, 0x20, 0x10,
                                    0x03, 0x00, 0x00, 0x52, 0x46, 0x01, 0xFD})
                to_program.push_back(static_cast<uint8_t>(b));
        break;
    default:
        break;
    }
}

} // namespace bench
