// The identity query and what its reply says of the receiver's mode.
#include "receiver/identity.h"

#include "receiver/command_rules.h"

namespace telvyra {

namespace {

constexpr uint8_t IDENTITY_QUERY[2] = {command_code::VENDOR, sub_command::IDENTITY};
constexpr int IDENTITY_REPLY_LENGTH = 10;

// The identities by the three bytes that name them; the version bytes are not interpreted.
constexpr struct {
    char name[4];
    Identity identity;
} IDENTITIES[] = {{"TLV", Identity::native}, {"418", Identity::emulation}};

// An identity the program does not know leaves the one last recognised.
CommandResult take_identity(Receiver& rx) {
    const uint8_t* id = &rx.link.reply()[4];
    for (const auto& known : IDENTITIES)
        if (id[0] == known.name[0] && id[1] == known.name[1] && id[2] == known.name[2])
            rx.picture.identity = known.identity;
    return CommandResult::valid;
}

} // namespace

CommandResult query_identity_once(Receiver& rx) {
    load_command_frame(rx, IDENTITY_QUERY, sizeof IDENTITY_QUERY, IDENTITY_REPLY_LENGTH);
    if (rx.link.attempt() == AttemptResult::timed_out) return CommandResult::link_failed;
    return take_identity(rx);
}

CommandResult read_identity(Receiver& rx) {
    load_command_frame(rx, IDENTITY_QUERY, sizeof IDENTITY_QUERY, IDENTITY_REPLY_LENGTH);
    rx.link.exchange();
    if (rx.link.failed()) return CommandResult::link_failed;
    return take_identity(rx);
}

} // namespace telvyra
