/*
 * Checks the mini-game entries of "mini_games.xml" for every mini-game action the campaign plays,
 * reporting problems as text lines. check_mini_games walks the campaign's actions, wraps each
 * game's id in an Entry over the one shared attributes file, checks the skin background and hands
 * the entry to the checker for its type: pipe, puzzle, tumble or gears. Entry collects every
 * problem with the id in front and caches picture decodes, so a missing picture is reported once
 * per path and frame count. The pipe and gears checkers also search the board by backtracking for
 * a way to win, and report the board when none is found.
 */
#include "support/game_mini_games.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "core/campaign.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "support/game_data.h"
#include "support/game_levels.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace testsupport::gamedata {

namespace {

namespace core = ravel::gloam::core;
using ravel::wren::XmlAttributesFile;

// The animation states every tumble kind needs; each is a strip picture named "<kind id>_<state>"
// in the cells folder.
const char* const kTumbleStates[] = {"normal0", "normal1", "active", "disappear", "hint"};

// Reads an "x;y" text through parse_vector2 and converts each part with static_cast, so fractional
// values are truncated toward zero.
std::pair<int, int> Pair(const std::string& text)
{
    const auto v = ravel::gloam::parse_vector2(text);
    return {static_cast<int>(v.x), static_cast<int>(v.y)};
}

// One game's entry: its keys are looked up with the id in front, and every problem names the id.
class Entry {
public:
    // Holds references to the file and to the problem list, so both must outlive the entry;
    // problems are appended, never cleared.
    Entry(const XmlAttributesFile& file, std::string id, std::vector<std::string>& problems)
        : file_(file), id_(std::move(id)), problems_(problems)
    {}

    const std::string& id() const { return id_; }
    void problem(const std::string& text) { problems_.push_back(id_ + ": " + text); }

    // How need validates a key's value: present only, convertible to a number, or a point.
    enum Kind { text_value, numeric, point };

    // The key (the id and the suffix, or a whole key when `shared`) is present; a number converts
    // and a point has its two numbers.
    bool need(const std::string& suffix, Kind kind = text_value, bool shared = false)
    {
        // For id "pipe1" and suffix "/board/@pos" the key is "pipe1/board/@pos"; shared keys such
        // as "pipe/elements/@size" are used as given, for settings common to all games of a type.
        const std::string key = shared ? suffix : id_ + suffix;
        if (!file_.has(key)) {
            problem("no key " + key);
            return false;
        }
        // A point passes on the presence of a ';' alone; its two parts are read later through
        // Pair.
        if (kind == point && file_.text(key).find(';') == std::string::npos) {
            problem(key + " is not a point x;y: " + file_.text(key));
            return false;
        }
        // The converted value is discarded; the call only proves that get_attribute can read the
        // key as a float without throwing.
        if (kind == numeric)
            try {
                ravel::wren::get_attribute<float>(file_, key, 0.0f);
            } catch (const std::exception& e) {
                problem(key + " is not a number: " + e.what());
                return false;
            }
        return true;
    }
    // Ignores each result so that every missing or malformed key is reported, not just the first.
    void need_all(std::initializer_list<const char*> suffixes, Kind kind, bool shared = false)
    {
        for (const char* suffix : suffixes)
            need(suffix, kind, shared);
    }
    // text and has put the id in front, but number takes a whole key, which is why callers pass
    // entry.id() + suffix to it and shared keys without the id.
    std::string text(const std::string& suffix) const { return file_.text(id_ + suffix); }
    bool has(const std::string& suffix) const { return file_.has(id_ + suffix); }
    float number(const std::string& key) const { return ravel::wren::get_attribute<float>(file_, key, 0.0f); }

    // The picture decodes and its height holds `rows` frames; answers the frame's size.
    std::pair<int, int> picture(const std::string& path, unsigned rows = 1)
    {
        // The cache is keyed by path and frame count, so the same path asked with another row
        // count is decoded and checked again.
        const auto known = pictures_.find({path, rows});
        if (known != pictures_.end())
            return known->second;
        return pictures_[{path, rows}] = decode(path, rows);
    }

private:
    // An empty result from find means the file was not found; every failure answers {0, 0} after
    // reporting, so callers comparing sizes may add a second problem for the same picture.
    std::pair<int, int> decode(const std::string& path, unsigned rows)
    {
        const std::string found = find(path);
        std::unique_ptr<ImageLib::Image> image(found.empty() ? nullptr : ImageLib::LoadImageFile(found, true));
        if (!image || image->width <= 0 || image->height <= 0) {
            problem("no picture " + path);
            return {0, 0};
        }
        // Zero rows is rejected before the modulo. A height of 256 with 4 rows gives frames 64
        // high; with 3 rows the strip is rejected.
        if (rows == 0 || image->height % static_cast<int>(rows) != 0) {
            problem(path + " is not a strip of " + std::to_string(rows) + " frames");
            return {0, 0};
        }
        return {image->width, image->height / static_cast<int>(rows)};
    }

