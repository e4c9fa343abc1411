// The unit tests' fixtures that build a program rig of their own for each test.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "program_rig.h"

namespace telvyra::test {

// A rig of a test's own, and its parts by name.
class RigParts {
  public:
    RigParts() : rig_(std::make_unique<ProgramRig>()) {}

    // Builds a new rig in place of the one before, for a test that runs several cases.
    void fresh_rig() {
        rig_.reset();
        rig_ = std::make_unique<ProgramRig>();
    }
    ProgramRig& rig() { return *rig_; }
    Receiver& rx() { return rig_->rx; }
    ReceiverPicture& pic() { return rig_->rx.picture; }
    Link& link() { return rig_->link; }
    KeyBuffer& keys() { return rig_->keys; }
    // The keys typed, as the keyboard under the rig's key buffer hands them out.
    KeyboardDouble& keyboard() { return rig_->keyboard; }
    FrequencyEntry& entry() { return rig_->entry; }
    OperatingScreen& screen() { return rig_->screen; }
    Console& console() { return rig_->console; }
    ManualClock& clock() { return rig_->clock; }
    IdleDouble& idle() { return rig_->idle; }
    LineDouble& line() { return rig_->line; }
    KeyOutcome take_entry_key() { return test::take_entry_key(*rig_); }
    KeyOutcome take_hot_key() { return test::take_hot_key(*rig_); }

  private:
    std::unique_ptr<ProgramRig> rig_;
};

class RigTest : public ::testing::Test, public RigParts {};
template <class Case>
class RigParamTest : public ::testing::TestWithParam<Case>, public RigParts {};

} // namespace telvyra::test
