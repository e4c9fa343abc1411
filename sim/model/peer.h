// The receiver as it appears on the line: the model behind the echo of a shared bus, the
// receiver's answering delay and the line's faults. Says what goes out and when; moving the
// bytes is the caller's business.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/faults.h"
#include "model/receiver_model.h"

namespace telvyra::sim {

struct LineOptions {
    bool echo = false;          // every frame comes back first, as on a shared CI-V bus
    double latency_seconds = 0; // from the end of a frame to the start of its reply
};

struct Outgoing {
    std::vector<uint8_t> bytes;
    double not_before = 0; // seconds; the line may make it later
    std::string note;      // for the trace: what is special about these bytes
};

struct PeerCounts {
    long frames = 0; // frames addressed to the receiver
    long answered = 0;
    long refused = 0; // refused by the fault, not by the receiver
    long garbled = 0;
    long late = 0;
    long lost = 0; // not answered because of an outage
};

class Peer {
  public:
    // The faults draw from the model's seed.
    Peer(const ModelOptions& model, const LineOptions& line, const FaultOptions& faults);

    // A complete frame, FE FE .. FD, that finished arriving at `now`.
    std::vector<Outgoing> on_frame(const std::vector<uint8_t>& frame, double now);

    // Why the last frame got no reply (for the trace); nullptr when it got one.
    const char* unanswered() const { return unanswered_; }

    ReceiverModel& model() { return model_; }
    const ReceiverModel& model() const { return model_; }
    LineOptions& line() { return line_; }
    const LineOptions& line() const { return line_; }
    Faults& faults() { return faults_; }
    const FaultOptions& faults_options() const { return faults_.options(); }
    const PeerCounts& counts() const { return counts_; }

  private:
    ReceiverModel model_;
    LineOptions line_;
    Faults faults_;
    PeerCounts counts_;
    const char* unanswered_ = nullptr;
};

} // namespace telvyra::sim