    // The file and the problem list are borrowed; the entry owns only its id and the picture
    // cache.
    const XmlAttributesFile& file_;
    std::string id_;
    std::vector<std::string>& problems_;
    std::map<std::pair<std::string, unsigned>, std::pair<int, int>> pictures_;
};

// ---- Pipe ------------------------------------------------------------------------------------

int Direction(char letter)
{
    // Directions run clockwise from up, so adding a piece's turn s (mod 4) rotates a side and
    // adding 2 gives the opposite side.
    switch (letter) {
    case 'U': return 0;
    case 'R': return 1;
    case 'D': return 2;
    case 'L': return 3;
    default: return -1;
    }
}

// One declared pipe piece in its unturned frame: passages are pairs of sides joined through the
// piece, ends are single openings where the flow starts or stops.
struct PipeKind {
    std::string id;
    std::vector<std::pair<int, int>> passages;
    std::vector<int> ends;
};

// The board as the checker sees it, with cells numbered row * columns + column; kind indexes into
// kinds.
struct PipeBoard {
    int rows = 0, columns = 0;
    std::vector<PipeKind> kinds;
    std::vector<int> kind, situation; // per cell, row by row; situation -1: the player turns it

    bool inside(int row, int column) const { return row >= 0 && column >= 0 && row < rows && column < columns; }
    // A fixed cell is tried only in its own situation; a turnable one in all four.
    std::vector<int> situations(int cell) const
    {
        return situation[cell] < 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{situation[cell]};
    }

    // A way of pieces, each used once and turned as needed, from the flow entering `cell` through
    // its side `side` (a world direction) to the end cell entered through one of its end openings.
    bool way(int row, int column, int side, int end, std::vector<bool>& used) const
    {
        // Running off the board or back into a used cell ends this branch; the used flags keep
        // each piece on the way at most once.
        if (!inside(row, column))
            return false;
        const int cell = row * columns + column;
        if (used[cell])
            return false;
        const PipeKind& k = kinds[kind[cell]];
        for (int s : situations(cell)) {
            // Turns the world side back into the piece's frame; the double modulo keeps it in
            // 0..3. Entering by world side 0 into a piece turned s = 3 gives ((0 - 3) % 4 + 4) % 4
            // = 1, the piece's R side.
            const int local = ((side - s) % 4 + 4) % 4;
            // The end cell is accepted as soon as the flow enters through one of its end openings,
            // before its passages are tried.
            if (cell == end)
                for (int e : k.ends)
                    if (e == local)
                        return true;
            for (const auto& [a, b] : k.passages) {
                // A passage works in both directions: entering by a leaves by b, entering by b
                // leaves by a.
                const int out = a == local ? b : (b == local ? a : -1);
                if (out < 0)
                    continue;
                const int world = (out + s) % 4;
                // The cell is marked before the recursion and unmarked on failure, so other turns
                // and passages can still use it; this is plain backtracking and its cost grows
                // quickly with board size.
                used[cell] = true;
                const int dr[] = {-1, 0, 1, 0}, dc[] = {0, 1, 0, -1};
                // Leaving by world side 1 (R) moves one column right and enters the neighbour by
                // side (1 + 2) % 4 = 3, its L side.
                if (way(row + dr[world], column + dc[world], (world + 2) % 4, end, used))
                    return true;
                used[cell] = false;
            }
        }
        return false;
    }

