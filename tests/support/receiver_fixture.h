// Puts the receiver state into values no reply under test produces, so a test sees what a
// command wrote and what it left alone.
#pragma once

namespace telvyra::test {

void scramble_receiver_state();

} // namespace telvyra::test
