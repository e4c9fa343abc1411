// One step of the device search: one identity query, and the CTRL-X test when it got no reply.
#pragma once

#include "keyboard/key_buffer.h"
#include "receiver/receiver.h"
#include "screen/problem_line.h"

namespace telvyra {

class Console;

enum class SearchOutcome {
    answered, // the receiver replied (the message on row 12 blanked); its identity may be unknown
    silent,   // no reply
    exit,     // no reply, and the operator pressed CTRL-X
};
const char* name_of(SearchOutcome outcome);

// The problem line names why the port's line is unusable or, while it is usable, other_problem.
SearchOutcome search_for_product(Console& console, Receiver& rx, KeyBuffer& keys,
                                 ProblemLine& problem_line, const char* other_problem = "");

} // namespace telvyra
