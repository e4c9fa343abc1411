// The views over the operating frame's working rows (history, survey, memory channels): a
// title, a heading, a page of rows with one selected, a line about the selected row and the
// view's keys, drawn in the operating screen's colours. The frame's dividers inside those rows
// give way while a view is open and come back when it closes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace telvyra {

class Console;

constexpr int VIEW_WIDTH = 77;     // columns 2 to 78
constexpr int VIEW_PAGE_ROWS = 14; // rows 7 to 20

// Texts are in the screen's character set (code page 437); longer ones are cut at the width.
struct ListLine {
    std::string text;
    int16_t color = 15;
    bool operator==(const ListLine&) const = default;
};

struct ListPicture {
    std::string title;              // row 5, from the left
    std::string status;             // row 5, to the right: what the receiver is tuned to
    std::string heading;            // row 6
    std::vector<ListLine> rows;     // at most VIEW_PAGE_ROWS, from row 7
    int selected = -1;              // index in rows, or -1
    std::string detail;             // row 21: about the selected row
    bool detail_is_message = false; // a refusal, in the entry's red
    std::string keys;               // row 22
    bool operator==(const ListPicture&) const = default;
};

// Blanks the working rows (5 to 22) and draws the frame's sides there without its dividers.
void open_view_area(Console& console);
// Draws what changed since `before` (all of it when before is null).
void draw_list_view(Console& console, const ListPicture& picture, const ListPicture* before);
// The frame as the operating screen has it, its working rows blank, ready for its building.
void close_view_area(Console& console);

} // namespace telvyra
