// The gathering of frames out of the line's bytes.
#include "model/frame_assembler.h"

#include "model/bus.h"

namespace telvyra::sim {

namespace {
using bus::END_OF_FRAME;
using bus::PREAMBLE;
} // namespace

// Leaves frame_ alone, so a frame completed by push() can still be read after this reset.
void FrameAssembler::restart() {
    preamble_ = 0;
    body_.clear();
    overlong_ = false;
}

bool FrameAssembler::push(uint8_t byte) {
    if (byte == PREAMBLE) {
        // A FE resets only once a body has begun; in a run of FE the count just grows, so a long
        // preamble is accepted.
        if (!body_.empty() || overlong_) restart();
        ++preamble_;
        return false;
    }
    if (preamble_ < 2) {
        preamble_ = 0;
        return false;
    }
    if (byte == END_OF_FRAME) {
        bool complete = !body_.empty() && !overlong_;
        if (complete) {
            frame_.assign({PREAMBLE, PREAMBLE});
            frame_.insert(frame_.end(), body_.begin(), body_.end());
            frame_.push_back(END_OF_FRAME);
        }
        restart();
        return complete;
    }
    if (overlong_) return false;
    // The 65th body byte discards the body; the flag then makes push() ignore bytes until a FE or
    // FD.
    if (body_.size() >= MAX_BODY) {
        body_.clear();
        overlong_ = true;
        return false;
    }
    body_.push_back(byte);
    return false;
}

} // namespace telvyra::sim
