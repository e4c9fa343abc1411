// What handling one key (or no key) in the operating screen's pass comes to.
#pragma once

namespace telvyra {

enum class KeyOutcome {
    handled,     // carried out, ignored or nothing waited: the loop goes on
    link_failed, // a command found the link failed
    exit,        // the operator pressed CTRL-X
};
const char* name_of(KeyOutcome outcome);

} // namespace telvyra
