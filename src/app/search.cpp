// The device search step.
#include "app/search.h"

#include "keyboard/key_codes.h"
#include "receiver/identity.h"
#include "screen/search_view.h"

namespace telvyra {

namespace {
constexpr uint8_t SEARCH_ADDRESS = 0x80;
} // namespace

const char* name_of(SearchOutcome outcome) {
    switch (outcome) {
    case SearchOutcome::answered:
        return "answered";
    case SearchOutcome::silent:
        return "silent";
    case SearchOutcome::exit:
        return "exit";
    }
    return "?";
}

SearchOutcome search_for_product(Console& console, Receiver& rx, KeyBuffer& keys,
                                 ProblemLine& problem_line, const char* other_problem) {
    rx.address = SEARCH_ADDRESS;
    const CommandResult result = query_identity_once(rx);
    const SerialPort& port = rx.link.port();
    if (port.line().problem_reason()[0] != '\0')
        problem_line.show({port.name(), port.line().problem_name(), port.line().problem_reason()});
    else
        problem_line.show({"", "", other_problem});
    if (result == CommandResult::valid) {
        blank_search_message(console);
        return SearchOutcome::answered;
    }
    // A key is looked at only after a query without a reply; any other key is used up.
    if (keys.take() == key_code::CTRL_X) return SearchOutcome::exit;
    return SearchOutcome::silent;
}

} // namespace telvyra
