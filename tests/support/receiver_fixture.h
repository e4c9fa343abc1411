// Puts the receiver state into values no reply under test produces, so a test sees what a
// command wrote and what it left alone. The status flags, which every reply can set or clear,
// take the value given.
#pragma once
#include "receiver/receiver_picture.h"

namespace telvyra::test {

void scramble_receiver_state(ReceiverPicture& picture, bool flags = true);

} // namespace telvyra::test