    // The flow leaves the start piece by each of its end openings under each allowed turn; the
    // start is marked used from the outset so no way can pass back through it.
    bool joinable(int start, int end) const
    {
        std::vector<bool> used(kind.size(), false);
        used[start] = true;
        const PipeKind& k = kinds[kind[start]];
        const int dr[] = {-1, 0, 1, 0}, dc[] = {0, 1, 0, -1};
        for (int s : situations(start))
            for (int e : k.ends) {
                const int world = (e + s) % 4;
                if (way(start / columns + dr[world], start % columns + dc[world], (world + 2) % 4, end, used))
                    return true;
            }
        return false;
    }
};

// Required keys are checked first; the board keys are tested with early return because everything
// after reads them, and at least the pair need_connect0 must be present.
void CheckPipe(Entry& entry, const XmlAttributesFile& file)
{
    entry.need("pipe/elements/@size", Entry::point, true);
    entry.need_all({"pipe/elements/@time_up", "pipe/elements/@time_down", "pipe/elements/@time_activation"},
                   Entry::numeric, true);
    entry.need_all({"/board/@pos", "/board/@rows_cols"}, Entry::point);
    if (!entry.need("/board/@cells_images_dir") || !entry.need("/board/need_connect0/@cell0", Entry::point) ||
        !entry.need("/board/need_connect0/@cell1", Entry::point))
        return;
    PipeBoard board;
    std::map<std::string, int> by_id;
    // Pieces are declared as element0, element1, … and the list stops at the first index without
    // an id.
    for (int n = 0;; ++n) {
        const std::string node = "pipe/elements/element" + std::to_string(n);
        if (!file.has(node + "/@id"))
            break;
        entry.need(node + "/@rows_in_animations", Entry::numeric, true);
        entry.need(node + "/@animation_time", Entry::numeric, true);
        PipeKind kind{file.text(node + "/@id"), {}, {}};
        // "UD" declares a passage, "U" a single end opening; empty texts, unknown letters and
        // three or more letters are reported and add nothing to the piece.
        for (int k = 0; file.has(node + "/@connection" + std::to_string(k)); ++k) {
            const std::string letters = file.text(node + "/@connection" + std::to_string(k));
            const int a = letters.empty() ? -1 : Direction(letters[0]);
            const int b = letters.size() > 1 ? Direction(letters[1]) : a;
            if (a < 0 || b < 0 || letters.size() > 2)
                entry.problem(node + ": a connection that is not one or two of U, R, D, L: " + letters);
            else if (letters.size() == 1)
                kind.ends.push_back(a);
            else
                kind.passages.emplace_back(a, b);
        }
        // A duplicate id maps to the later index, so cells naming it use the later declaration.
        by_id[kind.id] = n;
        board.kinds.push_back(kind);
    }
    // Without kinds, no cell could be indexed below, so the check stops here.
    if (board.kinds.empty())
        return entry.problem("no pipe kinds under pipe/elements");
    std::tie(board.rows, board.columns) = Pair(entry.text("/board/@rows_cols"));
    if (board.rows <= 0 || board.columns <= 0)
        return entry.problem("an empty board");
    const auto [cell_w, cell_h] = Pair(file.text("pipe/elements/@size"));
    const auto [x, y] = Pair(entry.text("/board/@pos"));
    // The board must fit a screen of 800 by 600: at x = 100 with 6 columns of 80 it ends at 580.
    if (x < 0 || y < 0 || x + board.columns * cell_w > 800 || y + board.rows * cell_h > 600)
        entry.problem("the board leaves the screen");
    const std::string folder = entry.text("/board/@cells_images_dir") + "/";
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.columns; ++c) {
            const std::string cell = "/board/cell_" + std::to_string(r) + "_" + std::to_string(c);
            // A cell with an unknown kind still gets kind 0 pushed, so kind and situation stay one
            // entry per cell and later indexing holds.
            const auto it = by_id.find(entry.text(cell + "/@element_id"));
            if (it == by_id.end()) {
                entry.problem(cell + " names no declared kind");
                board.kind.push_back(0);
            } else {
                board.kind.push_back(it->second);
            }
            // A cell without a situation key is one the player turns; a fixed cell's situation is
            // read with the id in front, since number takes a whole key.
            const bool turnable = !entry.has(cell + "/@situation");
            board.situation.push_back(turnable ? -1
                                               : static_cast<int>(entry.number(entry.id() + cell + "/@situation")));
            // Every cell's pictures are checked under the name of its kind: a _down picture at
            // exactly the cell size and an _activation picture that decodes.
            const std::string stem = folder + board.kinds[board.kind.back()].id;
            if (entry.picture(stem + "_down") != std::pair{cell_w, cell_h})
                entry.problem(stem + "_down is not the cell's size");
            entry.picture(stem + "_activation");
            // Turnable pieces also need an _up picture wider than the cell and four turn strips _0
            // to _3, each holding the kind's rows_in_animations frames.
            if (turnable) {
                const auto up = entry.picture(stem + "_up");
                if (up.first <= cell_w)
                    entry.problem(stem + "_up is not larger than the piece at rest");
                // board.kind.back() equals the element's declaration index, because by_id maps
                // each id to the n it was read at.
                const std::string node = "pipe/elements/element" + std::to_string(board.kind.back());
                const auto rows = static_cast<unsigned>(entry.number(node + "/@rows_in_animations"));
                for (int k = 0; k < 4; ++k)
                    entry.picture(stem + "_" + std::to_string(k), rows);
            }
        }
    // Cell pairs are read from need_connect0 upward until a pair has no cell0; each cell is
    // "row;column".
    for (int n = 0; entry.has("/board/need_connect" + std::to_string(n) + "/@cell0"); ++n) {
        const std::string pair = "/board/need_connect" + std::to_string(n);
        const auto [r0, c0] = Pair(entry.text(pair + "/@cell0"));
        const auto [r1, c1] = Pair(entry.text(pair + "/@cell1"));
        // Both cells must be inside the board before their indexes row * columns + column are
        // searched for a joining way.
        if (!board.inside(r0, c0) || !board.inside(r1, c1))
            entry.problem(pair + " names a cell outside the board");
        else if (!board.joinable(r0 * board.columns + c0, r1 * board.columns + c1))
            entry.problem(pair + ": no way of turned pieces joins its cells");
    }
}

