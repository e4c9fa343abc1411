// The DTMF line of the receiver's picture.
#include "receiver/receiver_picture.h"

namespace telvyra {

// Keeps the DTMF line as a sliding window: below 69 characters add appends, and from then on it
// shifts the text left and overwrites the last place, so the seventieth byte stays zero and ends
// the text.
void DtmfLine::add(char character, int32_t now) {
    if (length >= DTMF_LINE_MAX) {
        for (int i = 0; i < DTMF_LINE_MAX - 1; ++i)
            text[i] = text[i + 1];
        text[DTMF_LINE_MAX - 1] = character;
        length = DTMF_LINE_MAX;
    } else {
        text[length++] = character;
    }
    last_addition = now;
}

void DtmfLine::empty() {
    for (char& c : text)
        c = 0;
    length = 0;
}

} // namespace telvyra
