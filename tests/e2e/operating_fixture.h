// A simulated receiver on a quiet band and the program operating against it, for the tests
// of the operating screen and of a misbehaving line.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace telvyra::e2e {

class OperatingFixture : public ::testing::Test {
  protected:
    // A quiet band and a fixed seed, so that only the test changes what the receiver reports
    // and the same faults hit the same replies every run.
    void start(std::vector<std::string> sim_options, const std::string& seed) {
        sim_options.insert(sim_options.end(), {"--scenario", "quiet", "--seed", seed});
        sim_ = std::make_unique<Simulator>(sim_options);
        ASSERT_TRUE(sim_->started()) << "the simulated receiver named no device";
    }
    void operate_on(const std::string& device) {
        program_ = std::make_unique<Program>(device);
        ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    }
    // Neither the program nor the simulator may have ended on its own.
    void TearDown() override {
        if (program_ != nullptr) {
            EXPECT_TRUE(program_->running()) << "the program ended" << program_->screen();
        }
        if (sim_ != nullptr) {
            EXPECT_EQ(sim_->stop(), 0) << "the simulator's exit status";
        }
    }
    Program& program() { return *program_; }
    Simulator& sim() { return *sim_; }

    const ScratchDirectory dir_; // outlives the simulator, which removes its link from it
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<Program> program_;
};

} // namespace telvyra::e2e
