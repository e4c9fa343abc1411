// Checks of the simulator's state and of its answers, shared by its fuzz targets.
#include "model_checks.h"

#include "fuzz_check.h"

namespace telvyra::fuzz {

void check_model_state(const sim::ReceiverModel& model) {
    FUZZ_CHECK(model.volume() >= 0 && model.volume() <= 99, "volume %d", model.volume());
    FUZZ_CHECK(model.squelch() >= 0 && model.squelch() <= 99, "squelch %d", model.squelch());
    const uint8_t mode = model.mode();
    FUZZ_CHECK(mode == sim::MODE_AM || mode == sim::MODE_NFM || mode == sim::MODE_WFM, "mode %02X",
               mode);
    FUZZ_CHECK(model.scan_channel() >= 0 && model.scan_channel() < sim::MEMORY_CHANNELS,
               "scan channel %d", model.scan_channel());
    // Ten decimal digits, as many as the five BCD bytes of a frequency can carry.
    FUZZ_CHECK(model.frequency_hz() <= 9'999'999'999ULL, "frequency %llu",
               static_cast<unsigned long long>(model.frequency_hz()));
    FUZZ_CHECK(model.signal_level() >= 0 && model.signal_level() <= 199, "signal %d",
               model.signal_level());
}

void check_peer_answer(sim::Peer& peer, const Bytes& frame, double now) {
    // Mode and echo are read before the frame goes in, so the answer is judged by the settings
    // that held when it arrived, whatever on_frame changes.
    const bool emulation = peer.model().emulation();
    const bool echo = peer.line().echo;
    const std::vector<sim::Outgoing> out = peer.on_frame(frame, now);
    // Index of the receiver's own reply: 1 behind an echo, otherwise 0. The echo check has shown
    // out is not empty, so the subtraction below cannot wrap.
    std::size_t first_reply = 0;
    if (echo) {
        FUZZ_CHECK(!out.empty() && out[0].bytes == frame, "no echo of %s", hex(frame).c_str());
        first_reply = 1;
    }
    FUZZ_CHECK(out.size() <= first_reply + 1, "%zu replies to %s", out.size() - first_reply,
               hex(frame).c_str());
    // Silence is an accepted outcome for any frame, a valid command included.
    if (out.size() == first_reply) return;
    const sim::Outgoing& reply = out[first_reply];
    // Besides ruling out replies to other addresses, this guarantees that frame[3] exists and that
    // the body passed to reply_problem has at least one byte.
    FUZZ_CHECK(frame.size() >= 6 && frame[2] == RECEIVER,
               "a reply to %s, no command for the receiver", hex(frame).c_str());
    FUZZ_CHECK(reply.not_before >= now, "reply due %f before the frame ended at %f",
               reply.not_before, now);
    // A reply the line's garble fault damaged is meant to be wrong.
    if (reply.note.find("garbled") != std::string::npos) return;
    const std::string problem =
        reply_problem(frame.data() + 4, frame.size() - 5, frame[3], reply.bytes, emulation);
    FUZZ_CHECK(problem.empty(), "%s: %s answered %s", problem.c_str(), hex(frame).c_str(),
               hex(reply.bytes).c_str());
    // Looked at after the answer, since the frame may have been a command that changed a setting.
    check_model_state(peer.model());
}

} // namespace telvyra::fuzz
