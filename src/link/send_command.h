#pragma once

namespace telvyra {

// Repeats exchange attempts until a complete reply arrives or the link has failed (count 5).
void Send_command();

} // namespace telvyra
