// Placeholder until the poll() wait lands.
#include "platform/poll_wait.h"
namespace telvyra {
void poll_wait(bool) {}
void poll_wait_for_key() {}
} // namespace telvyra
