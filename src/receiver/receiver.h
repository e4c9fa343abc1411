// The receiver as the program talks to it: over one link, at one bus address, and the picture
// that its replies build.
#pragma once
#include <cstdint>

#include "link/link.h"
#include "receiver/receiver_picture.h"

namespace telvyra {

struct Receiver {
    explicit Receiver(Link& link) : link(link) {}

    Link& link;
    uint8_t address = 0; // the receiver's bus address: every command's destination
    ReceiverPicture picture;
};

} // namespace telvyra