// ---- Puzzle ----------------------------------------------------------------------------------

// The mask's 4-connected regions of one colour (a zero alpha byte reads as opaque): the pieces,
// and how many of them are opaque black (in place from the start).
std::pair<int, int> CountPieces(const ImageLib::Image& mask)
{
    // The mask's pixels are read as 32-bit ARGB words, row by row, width words per row.
    const int w = mask.width, h = mask.height;
    auto colour = [&](int x, int y) {
        const std::uint32_t c = mask.bits[static_cast<std::size_t>(y * w + x)];
        // Pixels with a zero alpha byte get full alpha, so a zero-alpha black and an opaque black
        // fall in the same region.
        return (c >> 24) == 0 ? c | 0xff000000u : c;
    };
    std::vector<bool> seen(static_cast<std::size_t>(w * h), false);
    int pieces = 0, fixed = 0;
    // Each pixel not yet reached starts a new region, filled through an explicit stack over the
    // four neighbours of the same colour; two separate patches of one colour count as two pieces.
    for (int x0 = 0; x0 < w; ++x0)
        for (int y0 = 0; y0 < h; ++y0) {
            if (seen[static_cast<std::size_t>(y0 * w + x0)])
                continue;
            const std::uint32_t c = colour(x0, y0);
            ++pieces;
            // A mask of one black and one red region gives pieces 2 and fixed 1.
            fixed += c == 0xff000000u;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[static_cast<std::size_t>(y0 * w + x0)] = true;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[static_cast<std::size_t>(ny * w + nx)] &&
                        colour(nx, ny) == c) {
                        seen[static_cast<std::size_t>(ny * w + nx)] = true;
                        stack.emplace_back(nx, ny);
                    }
            }
        }
    return {pieces, fixed};
}

// The picture, the mask and the back must share one size, and the mask must cut a workable number
// of pieces.
void CheckPuzzle(Entry& entry)
{
    entry.need_all({"/@image_fname", "/@mask_fname", "/@back_fname"}, Entry::text_value);
    entry.need_all({"/@screen_size", "/@image_pos", "/@screen_border", "/piece/shadow/@shift"}, Entry::point);
    entry.need_all({"/piece/shadow/@alpha", "/piece/attach/@distance", "/piece/attach/@initial_speed",
                    "/piece/attach/@acceleration"},
                   Entry::numeric);
    const auto picture = entry.picture(entry.text("/@image_fname"));
    if (entry.picture(entry.text("/@back_fname")) != picture)
        entry.problem("the back is not the picture's size");
    // The mask is decoded here, not through entry.picture, because its pixels are needed and not
    // only its size.
    const std::string mask_path = find(entry.text("/@mask_fname"));
    std::unique_ptr<ImageLib::Image> mask(mask_path.empty() ? nullptr : ImageLib::LoadImageFile(mask_path, true));
    if (!mask)
        return entry.problem("no mask " + entry.text("/@mask_fname"));
    if (std::pair{mask->width, mask->height} != picture)
        entry.problem("the mask is not the picture's size");
    const auto [pieces, fixed] = CountPieces(*mask);
    // Loose pieces must be at least 8 and all regions at most 60: 30 regions with 2 black ones
    // leave 28 loose pieces and pass.
    if (pieces - fixed < 8 || pieces > 60)
        entry.problem("the mask cuts " + std::to_string(pieces - fixed) + " loose pieces");
    const auto [sw, sh] = Pair(entry.text("/@screen_size"));
    const auto [px, py] = Pair(entry.text("/@image_pos"));
    // The picture needs a margin on every side of the screen: a 500 by 400 picture at 100;100 on
    // an 800;600 screen ends at 600 and 500, inside both bounds.
    if (px <= 0 || py <= 0 || px + picture.first >= sw || py + picture.second >= sh)
        entry.problem("the picture leaves no strip around it for the loose pieces");
}

