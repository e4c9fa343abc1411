// The line's and the receiver's faults: outages, refusals, garbled, late and lost replies.
#include "model/faults.h"

#include "model/bus.h"

namespace telvyra::sim {

namespace {

using bus::ACK;
using bus::END_OF_FRAME;
using bus::PREAMBLE;
using bus::REFUSAL;
constexpr std::size_t BODY_START = 4; // after FE FE and the two addresses

// Damage shows: a damaged byte never becomes a framing byte, an acknowledgement or a refusal,
// which would turn one valid reply into another.
bool meaningful(uint8_t byte) {
    return byte == PREAMBLE || byte == END_OF_FRAME || byte == ACK || byte == REFUSAL;
}

// Draws again until the byte is no framing, acknowledgement or refusal code, so one call may take
// several values from the stream.
uint8_t ordinary_byte(Random& random) {
    for (;;) {
        uint8_t byte = static_cast<uint8_t>(random.next());
        if (!meaningful(byte)) return byte;
    }
}

} // namespace

const char* garble_name(Garble garble) {
    switch (garble) {
    case Garble::wrong_byte:
        return "wrong byte";
    case Garble::bad_nibble:
        return "nibble above 9";
    case Garble::lost_byte:
        return "lost byte";
    case Garble::stray_preamble:
        return "stray FE";
    case Garble::stray_end:
        return "stray FD";
    case Garble::noise:
        return "line noise";
    }
    return "";
}

Faults::Faults(const FaultOptions& options, uint64_t seed)
    : options_(options), refuse_random_(seed ^ 0x7E1F05E), garble_random_(seed ^ 0x6A2B1E),
      late_random_(seed ^ 0x1A7E) {}

// Both windows are half open and either one is enough: start 10 with length 5 covers 10 up to but
// not including 15, and frame start 3 with count 2 covers frames 3 and 4. The default length and
// count of 0 cover nothing.
bool Faults::in_outage(double now, long frame_index) const {
    if (options_.outage_start >= 0 && now >= options_.outage_start &&
        now < options_.outage_start + options_.outage_length)
        return true;
    return options_.outage_frame_start >= 0 && frame_index >= options_.outage_frame_start &&
           frame_index < options_.outage_frame_start + options_.outage_frame_count;
}

bool Faults::garble(std::vector<uint8_t>& reply, Garble& how) {
    // FE FE, two addresses, at least one body byte, FD
    if (!roll(garble_random_, options_.garble_rate) || reply.size() < BODY_START + 2) return false;
    Random& random = garble_random_;
    how = static_cast<Garble>(random.between(0, 5));
    // Only the bytes between the addresses and the closing FD count: a 6-byte reply has one, so
    // `at` can only be 4.
    std::size_t body_bytes = reply.size() - 1 - BODY_START;
    std::size_t at = BODY_START + random.next() % body_bytes;
    auto position = [&reply](std::size_t index) {
        return reply.begin() + static_cast<std::ptrdiff_t>(index);
    };
    switch (how) {
    case Garble::wrong_byte:
    case Garble::bad_nibble: {
        uint8_t byte = reply[at];
        // Starting from the original value forces at least one draw. A bad nibble keeps the high
        // half, so 0x45 becomes 0x4A to 0x4F; the loop repeats until the byte differs and is not a
        // reserved code.
        while (byte == reply[at] || meaningful(byte))
            byte = how == Garble::wrong_byte
                       ? ordinary_byte(random)
                       : static_cast<uint8_t>((reply[at] & 0xF0) | random.between(0x0A, 0x0F));
        reply[at] = byte;
        break;
    }
    case Garble::lost_byte:
        // The position is drawn over the whole reply, not just the body, so a preamble byte, an
        // address or the FD may go missing.
        reply.erase(position(random.next() % reply.size()));
        break;
    case Garble::stray_preamble:
        reply.insert(position(at), PREAMBLE);
        break;
    case Garble::stray_end:
        reply.insert(position(at), END_OF_FRAME);
        break;
    case Garble::noise:
        // Noise goes in front of the preamble, so the reply behind it stays whole.
        for (int count = random.between(1, 4); count > 0; --count)
            reply.insert(reply.begin(), ordinary_byte(random));
        break;
    }
    return true;
}

} // namespace telvyra::sim
