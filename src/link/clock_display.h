#pragma once

namespace telvyra {

void show_time(); // the time of day, hh:mm:ss, at column 70, row 24

} // namespace telvyra