// ---- Tumble ----------------------------------------------------------------------------------

std::unique_ptr<ImageLib::Image> LoadPixels(const std::string& path)
{
    // Null when the path is not found or the file does not decode.
    const std::string found = find(path);
    return std::unique_ptr<ImageLib::Image>(found.empty() ? nullptr : ImageLib::LoadImageFile(found, true));
}

// The progress bar's gauge as the screen shows it before the first run goes: the background alone
// (the bar and the patch over it are drawn only once the bar moves). Its slot shows the empty
// gauge where the bar will run, not a bare black band, and the patch's housings are already there,
// pixel for pixel, so that nothing jumps into view with the first run.
void CheckTumbleGauge(Entry& entry, const std::string& background_path, std::pair<int, int> at)
{
    // The background comes from the skin; the bar and the patch are fixed game pictures, and the
    // patch is laid over the whole screen, so it must match the background's size.
    const auto background = LoadPixels(background_path);
    const auto bar = LoadPixels("data\\Gui\\MiniGames\\progress");
    const auto patch = LoadPixels("data\\Gui\\MiniGames\\progress_patch");
    if (!background || !bar || !patch || patch->width != background->width || patch->height != background->height)
        return entry.problem("the background, the bar and the patch do not decode at the screen's size");
    // Pixels are read row by row as ARGB words, alpha in the top byte; channel extracts one byte
    // by its shift.
    const auto pixel = [](const ImageLib::Image& image, int x, int y) {
        return image.bits[static_cast<std::size_t>(y) * image.width + x];
    };
    const auto channel = [](std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xff); };
    double brightness = 0;
    int counted = 0;
    // Only the background pixels under the bar's fully opaque pixels count, with the bar placed at
    // `at` and clipped to the background; each adds its brightest colour channel.
    for (int y = at.second; y < at.second + bar->height; ++y)
        for (int x = at.first; x < at.first + bar->width; ++x)
            if (x >= 0 && y >= 0 && x < background->width && y < background->height &&
                (pixel(*bar, x - at.first, y - at.second) >> 24) == 0xff) {
                const std::uint32_t c = pixel(*background, x, y);
                brightness += std::max({channel(c, 16), channel(c, 8), channel(c, 0)});
                ++counted;
            }
    // The average must reach 40 of 255: 100 counted pixels with a sum of 3000 average 30 and are
    // reported.
    if (counted == 0 || brightness / counted < 40)
        entry.problem("the bar's slot shows a bare dark band at rest (brightness " +
                      std::to_string(counted ? static_cast<int>(brightness / counted) : 0) + " of 255)");
    // The housings' opaque pixels (their smoothed rims, laid twice, darken a little; that shows not).
    int jumps = 0;
    // Every fully opaque patch pixel must match the background within 3 in each colour channel;
    // each pixel beyond that counts once, however many channels differ.
    for (int y = 0; y < patch->height; ++y)
        for (int x = 0; x < patch->width; ++x) {
            const std::uint32_t p = pixel(*patch, x, y), b = pixel(*background, x, y);
            if (channel(p, 24) != 0xff)
                continue;
            for (int shift : {16, 8, 0})
                if (std::abs(channel(p, shift) - channel(b, shift)) > 3) {
                    ++jumps;
                    break;
                }
        }
    if (jumps != 0)
        entry.problem("the progress patch changes " + std::to_string(jumps) +
                      " pixels of the background: its housings jump into view with the first run");
}

