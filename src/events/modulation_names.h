// The written names of the modulations, shared by the log, the event stream and the views.
#pragma once
#include <optional>
#include <string_view>

#include "receiver/receiver_picture.h"

namespace telvyra {

// "NFM", "WFM", "AM": as the log, the event stream, the control requests and the views write them.
const char* modulation_name(Modulation modulation);
std::optional<Modulation> modulation_named(std::string_view name);

} // namespace telvyra
