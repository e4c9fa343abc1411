// The texts of the views' rows: a transmission of the history, a row of the survey, a memory
// channel, each cut to the view's width, with the headings that stand over them.
#pragma once
#include <string>

#include "events/survey.h"
#include "events/transmission_history.h"
#include "receiver/memory_channels.h"

namespace telvyra {

// 146.5200: megahertz to 100 Hz, as the operating screen shows them, nine columns.
std::string megahertz_text(uint32_t hertz);

std::string history_heading();
std::string history_row(const HeardTransmission& heard);
std::string history_detail(const HeardTransmission& heard);

std::string survey_heading();
// now: for the first and last heard, shown as the time of day when it is today's.
std::string survey_row(const SurveyRow& row, const LocalTime& now);
std::string survey_detail(const SurveyRow& row);

std::string memory_heading();
std::string memory_row(int channel, const MemoryChannels& memory);

} // namespace telvyra