// Keys are checked under the game's id; the progress gauge is checked against the skin's node
// "menu/<screen skin>" in both skin maps.
void CheckTumble(Entry& entry, const std::map<std::string, std::string>& skin,
                 const std::map<std::string, std::string>& common, const std::string& skin_node)
{
    entry.need("/@cells_images_dir");
    entry.need_all({"/board/@pos", "/board/@rows_cols", "/elements/states/normal1/@time_interval"}, Entry::point);
    entry.need_all({"/@num_consume_for_complete", "/consume/@num", "/consume/@dist_start", "/consume/@dist_finish",
                    "/line/@initial_speed", "/line/@acceleration", "/line/@speed_max", "/line/@back_accel_path"},
                   Entry::numeric);
    const std::string folder = entry.text("/@cells_images_dir") + "/";
    std::pair<int, int> cell{0, 0};
    int kinds = 0;
    // Kinds are declared as element0, element1, … and counted while the id reads non-empty.
    for (; !entry.text("/element" + std::to_string(kinds) + "/@id").empty(); ++kinds) {
        const std::string node = "/element" + std::to_string(kinds);
        for (const char* state : kTumbleStates) {
            const std::string animation = node + "/states/" + state;
            // A state missing either key is already reported and skipped, since its frame count
            // cannot be read.
            if (!entry.need(animation + "/@rows_in_animation", Entry::numeric) ||
                !entry.need(animation + "/@animation_time", Entry::numeric))
                continue;
            const auto rows = static_cast<unsigned>(entry.number(entry.id() + animation + "/@rows_in_animation"));
            const auto frame = entry.picture(folder + entry.text(node + "/@id") + "_" + state, rows);
            // The first kind's normal0 frame sets the cell size for the board check; every later
            // kind's normal0 frame must match it.
            if (std::string(state) == "normal0" && kinds == 0)
                cell = frame;
            else if (std::string(state) == "normal0" && frame != cell)
                entry.problem("the normal0 frames differ in size between the kinds");
        }
    }
    // With fewer than three kinds, the board cannot be filled without a run.
    if (kinds < 3)
        entry.problem("fewer than three kinds: the board cannot be built without a run");
    const auto [rows, columns] = Pair(entry.text("/board/@rows_cols"));
    const auto [x, y] = Pair(entry.text("/board/@pos"));
    // The board must be at least 3 by 3 and fit the 800 by 600 screen at the cell size found
    // above.
    if (rows < 3 || columns < 3 || x < 0 || y < 0 || x + columns * cell.first > 800 || y + rows * cell.second > 600)
        entry.problem("the board leaves the screen or is too small for a run");
    if (!common.count(skin_node + "/progress/@position"))
        entry.problem("no " + skin_node + "/progress/@position in the common skin");
    for (const char* value : {"speed_max", "accel", "back_accel_path"})
        if (!skin.count(skin_node + "/progress/@" + value))
            entry.problem("no " + skin_node + "/progress/@" + value + " in the skin");
    // Decoding both pictures here reports them if missing, even when the gauge check below is
    // skipped.
    entry.picture("data\\Gui\\MiniGames\\progress");
    entry.picture("data\\Gui\\MiniGames\\progress_patch");
    // The gauge is compared only when both the background and the bar's position are known.
    if (skin.count(skin_node + "/@background") && common.count(skin_node + "/progress/@position"))
        CheckTumbleGauge(entry, skin.at(skin_node + "/@background"),
                         Pair(common.at(skin_node + "/progress/@position")));
}

// ---- Gears -----------------------------------------------------------------------------------

struct GearsBoard {
    // Tooth measures read from the game's keys; teeth and counts are per gear type, points are the
    // board's axes.
    float h = 0, l0 = 0, d = 0;
    std::vector<unsigned> teeth, counts;
    std::vector<std::pair<float, float>> points;
    unsigned start = 0, finish = 0;

