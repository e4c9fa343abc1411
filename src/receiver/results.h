// The results of the receiver's commands and the verdicts of the reply decoders, with the names
// test output and traces show for them.
#pragma once

namespace telvyra {

enum class CommandResult {
    acknowledged, // a command: the receiver acknowledged it (FB)
    valid,        // a query: a complete reply with valid data was taken into the picture
    refused,      // refused (FA), or bad data, on every allowed attempt
    invalid,      // a bad argument, or a reply neither FB nor FA, or a value the program lacks
    no_digit,     // the DTMF query: the receiver holds no digit
    link_failed,  // no complete reply: the link has failed
};
const char* name_of(CommandResult result);

// What a query's decoder says of one reply.
enum class Verdict {
    valid,         // taken into the picture
    bad_data,      // a damaged value: counts an attempt and asks again
    unknown_value, // a value the program does not know: the query ends as invalid at once
    no_digit,      // the DTMF query's "nothing held": the query ends so at once
};
const char* name_of(Verdict verdict);

} // namespace telvyra
