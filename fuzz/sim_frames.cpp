// Bytes on the line into the simulator: its frame assembler, then the receiver's answer to each
// frame it completes. Every frame taken is FE FE, a body free of FE and FD, FD; every answer is
// one the receiver may give (the echo, a refusal, or the reply of the right length and form).
// The first two bytes choose the receiver and the line: mode, band activity, echo, faults.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "model/frame_assembler.h"
#include "model_checks.h"
#include "trace/trace_format.h"

namespace {

using namespace telvyra;

constexpr double BYTES_PER_SECOND = 960.0; // 9600 baud, 10 bits a byte
constexpr sim::Scenario SCENARIOS[] = {sim::Scenario::quiet, sim::Scenario::lively,
                                       sim::Scenario::busy, sim::Scenario::scan};

void check_frame(const fuzz::Bytes& frame) {
    FUZZ_CHECK(frame.size() >= 4 && frame.size() <= sim::FrameAssembler::MAX_BODY + 3,
               "frame of %zu bytes", frame.size());
    FUZZ_CHECK(frame[0] == 0xFE && frame[1] == 0xFE && frame.back() == 0xFD, "frame %s",
               fuzz::hex(frame).c_str());
    for (std::size_t i = 2; i + 1 < frame.size(); ++i)
        FUZZ_CHECK(frame[i] != 0xFE && frame[i] != 0xFD, "FE or FD in the body of %s",
                   fuzz::hex(frame).c_str());
    const std::string line =
        format_trace_line(0.0, Direction::from_program, frame.data(), frame.size());
    const std::string bytes = " " + fuzz::hex(frame);
    FUZZ_CHECK(line.size() > bytes.size() &&
                   line.compare(line.size() - bytes.size(), bytes.size(), bytes) == 0,
               "trace line \"%s\"", line.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const uint8_t setup = data[0];
    sim::ModelOptions model;
    model.emulation = (setup & 0x01) != 0;
    model.scenario = SCENARIOS[(setup >> 1) & 0x03];
    model.seed = data[1];
    sim::LineOptions line;
    line.echo = (setup & 0x08) != 0;
    sim::FaultOptions faults;
    if ((setup & 0x10) != 0) faults.refuse_rate = 0.3;
    if ((setup & 0x20) != 0) faults.late_rate = 0.3;
    if ((setup & 0x40) != 0) {
        faults.outage_frame_start = 2;
        faults.outage_frame_count = 3;
    }
    sim::Peer peer(model, line, faults);
    sim::FrameAssembler assembler;
    for (std::size_t i = 2; i < size; ++i) {
        if (!assembler.push(data[i])) continue;
        const fuzz::Bytes frame = assembler.frame();
        check_frame(frame);
        fuzz::check_peer_answer(peer, frame, static_cast<double>(i) / BYTES_PER_SECOND);
    }
    return 0;
}