    // A gear's base radius grows linearly with its teeth: with d + l0 = 10 and 20 teeth it is 200
    // * 0.15915494 ≈ 31.8.
    float base(unsigned type) const { return (d + l0) * static_cast<float>(teeth[type]) * 0.15915494f; }
    float distance(std::size_t i, std::size_t j) const
    {
        return std::hypot(points[i].first - points[j].first, points[i].second - points[j].second);
    }
    bool mesh(int a, std::size_t i, int b, std::size_t j) const
    {
        // Two gears mesh when their axes lie between the sum of their base radii plus h and that
        // sum plus 2h: bases 30 and 20 with h = 5 mesh at distances from 55 to 60.
        const float dd = distance(i, j), lo = base(a) + base(b) + h, hi = base(a) + base(b) + 2 * h;
        return lo <= dd && dd <= hi;
    }
    // Depth-first search over axes carrying gears, stepping between meshing pairs; if `from`
    // carries no gear, only from == to answers true.
    bool connected(const std::vector<int>& on, std::size_t from, std::size_t to) const
    {
        std::vector<bool> seen(points.size(), false);
        std::vector<std::size_t> stack{from};
        seen[from] = true;
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            if (at == to)
                return true;
            for (std::size_t j = 0; j < points.size(); ++j)
                if (!seen[j] && j != at && on[j] >= 0 && on[at] >= 0 && mesh(on[at], at, on[j], j)) {
                    seen[j] = true;
                    stack.push_back(j);
                }
        }
        return false;
    }
    // The game's rule for setting a gear on a free axis: clear of every other axis and gear, and
    // closing no loop of meshing gears.
    bool can_set(const std::vector<int>& on, std::size_t i, int type) const
    {
        // The new gear must stay base(type) + h away from every other axis, empty or not, and
        // farther still from each set gear, by that gear's base radius added.
        for (std::size_t k = 0; k < points.size(); ++k)
            if (k != i &&
                (distance(i, k) < base(type) + h || (on[k] >= 0 && distance(i, k) < base(type) + base(on[k]) + h)))
                return false;
        // Meshing two gears that are already joined would close a loop, so such a placement is
        // refused.
        for (std::size_t m = 0; m < points.size(); ++m)
            for (std::size_t n = 0; n < points.size(); ++n)
                if (m != n && m != i && n != i && on[m] >= 0 && on[n] >= 0 && mesh(type, i, on[m], m) &&
                    mesh(type, i, on[n], n) && connected(on, m, n))
                    return false;
        return true;
    }
    // Tries every free axis with every type that has gears left, recursing after each placement;
    // on and left are restored after every try, so the caller's vectors come back unchanged.
    bool solvable(std::vector<int>& on, std::vector<unsigned>& left) const
    {
        if (connected(on, start, finish))
            return true;
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t t = 0; t < left.size(); ++t)
                if (on[i] < 0 && left[t] > 0 && can_set(on, i, static_cast<int>(t))) {
                    on[i] = static_cast<int>(t);
                    --left[t];
                    const bool won = solvable(on, left);
                    ++left[t];
                    on[i] = -1;
                    if (won)
                        return true;
                }
        return false;
    }
};

void CheckGears(Entry& entry)
{
    entry.need_all({"/@gears_images_dir", "/@game_field_border"}, Entry::text_value);
    entry.need_all({"/gear_shadow_shift/@free", "/gear_shadow_shift/@attached", "/game_field/@min", "/game_field/@max"},
                   Entry::point);
    entry.need_all({"/gear_attach/@distance", "/gear_attach/@initial_speed", "/gear_attach/@speed_max",
                    "/gear_attach/@acceleration", "/gear_attach/@back_acceleration", "/gears/@alpha_min",
                    "/gears/tooth/@h", "/gears/tooth/@l0", "/gears/tooth/@l1", "/gears/tooth/@d", "/ends/start/@point",
                    "/ends/start/@gear", "/ends/start/@speed", "/ends/finish/@point", "/ends/finish/@gear"},
                   Entry::numeric);
    // number takes a whole key, so the id is put in front of every suffix read with it.
    const std::string id = entry.id();
    GearsBoard board;
    board.h = entry.number(id + "/gears/tooth/@h");
    board.l0 = entry.number(id + "/gears/tooth/@l0");
    board.d = entry.number(id + "/gears/tooth/@d");
    const std::string folder = entry.text("/@gears_images_dir") + "/";
    // Gear types are read from gear0 upward while an image is declared; a type missing n or num
    // ends the list, so later types are not read.
    for (int i = 0; entry.has("/gears/gear" + std::to_string(i) + "/@image"); ++i) {
        const std::string gear = "/gears/gear" + std::to_string(i);
        if (!entry.need(gear + "/@n", Entry::numeric) || !entry.need(gear + "/@num", Entry::numeric))
            break;
        board.teeth.push_back(static_cast<unsigned>(entry.number(id + gear + "/@n")));
        board.counts.push_back(static_cast<unsigned>(entry.number(id + gear + "/@num")));
        const std::string image = folder + entry.text(gear + "/@image");
        const auto size = entry.picture(image);
        // The picture must be square and at least twice the outer radius wide, the base radius
        // plus one tooth height.
        const float outer = board.base(static_cast<unsigned>(i)) + board.h;
        if (size.first < 2 * outer || size.first != size.second)
            entry.problem(image + " does not hold the gear's teeth");
        entry.picture(image + "_shadow");
    }
    for (int i = 0; entry.has("/points/@point" + std::to_string(i)); ++i) {
        const auto v = ravel::gloam::parse_vector2(entry.text("/points/@point" + std::to_string(i)));
        board.points.emplace_back(v.x, v.y);
    }
    entry.picture(folder + "axis");
    entry.picture(folder + "axis_busy");
    entry.picture(entry.text("/@game_field_border"));
    // The ends are indexes into the points list and into the gear types read above.
    board.start = static_cast<unsigned>(entry.number(id + "/ends/start/@point"));
    board.finish = static_cast<unsigned>(entry.number(id + "/ends/finish/@point"));
    const auto start_gear = static_cast<unsigned>(entry.number(id + "/ends/start/@gear"));
    const auto finish_gear = static_cast<unsigned>(entry.number(id + "/ends/finish/@gear"));
    if (board.start >= board.points.size() || board.finish >= board.points.size() || board.start == board.finish ||
        start_gear >= board.teeth.size() || finish_gear >= board.teeth.size())
        return entry.problem("the ends name no points or gear types");
    // -1 marks a free axis; only the two ends carry gears at the start.
    std::vector<int> on(board.points.size(), -1);
    on[board.start] = static_cast<int>(start_gear);
    on[board.finish] = static_cast<int>(finish_gear);
    // Ends that already mesh leave nothing for the player to do.
    if (board.connected(on, board.start, board.finish))
        entry.problem("the ends mesh before any gear is set");
    // The end gears are not taken from the counts: left starts with every type's full count.
    std::vector<unsigned> left = board.counts;
    if (!board.solvable(on, left))
        entry.problem("no way of setting the free gears joins the ends");
}

} // namespace

