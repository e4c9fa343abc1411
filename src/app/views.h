// The views that open over the operating screen: the history (H), the survey (Tab from the
// history) and the memory channels (C). Each shows a page of rows with one selected; Enter
// tunes to the selected row's frequency through the frequency entry's checks. While one is
// open only its keys and CTRL-X act.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "events/survey.h"
#include "events/transmission_history.h"
#include "keyboard/key_buffer.h"
#include "keyboard/key_outcome.h"
#include "receiver/memory_channels.h"
#include "receiver/receiver.h"
#include "screen/list_view.h"

namespace telvyra {

enum class ViewKind { none, history, survey, memory };

// The selected row of a list and the first row on its page.
class ListCursor {
  public:
    void move(int rows, int count);
    void keep_within(int count);
    int selected() const { return selected_; }
    int top() const { return top_; }

  private:
    int selected_ = 0;
    int top_ = 0;
};

class Views {
  public:
    Views(Console& console, Receiver& rx, const TransmissionHistory& history,
          MemoryChannels& memory)
        : console_(console), rx_(rx), history_(history), memory_(memory) {}

    ViewKind open_view() const { return open_; }
    bool is_open() const { return open_ != ViewKind::none; }

    // With no view open: takes H or C (either case) and opens its view; other keys stay.
    // With a view open: takes the waiting key and carries it out. closed tells that the view
    // has closed and the operating screen is to be built again.
    KeyOutcome take_key(KeyBuffer& keys, bool& closed);
    // Draws what changed in the open view; now: for the survey's hours.
    void refresh(const LocalTime& now);
    // The link failed: the view closes with the frame as the search screen expects it.
    void close_for_search();
    // Something else drew over the view: all of it again.
    void draw_again();

  private:
    void open(ViewKind view);
    void close();
    KeyOutcome tune_selected();
    int row_count() const;
    ListCursor& cursor();
    ListPicture picture(const LocalTime& now);
    void survey_up_to_date(const LocalTime& now);

    Console& console_;
    Receiver& rx_;
    const TransmissionHistory& history_;
    MemoryChannels& memory_;
    ViewKind open_ = ViewKind::none;
    ListCursor history_cursor_, survey_cursor_, memory_cursor_;
    SurveyOrder survey_order_ = SurveyOrder::last_heard;
    std::vector<SurveyRow> survey_;
    uint64_t survey_changes_ = 0; // the history's count the survey was made from
    int64_t survey_minute_ = -1;  // and the minute
    std::optional<SurveyOrder> survey_made_in_;
    std::string message_; // a refusal of the last Enter, until the next key
    std::optional<ListPicture> drawn_;

    // What the drawn picture was made from: while it stays the same, a cycle draws nothing.
    struct Sources {
        ViewKind view;
        uint64_t history_changes;
        int selected, top, memory_read;
        SurveyOrder order;
        int64_t minute;
        std::string message, frequency;
        bool operator==(const Sources&) const = default;
    };
    Sources sources(const LocalTime& now);
    std::optional<Sources> drawn_from_;
};

} // namespace telvyra
