// Places spots in the cells of a table described by an XML node: the node's children are rows,
// a row's children are cells; neighbouring cells with the same name ("cn") merge into one cell
// spanning columns and rows. Bind spots to cells by name; the layout runs when the object is
// destroyed.
//
// Contract:
// - Rows and cells take "align" (the whole text: left, right, top, bottom, hcenter, vcenter,
//   center), "padding_left/right/top/bottom" and "padding" (over the single sides); a cell takes
//   its row's format first. The node's "position" (exactly two integers) places the table.
// - Columns and rows get the largest needed size among their cells that end a span there; a span
//   too small for its content grows each of its columns (rows) by the ceiling of the shortfall
//   over its count, narrowing the column (row) after it.
// - A missing node gives no rows; a name without a cell is ignored. The grid is the first row's
//   column count; a row with fewer cells is skipped, as is everything of a table whose first row
//   has none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "wren/spot.h"

namespace ravel::wren {

class TableLayout {
public:
    TableLayout(const std::string& file, const std::string& node_path);
    TableLayout(const TableLayout&) = delete;
    TableLayout& operator=(const TableLayout&) = delete;
    ~TableLayout();

    void bind_cell(BasicSpot* spot, const std::string& cell_name);
    void layout();

    struct Cell {
        std::string name;
        int horizontal = 0; // 0 left, 1 centre, 2 right
        int vertical = 0;   // 0 top, 1 centre, 2 bottom
        int pad_left = 0, pad_right = 0, pad_top = 0, pad_bottom = 0;
        BasicSpot* spot = nullptr;
        int right_end = 0;  // column of the span's last cell in this row
        int bottom_end = 0; // row of the span's last cell in this column
        int head_row = 0, head_column = 0;
        int span_columns = 1, span_rows = 1;
    };

private:
    std::vector<std::vector<Cell>> rows_;
    std::map<std::string, std::pair<int, int>> names_;
    std::vector<int> columns_; // n + 1 shared column boundaries
    std::vector<int> row_bounds_;
    int x_ = 0, y_ = 0;
    bool laid_out_ = false;
};

} // namespace ravel::wren
