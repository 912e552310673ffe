/*
 * Builds PipeSettings from the XML attributes: the board's place, size and picture folder, the
 * shared cell size and phase times, the connect pairs, the piece kinds and one record per cell.
 * The data is checked as it is read, and problems are reported through bad.
 */
#include "pipe/pipe_settings.h"

#include <map>

#include "wren/mini_game_data.h"
#include "wren/xml_attributes_file.h"

namespace ravel::pipe {

namespace {

// Node shared by every pipe board: cell size, times and kinds.
const std::string kElements = "pipe/elements";

[[noreturn]] void bad(const std::string& id, const std::string& what)
{
    wren::report_bad_mini_game_data("pipe", id, what);
}

} // namespace

PipeElementSettings PipeElementSettings::read(const wren::XmlAttributesFile& file, const std::string& node,
                                              const std::string& board_id)
{
    PipeElementSettings kind;
    kind.id = file.text(node + "/@id");
    kind.rows_in_animations = wren::get_attribute<unsigned>(file, node + "/@rows_in_animations", 0u);
    kind.animation_time = wren::get_attribute<float>(file, node + "/@animation_time", 0.0f);
    for (int k = 0;; ++k) {
        const std::string key = node + "/@connection" + std::to_string(k);
        if (!file.has(key))
            break;
        const std::string letters = file.text(key);
        const Direction a = letters.empty() ? -1 : direction_from_letter(letters[0]);
        // With fewer than two letters the second side defaults to up, so only the first letter is
        // checked; an empty text gives -1 and is reported.
        const Direction b = letters.size() < 2 ? up : direction_from_letter(letters[1]);
        if (a < 0 || b < 0)
            bad(board_id, key + " names no side: \"" + letters + "\"");
        // Exactly one letter makes an end opening; two or more letters make a passage of the first
        // two.
        if (letters.size() == 1)
            kind.end_openings.push_back(a);
        else
            kind.passages.emplace_back(a, b);
    }
    return kind;
}

PipeSettings::PipeSettings(const wren::XmlAttributesFile& file, const std::string& id,
                           wren::MiniGameMousePosition mouse_position_, wren::MiniGameEvent on_event_)
    : id(id), mouse_position(std::move(mouse_position_)), on_event(std::move(on_event_))
{
    const std::string board = id + "/board";
    const math::Point2i pos = wren::read_int_point(file, board + "/@pos");
    board_x = pos.x;
    board_y = pos.y;
    const math::Point2i size = wren::read_int_point(file, board + "/@rows_cols");
    // The first number is the row count and the second the column count.
    rows = size.x;
    columns = size.y;
    if (rows < 0 || columns < 0 || rows > max_side || columns > max_side)
        bad(id, "board size " + std::to_string(rows) + ";" + std::to_string(columns) + " is not 0.." +
                    std::to_string(max_side) + " rows and columns");
    cells_images_dir = file.text(board + "/@cells_images_dir");

    const math::Point2i cell_size = wren::read_int_point(file, kElements + "/@size");
    cell_width = cell_size.x;
    cell_height = cell_size.y;
    time_up = wren::get_attribute<float>(file, kElements + "/@time_up", 0.0f);
    time_down = wren::get_attribute<float>(file, kElements + "/@time_down", 0.0f);
    time_activation = wren::get_attribute<float>(file, kElements + "/@time_activation", 0.0f);

    for (int n = 0;; ++n) {
        const std::string node = board + "/need_connect" + std::to_string(n);
        if (!file.has(node + "/@cell0") || !file.has(node + "/@cell1"))
            break;
        const math::Point2i from = wren::read_int_point(file, node + "/@cell0");
        const math::Point2i to = wren::read_int_point(file, node + "/@cell1");
        // cell0 and cell1 are row;column, so each point's y is the column and its x the row.
        ConnectPair pair{from.y, from.x, to.y, to.x};
        if (!on_board(pair.start_column, pair.start_row) || !on_board(pair.end_column, pair.end_row))
            bad(id, "connect pair " + std::to_string(n) + " lies outside the board");
        connect_pairs.push_back(pair);
    }

    std::map<std::string, int> kind_of_id;
    for (int n = 0;; ++n) {
        const std::string node = kElements + "/element" + std::to_string(n);
        if (!file.has(node + "/@id"))
            break;
        kinds.push_back(PipeElementSettings::read(file, node, id));
        // The map keeps the last kind of each id, while kinds keeps every one in order, so n is
        // also the index into kinds.
        kind_of_id[kinds.back().id] = n;
    }

    // Cells fall back to kind 0 and are placed by the cell size, so a board with cells needs a
    // kind and a positive cell size; an empty board needs neither.
    if (rows > 0 && columns > 0) {
        if (kinds.empty())
            bad(id, "the board has cells but \"pipe/elements\" declares no kinds");
        if (cell_width <= 0 || cell_height <= 0)
            bad(id, "the cell size \"pipe/elements/@size\" is not positive");
    }
    cells.resize(static_cast<std::size_t>(rows) * columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::string node = board + "/cell_" + std::to_string(row) + "_" + std::to_string(column);
            CellSettings& cell = cells[static_cast<std::size_t>(row) * columns + column];
            const auto found = kind_of_id.find(file.text(node + "/@element_id"));
            // A missing or unknown element id gives kind 0.
            cell.kind = found == kind_of_id.end() ? 0 : found->second;
            const std::string situation = node + "/@situation";
            // A missing situation stores -1, which makes the piece turnable; a present one is read
            // with 0 as its default.
            cell.situation = file.has(situation) ? wren::get_attribute<int>(file, situation, 0) : -1;
        }
    }
}

} // namespace ravel::pipe
