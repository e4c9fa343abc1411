#include "receiver/identity.h"

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "link/send_command.h"
#include "link/timeout.h"
#include "receiver/command_rules.h"

namespace telvyra {

int16_t address = 0;
int16_t device = 0;
uint8_t id[3] = {};

namespace {

constexpr uint8_t IDENTITY_QUERY[2] = {VENDOR_CODE, 0x09};
constexpr int16_t IDENTITY_REPLY_LENGTH = 10;

void write_identity_query() {
    write_frame(IDENTITY_QUERY, 2);
    expected = IDENTITY_REPLY_LENGTH;
}

// Takes the identity bytes of the reply; the version bytes are not interpreted.
int16_t decode_identity() {
    for (int i = 0; i < 3; ++i) id[i] = response[4 + i];
    if (id[0] == 'T' && id[1] == 'L' && id[2] == 'V') device = DEVICE_NATIVE;
    if (id[0] == '4' && id[1] == '1' && id[2] == '8') device = DEVICE_EMULATION;
    return RESULT_VALID;
}

} // namespace

int16_t get_id() {
    write_identity_query();
    if (comm_loop() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    return decode_identity();
}

int16_t read_id() {
    write_identity_query();
    Send_command();
    if (count >= 5) return RESULT_TIMEOUT;
    return decode_identity();
}

} // namespace telvyra
