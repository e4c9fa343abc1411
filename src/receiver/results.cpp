// The name tables of the command results and the decoder verdicts.
#include "receiver/results.h"

namespace telvyra {

// Maps command results and decoder verdicts to fixed texts. The switches have no default, so a
// compiler that warns of unhandled enumerators can point out a new one; a value outside the
// enumeration yields "?". The texts are string literals, so callers must not free them.
const char* name_of(CommandResult result) {
    switch (result) {
    case CommandResult::acknowledged:
        return "acknowledged";
    case CommandResult::valid:
        return "valid";
    case CommandResult::refused:
        return "refused";
    case CommandResult::invalid:
        return "invalid";
    case CommandResult::no_digit:
        return "no digit";
    case CommandResult::link_failed:
        return "link failed";
    }
    return "?";
}

const char* name_of(Verdict verdict) {
    switch (verdict) {
    case Verdict::valid:
        return "valid";
    case Verdict::bad_data:
        return "bad data";
    case Verdict::unknown_value:
        return "unknown value";
    case Verdict::no_digit:
        return "no digit";
    }
    return "?";
}

} // namespace telvyra
