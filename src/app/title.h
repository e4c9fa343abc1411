#pragma once

namespace telvyra {

// The title box; hides the cursor until the shutdown. The console's window is left on the box.
void display_title();

} // namespace telvyra
