#include "link/timeout.h"

#include "link/result_codes.h"

namespace telvyra {

int16_t count = 0;
int16_t previous = 0;

void timeout(int16_t result) {
    if (result == RESULT_TIMEOUT) {
        // The first time-out after the search's reset is not counted.
        if (previous == RESULT_TIMEOUT || previous == RESULT_VALID) ++count;
        previous = RESULT_TIMEOUT;
    } else if (result == RESULT_VALID) {
        if (previous == RESULT_TIMEOUT) count = 0;
        previous = RESULT_VALID;
    }
}

} // namespace telvyra
