#pragma once
// The pipe game's settings, read from its entry in "mini_games.xml".
//
// Keys ("id" is the mini-game id; points are "a;b", each number truncated to an int):
//   id/board/@pos                 x;y of the board's top-left corner            (0;0)
//   id/board/@rows_cols           rows;columns                                  (0;0: no cells)
//   id/board/@cells_images_dir    folder of the piece images                    (empty)
//   id/board/need_connectN/@cell0, @cell1   row;column of pair N's start and end; the list ends at
//                                 the first N that lacks either key
//   id/board/cell_R_C/@element_id the kind of cell (R, C); a name no kind has gives kind 0
//   id/board/cell_R_C/@situation  0..3 quarter turns, fixed; missing or negative: random, turnable
// Shared by every pipe board, under "pipe/elements":
//   @size (width;height of a cell), @time_up, @time_down, @time_activation (seconds),
//   elementN/@id, @rows_in_animations, @animation_time, @connectionK: one letter of U, R, D, L
//   is an end opening, two letters a through passage (further letters ignored); the lists end at
//   the first missing N or K. A later kind with the same id replaces the earlier one for cells.
//
// Bad data (report_bad_mini_game_data, "pipe"): a board with a negative size or more than
// max_side rows or columns; a board with cells but no kinds, or a cell size that is not positive;
// a connect pair whose cell lies outside the board; an opening that is empty or names no side.
// A number that does not convert raises the conversion's error.
#include <string>
#include <utility>
#include <vector>

#include "pipe/direction.h"
#include "wren/mini_game.h"

namespace ravel::wren {
class XmlAttributesFile;
}

namespace ravel::pipe {

struct ConnectPair {
    int start_column = 0;
    int start_row = 0;
    int end_column = 0;
    int end_row = 0;
};

struct CellSettings {
    int kind = 0;
    // 0..3 quarter turns; negative: chosen at random, and the piece can be turned.
    int situation = -1;
};

struct PipeElementSettings {
    std::string id;
    unsigned rows_in_animations = 0;
    float animation_time = 0.0f;
    std::vector<std::pair<Direction, Direction>> passages;
    std::vector<Direction> end_openings;

    // Reads the kind of node `node` ("pipe/elements/elementN"); `id` names the board for errors.
    static PipeElementSettings read(const wren::XmlAttributesFile& file, const std::string& node,
                                    const std::string& board_id);
};

struct PipeSettings : wren::MiniGameSettingsBase {
    static constexpr int max_side = 64;

    PipeSettings(const wren::XmlAttributesFile& file, const std::string& id, wren::MiniGameMousePosition mouse_position,
                 wren::MiniGameEvent on_event);

    // The mini-game id, for reports of bad data.
    std::string id;
    int board_x = 0;
    int board_y = 0;
    int rows = 0;
    int columns = 0;
    std::string cells_images_dir;
    int cell_width = 0;
    int cell_height = 0;
    std::vector<ConnectPair> connect_pairs;
    std::vector<PipeElementSettings> kinds;
    // rows x columns records, row by row.
    std::vector<CellSettings> cells;
    wren::MiniGameMousePosition mouse_position;
    wren::MiniGameEvent on_event;
    float time_up = 0.0f;
    float time_down = 0.0f;
    float time_activation = 0.0f;

    const CellSettings& cell(int column, int row) const
    {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
    bool on_board(int column, int row) const
    {
        return static_cast<unsigned>(column) < static_cast<unsigned>(columns) &&
               static_cast<unsigned>(row) < static_cast<unsigned>(rows);
    }
};

} // namespace ravel::pipe
