// The views' keys, their pictures and their tuning.
#include "app/views.h"

#include "app/view_rows.h"
#include "events/iso_time.h"
#include "keyboard/checked_tuning.h"
#include "keyboard/key_codes.h"

namespace telvyra {

namespace {

// Folds only a to z, so 'h' (104) becomes 'H' (72). Every other code, special keys included,
// passes through unchanged and can still be compared with the key_code constants.
int16_t upper(int16_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<int16_t>(key - 'a' + 'A') : key;
}

// Strips leading spaces only; trailing ones stay. A text of nothing but spaces gives an empty
// string.
std::string trimmed(const char* text) {
    std::string out = text;
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    return out;
}

} // namespace

// The step may overshoot either end by any amount, because keep_within pulls it back. Page, Home
// and End steps rely on this.
void ListCursor::move(int rows, int count) {
    selected_ += rows;
    keep_within(count);
}

// Restores 0 <= selected_ < count and keeps the selected row on the page. With a page of, say, 10
// rows, count 25 and selected_ 30, selected_ becomes 24 and top_ moves from 0 to 15.
void ListCursor::keep_within(int count) {
    if (selected_ >= count) selected_ = count - 1;
    // Comes after the upper bound on purpose: an empty list has just set selected_ to -1, and this
    // brings it back to 0. Callers must therefore still check for an empty list before using the
    // index.
    if (selected_ < 0) selected_ = 0;
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + VIEW_PAGE_ROWS) top_ = selected_ - VIEW_PAGE_ROWS + 1;
    // When the list has shrunk, the page moves up so that it stays full. A list shorter than a
    // page makes this negative, and the next line puts top_ back to 0.
    if (top_ > count - VIEW_PAGE_ROWS) top_ = count - VIEW_PAGE_ROWS;
    if (top_ < 0) top_ = 0;
}

// Each list has its own cursor, so a view reopens at the row where it was left. With no view open
// this falls back to the history's cursor, so the reference is always valid.
ListCursor& Views::cursor() {
    switch (open_) {
    case ViewKind::survey:
        return survey_cursor_;
    case ViewKind::memory:
        return memory_cursor_;
    case ViewKind::history:
    case ViewKind::none:
        break;
    }
    return history_cursor_;
}

// For the survey this counts the rows as last built, not what the history would give now; picture
// brings them up to date before it asks.
int Views::row_count() const {
    switch (open_) {
    case ViewKind::history:
        return static_cast<int>(history_.size());
    case ViewKind::survey:
        return static_cast<int>(survey_.size());
    case ViewKind::memory:
        return MEMORY_CHANNEL_COUNT;
    case ViewKind::none:
        break;
    }
    return 0;
}

void Views::open(ViewKind view) {
    // Tested before open_ changes: going from one view to another keeps the area that is already
    // open.
    if (!is_open()) open_view_area(console_);
    open_ = view;
    message_.clear();
    // Forgetting the drawn picture makes the next refresh draw the new view in full, not as
    // changes to the old one.
    drawn_.reset();
    // The channels are read in the background from the first opening on; those refused or cut
    // off are asked for again at each opening.
    if (view == ViewKind::memory) memory_.ask_for_unread();
}

void Views::close() {
    open_ = ViewKind::none;
    drawn_.reset();
    close_view_area(console_);
}

void Views::close_for_search() {
    if (is_open()) close();
}

void Views::draw_again() {
    if (!is_open()) return;
    open_view_area(console_);
    // The null pointer stands for no earlier picture to compare with, since the screen no longer
    // matches drawn_. If nothing was drawn yet, the next refresh draws it.
    if (drawn_) draw_list_view(console_, *drawn_, nullptr);
}