// Problems from all games gather in one list; the answer is that list, or a single line when the
// file or the campaign does not read.
std::vector<std::string> check_mini_games()
{
    std::vector<std::string> problems;
    XmlAttributesFile file;
    const std::string path = core::levels_folder() + "/mini_games.xml";
    if (!file.load(path))
        return {"does not read: " + path + " " + file.error()};
    const auto skin = read_skin_file("Data/skin_en.xml");
    const auto common = read_skin_file("Data/common_skin.xml");
    std::set<std::string> played;
    // Every mini-game action is checked, so a game the campaign plays twice is checked twice and
    // its problems appear twice.
    const std::string error = visit_campaign_actions([&](const core::LevelActionDescriptor& action) {
        if (action.kind != core::LevelActionDescriptor::mini_game)
            return;
        // The data is cast to the mini-game form only after the kind check above.
        const auto& game = static_cast<core::LevelActionData_MiniGame&>(*action.data);
        // The type is recorded before any check, so an unknown type or an entry with problems
        // still counts toward the four.
        played.insert(game.mini_game_type);
        Entry entry(file, game.id, problems);
        if (!entry.need("/@screen_skin_name"))
            return;
        // The skin node is "menu/<screen_skin_name>"; its background is decoded here and, for
        // tumble, passed on to the gauge check.
        const std::string node = "menu/" + entry.text("/@screen_skin_name");
        if (!skin.count(node + "/@background"))
            entry.problem("no skin node " + node + " with a background");
        else
            entry.picture(skin.at(node + "/@background"));
        if (game.mini_game_type == "pipe")
            CheckPipe(entry, file);
        else if (game.mini_game_type == "puzzle")
            CheckPuzzle(entry);
        else if (game.mini_game_type == "tumble")
            CheckTumble(entry, skin, common, node);
        else if (game.mini_game_type == "gears")
            CheckGears(entry);
        else
            entry.problem("unknown mini-game type " + game.mini_game_type);
    });
    // A campaign that does not read replaces all problems gathered so far with its own error.
    if (!error.empty())
        return {error};
    // The campaign must play exactly four distinct types; unknown type names also count.
    if (played.size() != 4)
        problems.push_back("the campaign plays " + std::to_string(played.size()) + " of the four mini-games");
    // The screen's own pictures.
    Entry screen(file, "the mini-game screen", problems);
    screen.picture("data//gui//backgrounds//dyn_obj_frame");
    return problems;
}

} // namespace testsupport::gamedata
