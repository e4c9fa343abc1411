// Drawing the views' rows.
#include "screen/list_view.h"

#include "screen/operating_frame.h"
#include "terminal/console.h"

namespace telvyra {

namespace {

// Draws a list view over the working rows, sending each line through write_row, which fills the
// full width and so wipes what stood there. A view is opened first, then drawn as often as its
// picture changes, then closed. Changes are found by comparing two pictures, not by reading the
// screen, so the caller must pass as the earlier picture the one last drawn, and null right after
// opening.
constexpr int LEFT = 2;
// The 14 page rows run from 7 to 20, so a longer page would run into the detail row at 21.
constexpr int TITLE_ROW = 5, HEADING_ROW = 6, FIRST_ROW = 7, DETAIL_ROW = 21, KEYS_ROW = 22;
constexpr int BLACK = 0, LIGHT_GREY = 7, HEADING = 10, LEGEND = 13, VALUE = 15, MESSAGE = 4;
constexpr int FRAME_COLOR = 9;
constexpr uint8_t SIDE = 186; // double vertical line

// The text cut or padded to the view's width, in the colours given.
void write_row(Console& console, int row, const std::string& text, int fore, int back) {
    // Holds no terminating zero, which is why the write below passes the length.
    char line[VIEW_WIDTH];
    for (int i = 0; i < VIEW_WIDTH; ++i)
        line[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
    console.foreground(fore);
    console.background(back);
    console.go_to(LEFT, row);
    console.write(line, VIEW_WIDTH);
    console.background(BLACK);
}

// The title, cut where it would run into the status at the right.
std::string title_line(const ListPicture& picture) {
    // A 20-character status starts at index 56 and ends at 75, leaving one blank at the right
    // edge. The comparison comes before the subtraction because the sizes are unsigned and would
    // wrap; a status of 76 or more characters leaves no room for the title.
    const std::size_t status_at =
        VIEW_WIDTH > picture.status.size() + 1 ? VIEW_WIDTH - picture.status.size() - 1 : 0;
    std::string line = " " + picture.title;
    line.resize(status_at > 0 ? status_at - 1 : 0, ' ');
    return line + " " + picture.status;
}

} // namespace

void open_view_area(Console& console) {
    console.background(BLACK);
    for (int row = TITLE_ROW; row <= KEYS_ROW; ++row) {
        // Selected anew on each pass, since write_row changes the foreground.
        console.foreground(FRAME_COLOR);
        console.go_to(1, row);
        console.put(SIDE);
        console.go_to(79, row);
        console.put(SIDE);
        write_row(console, row, "", VALUE, BLACK);
    }
    console.foreground(VALUE);
}

void draw_list_view(Console& console, const ListPicture& p, const ListPicture* before) {
    // A null earlier picture counts as changed and is never dereferenced.
    const auto changed = [before](auto member) { return before == nullptr || member(*before); };
    if (changed([&](const ListPicture& b) { return b.title != p.title || b.status != p.status; }))
        write_row(console, TITLE_ROW, title_line(p), HEADING, BLACK);
    if (changed([&](const ListPicture& b) { return b.heading != p.heading; }))
        write_row(console, HEADING_ROW, p.heading, HEADING, BLACK);
    for (int i = 0; i < VIEW_PAGE_ROWS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const bool here = index < p.rows.size();
        const bool was = before != nullptr && index < before->rows.size();
        const bool selected = here && i == p.selected;
        // Moving the selection from row 3 to row 4 redraws just those two. A row gone from the
        // list differs in here and was, so it gets blanked. Texts are compared only when both
        // pictures have the row, which keeps the indexing in range.
        const bool same = before != nullptr && here == was &&
                          (!here || p.rows[index] == before->rows[index]) &&
                          selected == (was && i == before->selected);
        if (same) continue;
        if (!here)
            write_row(console, FIRST_ROW + i, "", VALUE, BLACK);
        else if (selected)
            write_row(console, FIRST_ROW + i, p.rows[index].text, BLACK, LIGHT_GREY);
        else
            write_row(console, FIRST_ROW + i, p.rows[index].text, p.rows[index].color, BLACK);
    }
    if (changed([&](const ListPicture& b) {
            return b.detail != p.detail || b.detail_is_message != p.detail_is_message;
        }))
        write_row(console, DETAIL_ROW, " " + p.detail, p.detail_is_message ? MESSAGE : VALUE,
                  BLACK);
    if (changed([&](const ListPicture& b) { return b.keys != p.keys; }))
        write_row(console, KEYS_ROW, " " + p.keys, LEGEND, BLACK);
    console.foreground(VALUE);
}

// Blanks the rows before drawing the border, as blanking afterwards would wipe the dividers inside
// them.
void close_view_area(Console& console) {
    console.background(BLACK);
    for (int row = TITLE_ROW; row <= KEYS_ROW; ++row)
        write_row(console, row, "", VALUE, BLACK);
    draw_border(console);
    console.foreground(VALUE);
}

} // namespace telvyra