KeyOutcome Views::take_key(KeyBuffer& keys, bool& closed) {
    closed = false;
    // Only peeked at, so that with no view open a key other than H or C stays in the buffer for
    // whoever reads it next.
    const int16_t waiting = upper(keys.peek());
    if (!is_open()) {
        if (waiting == 'H')
            open(ViewKind::history);
        else if (waiting == 'C')
            open(ViewKind::memory);
        else
            return KeyOutcome::handled;
        keys.take();
        return KeyOutcome::handled;
    }
    const int16_t key = upper(keys.take());
    if (key == key_code::NONE) return KeyOutcome::handled;
    // Cleared only once a real key has come, so a refusal stays on the screen through passes
    // without a key.
    message_.clear();
    const int count = row_count();
    switch (key) {
    case key_code::CTRL_X:
        return KeyOutcome::exit;
    case key_code::ESCAPE:
        close();
        closed = true;
        return KeyOutcome::handled;
    case 'H':
    case 'C': {
        const ViewKind asked = key == 'H' ? ViewKind::history : ViewKind::memory;
        // H leaves the survey as well as the history, as the two are reached through the same key;
        // from the memory channels it switches to the history instead.
        const bool leaves = open_ == asked || (key == 'H' && open_ == ViewKind::survey);
        if (leaves) {
            close();
            closed = true;
        } else {
            open(asked);
        }
        return KeyOutcome::handled;
    }
    case key_code::TAB:
        if (open_ == ViewKind::history)
            open(ViewKind::survey);
        else if (open_ == ViewKind::survey)
            open(ViewKind::history);
        return KeyOutcome::handled;
    case 'S':
        // Only the order changes here. The rows are sorted anew when the next picture finds that
        // survey_made_in_ differs.
        if (open_ == ViewKind::survey)
            survey_order_ = survey_order_ == SurveyOrder::last_heard ? SurveyOrder::hits
                                                                     : SurveyOrder::last_heard;
        return KeyOutcome::handled;
    case key_code::CURSOR_UP:
        cursor().move(-1, count);
        return KeyOutcome::handled;
    case key_code::CURSOR_DOWN:
        cursor().move(1, count);
        return KeyOutcome::handled;
    case key_code::PAGE_UP:
        cursor().move(-VIEW_PAGE_ROWS, count);
        return KeyOutcome::handled;
    case key_code::PAGE_DOWN:
        cursor().move(VIEW_PAGE_ROWS, count);
        return KeyOutcome::handled;
    case key_code::HOME:
        // A step of the whole count reaches the end from any row: with 5 rows and row 3 selected,
        // Home gives -2, held at 0, and End gives 8, held at 4.
        cursor().move(-count, count);
        return KeyOutcome::handled;
    case key_code::END:
        cursor().move(count, count);
        return KeyOutcome::handled;
    case key_code::ENTER:
        return tune_selected();
    default:
        return KeyOutcome::handled;
    }
}

KeyOutcome Views::tune_selected() {
    const int selected = cursor().selected();
    // Also covers the empty list, where the cursor rests at 0 and 0 >= 0 holds.
    if (selected >= row_count()) return KeyOutcome::handled;
    int64_t hertz = 0;
    switch (open_) {
    case ViewKind::history:
        hertz = history_.newest(static_cast<std::size_t>(selected)).transmission.frequency_hz;
        break;
    case ViewKind::survey:
        hertz = survey_[static_cast<std::size_t>(selected)].frequency_hz;
        break;
    case ViewKind::memory:
        // A channel not read yet, or one with frequency 0, gives nothing to tune to, so Enter does
        // nothing and shows no message.
        if (memory_.state(selected) != ChannelState::read ||
            memory_.contents(selected).frequency_hz == 0)
            return KeyOutcome::handled;
        hertz = memory_.contents(selected).frequency_hz;
        break;
    case ViewKind::none:
        return KeyOutcome::handled;
    }
    if (rx_.picture.scan_mode) {
        message_ = "The receiver scans: no tuning";
        return KeyOutcome::handled;
    }
    const TuneVerdict verdict = tune_checked(rx_, hertz);
    // A lost link goes up to the caller; every other verdict ends as the message text, which takes
    // the place of the detail line.
    if (verdict == TuneVerdict::link_failed) return KeyOutcome::link_failed;
    message_ = refusal_text(verdict);
    return KeyOutcome::handled;
}

