// The name table of the key outcomes.
#include "keyboard/key_outcome.h"

namespace telvyra {

const char* name_of(KeyOutcome outcome) {
    switch (outcome) {
    case KeyOutcome::handled:
        return "handled";
    case KeyOutcome::link_failed:
        return "link failed";
    case KeyOutcome::exit:
        return "exit";
    }
    return "?";
}

} // namespace telvyra
