// Keys typed into the operating loop against the simulated receiver in-process: through the
// keyboard buffer, the line editor, the frequency entry and the hot keys, while poll cycles run.
// Each key is two input bytes: the pause before it (0 to 155 ms) and the key (an ASCII character
// as itself, the others a key without a character or a code page 437 letter). The first byte
// chooses the receiver's band activity. Checked: every frame sent is one of the receiver's
// commands (a frequency only when the band check passes) and every reply one the receiver may
// give; the buffers and the entry line stay within their bounds, and the mode field beside the
// entry line always shows a mode; the loop ends on CTRL-X, never by a failed link.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/operating_loop.h"
#include "fuzz_check.h"
#include "line_protocol.h"
#include "model/frame_assembler.h"
#include "model_checks.h"
#include "platform_doubles.h"
#include "program_state.h"
#include "terminal/screen_model.h"
#include "terminal/terminal_keys.h"

namespace {

using namespace telvyra;

constexpr double PASS_MS = 2.0;
constexpr double PAUSE_STEP_MS = 5.0;
constexpr uint16_t CTRL_X = 0x2D18;
constexpr sim::Scenario SCENARIOS[] = {sim::Scenario::quiet, sim::Scenario::lively,
                                       sim::Scenario::busy, sim::Scenario::scan};
// Keys without an ASCII character, as the keyboard delivers them: the cursor keys,
// Page Up and Down (the steps by ten), Home, End, Delete, Insert, F1, F10, Shift-Tab, and two
// letters of code page 437.
const uint16_t OTHER_KEYS[] = {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4985, 0x5188, 0x4700, 0x4F00,
                               0x5300, 0x5200, 0x3B00, 0x4400, 0x0F00, 0x0085, 0x008A};

uint16_t key_for(uint8_t byte) {
    if (byte < 0x80) return pc_key_code(false, byte);
    return OTHER_KEYS[(byte - 0x80) % std::size(OTHER_KEYS)];
}

// The simulated receiver on the in-process line: it takes the program's frames as its own
// line would, checks each, and answers at once.
class SimulatedLine {
  public:
    SimulatedLine(test::ProgramRig& rig, const sim::ModelOptions& options)
        : rig_(rig), peer_(options, {}, {}) {}

    void take(uint8_t byte) {
        if (!assembler_.push(byte)) return;
        const fuzz::Bytes& frame = assembler_.frame();
        const std::string problem = fuzz::program_frame_problem(frame);
        FUZZ_CHECK(problem.empty(), "%s: %s", problem.c_str(), fuzz::hex(frame).c_str());
        fuzz::check_receiver_state(rig_.rx.picture);
        const double now = rig_.clock.ms() / 1000.0;
        const bool emulation = peer_.model().emulation();
        for (const sim::Outgoing& out : peer_.on_frame(frame, now)) {
            const std::string wrong = fuzz::reply_problem(frame.data() + 4, frame.size() - 5,
                                                          frame[3], out.bytes, emulation);
            FUZZ_CHECK(wrong.empty(), "%s: %s", wrong.c_str(), fuzz::hex(out.bytes).c_str());
            rig_.line.to_program(out.bytes.data(), out.bytes.size());
        }
        fuzz::check_model_state(peer_.model());
    }

  private:
    test::ProgramRig& rig_;
    sim::Peer peer_;
    sim::FrameAssembler assembler_;
};

// Types the input's keys at their pauses, each once the one before has been taken from the
// keyboard, then CTRL-X.
class Typist {
  public:
    Typist(test::ProgramRig& rig, const uint8_t* data, std::size_t size)
        : rig_(rig), data_(data), size_(size) {}

    void pass() {
        if (done_ || rig_.keyboard.pending() != 0 || rig_.clock.ms() < next_ms_) return;
        if (at_ + 1 < size_) {
            const uint16_t key = key_for(data_[at_ + 1]);
            next_ms_ = rig_.clock.ms() + PAUSE_STEP_MS * (data_[at_] & 0x1F);
            at_ += 2;
            if (key != 0) rig_.keyboard.push(key);
        } else {
            rig_.keyboard.push(CTRL_X);
            done_ = true;
        }
    }

  private:
    test::ProgramRig& rig_;
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    double next_ms_ = 0;
    bool done_ = false;
};

// The mode field beside the entry line, columns 29 to 37 of row 13, as it shows: blank or one
// of the three modes as the refresh writes them (a cell drawn black on black shows as a blank).
void check_mode_field(const test::ProgramRig& rig) {
    char shown[10] = {};
    for (int i = 0; i < 9; ++i) {
        const Cell& cell = rig.console.cell(29 + i, 13);
        shown[i] =
            cell_foreground(cell) == cell_background(cell) ? ' ' : static_cast<char>(cell.ch);
    }
    bool known = false;
    for (const char* text : {"         ", "Narrow FM", "Wide FM  ", "   AM    "})
        known = known || std::strcmp(shown, text) == 0;
    FUZZ_CHECK(known, "the mode field shows \"%s\" (entry line \"%s\")", shown,
               rig.entry.editor().text());
}

void check_line_editor(const test::ProgramRig& rig) {
    const LineEditor& editor = rig.entry.editor();
    FUZZ_CHECK(editor.position() >= 0 && editor.position() <= LineEditor::MAX_LENGTH, "position %d",
               editor.position());
    FUZZ_CHECK(strnlen(editor.text(), LineEditor::BUFFER_SIZE) < LineEditor::BUFFER_SIZE,
               "the line is not terminated");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    sim::ModelOptions options;
    options.scenario = SCENARIOS[data[0] & 0x03];
    options.seed = data[0] >> 2;
    test::ProgramRig rig;
    fuzz::recognise_identity(rig, false);
    rig.idle.set_step_ms(PASS_MS);
    SimulatedLine line(rig, options);
    Typist typist(rig, data + 1, size - 1);
    rig.line.attach([&](uint8_t byte) { line.take(byte); });
    rig.idle.set_hook([&] {
        fuzz::check_link_state(rig.link);
        check_line_editor(rig);
        check_mode_field(rig);
        typist.pass();
    });
    OperatingLoop loop(rig.rx, rig.keys, rig.entry, rig.screen, rig.console);
    const KeyOutcome outcome = loop.run();
    FUZZ_CHECK(outcome == KeyOutcome::exit,
               "the loop ended with %s against a receiver that answers", name_of(outcome));
    fuzz::check_receiver_state(rig.rx.picture);
    rig.line.reset();
    rig.idle.set_hook(nullptr);
    return 0;
}