void Views::survey_up_to_date(const LocalTime& now) {
    const int64_t minute = epoch_seconds(now) / 60;
    // The rows are built again only when the order, the history's change count or the minute
    // differs. survey_made_in_ starts empty, which equals no order, so the first call always
    // builds them.
    if (survey_made_in_ == survey_order_ && survey_changes_ == history_.changes() &&
        survey_minute_ == minute)
        return;
    survey_ = survey_rows(history_, now, survey_order_);
    survey_made_in_ = survey_order_;
    survey_changes_ = history_.changes();
    survey_minute_ = minute;
}

ListPicture Views::picture(const LocalTime& now) {
    ListPicture p;
    p.status = "Tuned to " + trimmed(rx_.picture.frequency_text);
    const std::string scroll = "Up/Down PgUp/PgDn scroll  Enter tune  ";
    // Must come before row_count, or the count and the cursor would belong to the old rows.
    if (open_ == ViewKind::survey) survey_up_to_date(now);
    const int count = row_count();
    ListCursor& at = cursor();
    at.keep_within(count);
    const int end = std::min(count, at.top() + VIEW_PAGE_ROWS);
    for (int i = at.top(); i < end; ++i) {
        const auto index = static_cast<std::size_t>(i);
        switch (open_) {
        case ViewKind::history: {
            const HeardTransmission& heard = history_.newest(index);
            p.rows.push_back({history_row(heard), int16_t{15}});
            break;
        }
        case ViewKind::survey: {
            const SurveyRow& row = survey_[index];
            // Unlabelled rows stand out: what has not been named yet.
            p.rows.push_back(
                {survey_row(row, now), static_cast<int16_t>(row.label.empty() ? 14 : 15)});
            break;
        }
        case ViewKind::memory:
            p.rows.push_back({memory_row(i, memory_), int16_t{15}});
            break;
        case ViewKind::none:
            break;
        }
    }
    // Counted from the top of the page: row 12 with top 5 gives 7. An empty list gives -1, for no
    // selected row.
    p.selected = count > 0 ? at.selected() - at.top() : -1;
    const auto selected = static_cast<std::size_t>(at.selected());
    switch (open_) {
    case ViewKind::history:
        p.title = "History: " + std::to_string(count) +
                  (count == 1 ? " transmission" : " transmissions") + ", newest first";
        p.heading = history_heading();
        if (count > 0) p.detail = history_detail(history_.newest(selected));
        p.keys = scroll + "Tab survey  H/Esc back";
        break;
    case ViewKind::survey:
        p.title = std::string("Survey by ") +
                  (survey_order_ == SurveyOrder::hits ? "hits" : "last heard") + ": " +
                  std::to_string(count) + " rows, * unlabelled";
        p.heading = survey_heading();
        if (count > 0) p.detail = survey_detail(survey_[selected]);
        p.keys = scroll + "S sort  Tab history  H/Esc back";
        break;
    case ViewKind::memory:
        p.title = "Memory channels: " + std::to_string(memory_.read_count()) + " of 100 read";
        p.heading = memory_heading();
        p.keys = scroll + "C/Esc back";
        break;
    case ViewKind::none:
        break;
    }
    if (!message_.empty()) {
        p.detail = message_;
        p.detail_is_message = true;
    }
    return p;
}

// The cursor is held within the rows first, so that a list that shrank shows up as a changed
// position.
Views::Sources Views::sources(const LocalTime& now) {
    ListCursor& at = cursor();
    at.keep_within(row_count());
    return {open_,
            history_.changes(),
            at.selected(),
            at.top(),
            memory_.read_count(),
            survey_order_,
            epoch_seconds(now) / 60,
            message_,
            rx_.picture.frequency_text};
}

void Views::refresh(const LocalTime& now) {
    if (!is_open()) return;
    Sources from = sources(now);
    // drawn_ is tested first because open and close reset it but leave drawn_from_ as it was;
    // equal sources alone do not mean the view is on the screen.
    if (drawn_ && drawn_from_ == from) return;
    drawn_from_ = std::move(from);
    ListPicture p = picture(now);
    // Changed sources, such as a new minute, can still give the same picture, and then nothing is
    // drawn.
    if (drawn_ && *drawn_ == p) return;
    // Draws against the old picture, so drawn_ may be replaced only afterwards.
    draw_list_view(console_, p, drawn_ ? &*drawn_ : nullptr);
    drawn_ = std::move(p);
}

} // namespace telvyra
