// The receiver's picture as the typed state the event stream and the control clients see: only
// what the last poll cycle read, so a value the receiver no longer reports is null.
#pragma once
#include <optional>
#include <string>

#include "json_events/receiver_state.h"
#include "receiver/receiver_picture.h"

namespace telvyra {

// label: the frequency's label, with labels kept.
ReceiverState state_of(const ReceiverPicture& picture,
                       const std::optional<std::string>& label = std::nullopt);

} // namespace telvyra
