// Brings the operating screen up to date with the receiver state, once per operating cycle.
#pragma once

namespace telvyra {

void update_display();

} // namespace telvyra
