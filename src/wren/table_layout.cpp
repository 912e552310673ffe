/*
 * Builds a grid of cells from an XML table description, merges same-named neighbours into spans
 * and places bound spots inside them. The constructor fixes the column count and records each
 * span's head in names_. bind_cell hangs a spot on a head and marks the table dirty. layout sizes
 * rows and columns from the spots and paddings, widens spans that are still too small, then aligns
 * each spot in its span.
 */
#include "wren/table_layout.h"

#include <algorithm>

#include "base/text_conversion.h"
#include "wren/int_list.h"
#include "wren/xml_node_tree.h"

namespace ravel::wren {

namespace {

// Applies only what the node states, over what the cell already holds, so a cell's own attributes
// override its row's. An unknown align value changes nothing; "center" sets both axes.
void read_format(const xml::Node& node, TableLayout::Cell& cell)
{
    if (const auto align = node.find_attribute("align")) {
        if (*align == L"left")
            cell.horizontal = 0;
        else if (*align == L"top")
            cell.vertical = 0;
        else if (*align == L"right")
            cell.horizontal = 2;
        else if (*align == L"bottom")
            cell.vertical = 2;
        else if (*align == L"hcenter")
            cell.horizontal = 1;
        else if (*align == L"vcenter")
            cell.vertical = 1;
        else if (*align == L"center")
            cell.horizontal = cell.vertical = 1;
    }
    const std::pair<const char*, int*> sides[] = {{"padding_left", &cell.pad_left},
                                                  {"padding_right", &cell.pad_right},
                                                  {"padding_top", &cell.pad_top},
                                                  {"padding_bottom", &cell.pad_bottom}};
    for (const auto& [name, field] : sides)
        if (const auto v = node.find_attribute(name))
            *field = xml::text_to_int(*v);
    if (const auto v = node.find_attribute("padding"))
        cell.pad_left = cell.pad_right = cell.pad_top = cell.pad_bottom = xml::text_to_int(*v);
}

} // namespace

TableLayout::TableLayout(const std::string& file, const std::string& node_path)
{
    const xml::NodePtr node = xml::find_node(xml::cached_reader(file), node_path);
    if (!node)
        return;
    if (const auto position = node->find_attribute("position")) {
        const std::vector<int> xy = read_int_list(ravel::narrow(*position));
        if (xy.size() == 2) {
            x_ = xy[0];
            y_ = xy[1];
        }
    }
    // n is set again by each row while no row has been kept, so it comes from the first kept row,
    // and leading rows without cells are skipped. Later rows with more cells are cut to n.
    std::size_t n = 0;
    for (const xml::NodePtr& row : node->children) {
        Cell format;
        read_format(*row, format);
        std::vector<Cell> cells;
        for (const xml::NodePtr& child : row->children) {
            Cell cell = format;
            read_format(*child, cell);
            if (const auto name = child->find_attribute("cn"))
                cell.name = ravel::narrow(*name);
            cells.push_back(cell);
        }
        if (rows_.empty())
            n = cells.size();
        if (n == 0 || cells.size() < n)
            continue;
        cells.resize(n);
        rows_.push_back(std::move(cells));
    }
    // Boundaries start at the table's origin; layout rewrites all but the first.
    columns_.assign(n + 1, x_);
    row_bounds_.assign(rows_.size() + 1, y_);
    const int row_count = static_cast<int>(rows_.size());
    const int column_count = static_cast<int>(n);
    for (int i = 0; i < row_count; ++i)
        for (int j = 0; j < column_count; ++j) {
            Cell& c = rows_[i][j];
            c.right_end = j;
            c.bottom_end = i;
            c.head_row = i;
            c.head_column = j;
        }
    for (int i = 0; i < row_count; ++i)
        for (int j = 0; j < column_count; ++j) {
            Cell& c = rows_[i][j];
            // A name that already has a head is skipped, so a later, non-adjacent cell of that
            // name stays a one-cell span that bind_cell never reaches. Cells without "cn" share
            // the empty name and merge too.
            if (names_.count(c.name))
                continue;
            int last_column = j;
            // The span is the rectangle from the head to the last matching cell rightwards in its
            // row and downwards in its column. Only the head gets the span's ends; members keep
            // their own column and row as ends.
            while (last_column + 1 < column_count && rows_[i][last_column + 1].name == c.name)
                ++last_column;
            int last_row = i;
            while (last_row + 1 < row_count && rows_[last_row + 1][j].name == c.name)
                ++last_row;
            c.right_end = last_column;
            c.bottom_end = last_row;
            for (int a = i; a <= last_row; ++a)
                for (int b = j; b <= last_column; ++b) {
                    Cell& member = rows_[a][b];
                    member.head_row = i;
                    member.head_column = j;
                    member.span_columns = last_column - j + 1;
                    member.span_rows = last_row - i + 1;
                }
            names_[c.name] = {i, j};
        }
}

TableLayout::~TableLayout()
{
    if (!laid_out_)
        layout();
}

void TableLayout::bind_cell(BasicSpot* spot, const std::string& cell_name)
{
    const auto found = names_.find(cell_name);
    if (found == names_.end())
        return;
    // Only the head holds the spot, and binding again replaces it. The spot is not owned and must
    // still exist at the next layout, including the one the destructor runs.
    rows_[found->second.first][found->second.second].spot = spot;
    laid_out_ = false;
}

void TableLayout::layout()
{
    // An empty table stays not laid out; the destructor's call returns here too.
    if (rows_.empty())
        return;
    laid_out_ = true;
    const int row_count = static_cast<int>(rows_.size());
    const int column_count = static_cast<int>(columns_.size()) - 1;
    const auto content = [](const Cell& c) { return c.spot ? c.spot->dimensions() : BasicSpot::Size(); };
    for (int i = 0; i < row_count; ++i) {
        int height = 0;
        for (int j = 0; j < column_count; ++j) {
            const Cell& c = rows_[i][j];
            // A head counts at its span's last row, so its whole height plus padding goes into
            // that row. Members have no spot and add only their padding.
            if (c.bottom_end == i)
                height = std::max(height, content(c).height + c.pad_top + c.pad_bottom);
        }
        row_bounds_[i + 1] = row_bounds_[i] + height;
    }
    for (int j = 0; j < column_count; ++j) {
        int width = 0;
        for (int i = 0; i < row_count; ++i) {
            const Cell& c = rows_[i][j];
            if (c.right_end == j)
                width = std::max(width, content(c).width + c.pad_left + c.pad_right);
        }
        columns_[j + 1] = columns_[j] + width;
    }
    // Spans too small for their content grow column by column (row by row).
    for (int i = 0; i < row_count; ++i)
        for (int j = 0; j < column_count; ++j) {
            const Cell& h = rows_[i][j];
            const Cell& m = rows_[h.head_row][h.head_column];
            const BasicSpot::Size size = content(m);
            const int span_width = columns_[m.right_end + 1] - columns_[h.head_column];
            const int span_height = row_bounds_[m.bottom_end + 1] - row_bounds_[h.head_row];
            if (size.width > span_width) {
                // Ceiling of the shortfall per spanned column: a 100-wide spot over three columns
                // totalling 70 gives s = 32 / 3 = 10, moving the inner boundaries by 10, 20 and 30
                // and leaving those after the span. A member's right_end is its own column, so
                // only its right boundary moves.
                const int s = (size.width - span_width + h.span_columns - 1) / h.span_columns;
                for (int k = 1; j + k - 1 <= h.right_end; ++k)
                    columns_[j + k] += k * s;
            }
            if (size.height > span_height) {
                const int s = (size.height - span_height + h.span_rows - 1) / h.span_rows;
                for (int k = 1; i + k - 1 <= h.bottom_end; ++k)
                    row_bounds_[i + k] += k * s;
            }
        }
    for (int i = 0; i < row_count; ++i)
        for (int j = 0; j < column_count; ++j) {
            const Cell& c = rows_[i][j];
            if (c.spot == nullptr)
                continue;
            const int left = columns_[j] + c.pad_left;
            const int right = columns_[c.right_end + 1] - c.pad_right;
            const int top = row_bounds_[i] + c.pad_top;
            const int bottom = row_bounds_[c.bottom_end + 1] - c.pad_bottom;
            const BasicSpot::Size size = c.spot->dimensions();
            // Centring: left 10, right 110 and a 31-wide spot give 50 - 15 + 10 = 45.
            const int x = c.horizontal == 0   ? left
                          : c.horizontal == 2 ? right - size.width
                                              : (right - left) / 2 - size.width / 2 + left;
            const int y = c.vertical == 0   ? top
                          : c.vertical == 2 ? bottom - size.height
                                            : (bottom - top) / 2 - size.height / 2 + top;
            c.spot->set_position({x, y});
        }
}

} // namespace ravel::wren
