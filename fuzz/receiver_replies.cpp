// Bytes from the receiver into the operating loop: the start sequence, then poll cycle after
// poll cycle, every reply through the completion rule, the attempt rules and its decoder, and
// each cycle's display refresh, until the bytes run out and the link counts as failed. After
// each frame the program sends, the next piece of the input is the receiver's answer: a length
// byte, then that many bytes, at one byte a pass (late bytes flow into the next attempt).
// Checked: every frame sent is one of the receiver's commands; the link's buffers and
// the receiver's picture stay within their bounds; the screen shows the picture after each
// refresh; the loop ends with the link failed. The first byte chooses native or emulation mode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/operating_loop.h"
#include "fuzz_check.h"
#include "line_protocol.h"
#include "platform_doubles.h"
#include "program_state.h"

namespace {

using namespace telvyra;

// Each pass is 5 ms: an attempt runs out after about 44 passes, which still carry the longest
// reply whole.
constexpr double PASS_MS = 5.0;

// The input read from its front, so a seed reads as the exchange it stands for.
struct Input {
    const uint8_t* data;
    std::size_t size;

    uint8_t byte() { return size == 0 ? 0 : (--size, *data++); }
    std::vector<uint8_t> bytes(std::size_t n) {
        n = std::min(n, size);
        std::vector<uint8_t> out(data, data + n);
        data += n;
        size -= n;
        return out;
    }
};

// Follows the frames the program sends and answers each from the input.
class Answerer {
  public:
    Answerer(test::ProgramRig& rig, Input& input) : rig_(rig), input_(input) {}

    void take(uint8_t byte) {
        // A reply that completes while a frame is still going out (a late answer to the command
        // before) ends the attempt there; the next frame's preamble then cuts this one off, and
        // the receiver, which starts a frame at every FE, never takes it.
        if (byte == fuzz::PREAMBLE && frame_.size() >= 2) frame_.clear();
        frame_.push_back(byte);
        if (byte != fuzz::END_OF_FRAME) return;
        const std::string problem = fuzz::program_frame_problem(frame_);
        FUZZ_CHECK(problem.empty(), "%s: %s", problem.c_str(), fuzz::hex(frame_).c_str());
        note_cycle();
        fuzz::check_receiver_state(rig_.rx.picture);
        const std::vector<uint8_t> answer = input_.bytes(input_.byte());
        rig_.line.to_program(answer.data(), answer.size());
        last_was_status_ = is_status();
        frame_.clear();
    }

    // Between frames the program is always at a frame's start: nothing was cut off.
    bool between_frames() const { return frame_.empty(); }

  private:
    bool is_status() const { return frame_.size() == 7 && frame_[4] == 0x7F && frame_[5] == 0x05; }

    // The start sequence ends with the read of memory channel 0. After it, a status query that
    // follows another command begins a cycle, so the previous cycle's refresh has run.
    void note_cycle() {
        if (frame_.size() == 8 && frame_[4] == 0x7F && frame_[5] == 0x19) started_ = true;
        if (started_ && is_status() && !last_was_status_ && polled_)
            fuzz::check_screen_shows_state(rig_);
        if (started_ && is_status()) polled_ = true;
    }

    test::ProgramRig& rig_;
    Input& input_;
    fuzz::Bytes frame_;
    bool started_ = false, polled_ = false, last_was_status_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input input{data, size};
    test::ProgramRig rig;
    fuzz::recognise_identity(rig, (input.byte() & 1) != 0);
    rig.idle.set_step_ms(PASS_MS);
    Answerer receiver(rig, input);
    rig.line.attach([&](uint8_t byte) { receiver.take(byte); });
    rig.idle.set_hook([&rig] { fuzz::check_link_state(rig.link); });
    OperatingLoop loop(rig.rx, rig.keys, rig.entry, rig.screen, rig.console);
    const KeyOutcome outcome = loop.run();
    FUZZ_CHECK(outcome == KeyOutcome::link_failed && rig.link.failed(),
               "the loop ended with %s, %d failed attempts", name_of(outcome),
               rig.link.failed_attempts());
    FUZZ_CHECK(receiver.between_frames(), "a frame was left unfinished");
    fuzz::check_receiver_state(rig.rx.picture);
    rig.line.reset();
    rig.idle.set_hook(nullptr);
    return 0;
}
