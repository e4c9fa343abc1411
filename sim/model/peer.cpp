// The receiver on the line: the echo, the answering delay and the faults around the model's reply.
#include "model/peer.h"

namespace telvyra::sim {

namespace {

// Where the destination stands: behind the preamble, however long it is.
std::size_t destination_at(const std::vector<uint8_t>& frame) {
    std::size_t at = 0;
    while (at < frame.size() && frame[at] == bus::PREAMBLE)
        ++at;
    return at;
}

bool addressed_to_receiver(const std::vector<uint8_t>& frame) {
    const std::size_t at = destination_at(frame);
    // At least two FE must stand before the destination; more are accepted, as in handle_frame().
    return at >= 2 && at < frame.size() && frame[at] == RECEIVER_ADDRESS;
}

// Destination, source and a command code before the FD: anything shorter names no sender to
// answer, not even with a refusal.
bool long_enough(const std::vector<uint8_t>& frame) {
    // FE FE 80 E0 03 FD passes with 2 + 3 < 6; without the 03 it fails, as 5 < 5.
    return destination_at(frame) + 3 < frame.size();
}

std::vector<uint8_t> refusal_to(const std::vector<uint8_t>& frame) {
    const uint8_t sender = frame[destination_at(frame) + 1];
    return {bus::PREAMBLE,    bus::PREAMBLE, sender,
            RECEIVER_ADDRESS, bus::REFUSAL,  bus::END_OF_FRAME};
}

void add_note(std::string& notes, const std::string& note) {
    if (!notes.empty()) notes += ", ";
    notes += note;
}

} // namespace

Peer::Peer(const ModelOptions& model, const LineOptions& line, const FaultOptions& faults)
    : model_(model), line_(line), faults_(faults, model.seed) {}

std::vector<Outgoing> Peer::on_frame(const std::vector<uint8_t>& frame, double now) {
    std::vector<Outgoing> out;
    if (line_.echo) out.push_back({frame, now, "echo"});
    unanswered_ = !addressed_to_receiver(frame) ? "not for the receiver"
                  : !long_enough(frame)         ? "malformed"
                  : model_.silent()             ? "silent"
                                                : nullptr;
    if (unanswered_ != nullptr) {
        model_.advance(now);
        return out;
    }
    long index = counts_.frames++;
    if (faults_.in_outage(now, index)) {
        unanswered_ = "outage";
        model_.advance(now);
        ++counts_.lost;
        return out;
    }

    Outgoing reply;
    if (faults_.refuse()) {
        // The model never gets to see a refused frame: its settings stay as they were and only its
        // clock moves.
        model_.advance(now);
        reply.bytes = refusal_to(frame);
        reply.note = "refused";
        ++counts_.refused;
    } else {
        reply.bytes = model_.handle_frame(frame.data(), frame.size(), now);
        if (reply.bytes.empty()) {
            unanswered_ = "malformed";
            return out;
        }
    }
    Garble how;
    // Garbling comes after the model has answered, so a command it accepted has taken effect even
    // if the acknowledgement is spoiled.
    if (faults_.garble(reply.bytes, how)) {
        add_note(reply.note, std::string("garbled: ") + garble_name(how));
        ++counts_.garbled;
    }
    reply.not_before = now + line_.latency_seconds;
    if (faults_.late()) {
        reply.not_before += faults_.options().late_seconds;
        add_note(reply.note, "late");
        ++counts_.late;
    }
    ++counts_.answered;
    out.push_back(std::move(reply));
    return out;
}

} // namespace telvyra::sim
