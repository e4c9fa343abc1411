/*
 * Drives comm_loop() until it succeeds, with timeout() raising the shared count that ends the
 * loop.
 */
#include "link/send_command.h"

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "link/timeout.h"

namespace telvyra {

void Send_command() {
    while (count < 5) {
        const int16_t result = comm_loop();
        timeout(result);
        if (result == RESULT_VALID) return;
    }
}

} // namespace telvyra
