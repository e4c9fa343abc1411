// What one poll cycle read, taken from the receiver's picture for the event source: only what the
// cycle asked for, so a value the receiver no longer reports is not carried on.
#pragma once
#include <string>

#include "events/receiver_snapshot.h"
#include "receiver/receiver_picture.h"

namespace telvyra {

// dtmf: the digits the cycle read.
ReceiverSnapshot snapshot_of(const ReceiverPicture& picture, const std::string& dtmf);

} // namespace telvyra
