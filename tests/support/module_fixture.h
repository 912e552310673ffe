#pragma once
// A small four-channel ProTracker module (MOD, "M.K.") written byte by byte, for the tests of
// the tracker-module player and as a fuzz seed.
//
// The song has three orders: pattern 0, pattern 1, pattern 2. Every pattern row runs one tick at
// 255 BPM (about 432 output frames at 44100 Hz), except the song's very first row, which still
// runs at the initial 125 BPM (882 frames): a tempo change counts from the next tick.
//   - pattern 0 (order 0): one silent row, then a break to the next order;
//   - pattern 1 (order 1): sample 1 (a looping square wave) starts on channel 0 at full volume,
//     then two more rows and a break;
//   - pattern 2 (order 2): sample 2 (a looping saw, another pitch) takes over channel 0, the
//     square stops, then two more rows and the song ends (its restart position is order 0).
// So the song lasts 7 rows; played from order 0 it is silent for its first row.
// A song started at a later order has the tempo its earlier orders set.
#include <cstdint>
#include <string>
#include <vector>

namespace moduletest {

struct Cell {
    int sample = 0; // 1-based, 0 = none
    int period = 0; // Amiga period, 0 = no note
    int effect = 0;
    int param = 0;
};

inline void PutBe16(std::string& s, int v)
{
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
}

// The 4 bytes of a pattern cell.
inline std::string CellBytes(const Cell& c)
{
    std::string s;
    s.push_back(static_cast<char>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F)));
    s.push_back(static_cast<char>(c.period & 0xFF));
    s.push_back(static_cast<char>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F)));
    s.push_back(static_cast<char>(c.param & 0xFF));
    return s;
}

struct SampleData {
    std::vector<std::int8_t> data; // an even number of bytes
    bool loops = true;
};

// A MOD file of the given patterns (each up to 64 rows of 4 cells; missing rows are empty),
// order list and samples.
inline std::string ModFile(const std::vector<std::vector<std::vector<Cell>>>& patterns, const std::vector<int>& orders,
                           const std::vector<SampleData>& samples, int restart = 0)
{
    std::string s(20, '\0');
    s.replace(0, 10, "gloam test");
    for (int i = 0; i < 31; ++i) {
        std::string header(22, '\0');
        if (i < static_cast<int>(samples.size())) {
            const SampleData& sample = samples[static_cast<std::size_t>(i)];
            const int words = static_cast<int>(sample.data.size() / 2);
            PutBe16(header, words);
            header.push_back('\0');       // finetune
            header.push_back(char(64));   // volume
            PutBe16(header, 0);           // loop start (words)
            PutBe16(header, sample.loops ? words : 1); // loop length (words); 1 = no loop
        } else {
            PutBe16(header, 0);
            header.push_back('\0');
            header.push_back('\0');
            PutBe16(header, 0);
            PutBe16(header, 1);
        }
        s += header;
    }
    s.push_back(static_cast<char>(orders.size()));
    s.push_back(static_cast<char>(restart));
    std::string table(128, '\0');
    for (std::size_t i = 0; i < orders.size() && i < 128; ++i)
        table[i] = static_cast<char>(orders[i]);
    s += table;
    s += "M.K.";
    for (const auto& pattern : patterns) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 4; ++channel) {
                Cell cell;
                if (row < static_cast<int>(pattern.size()) &&
                    channel < static_cast<int>(pattern[static_cast<std::size_t>(row)].size()))
                    cell = pattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
                s += CellBytes(cell);
            }
        }
    }
    for (const SampleData& sample : samples)
        s.append(reinterpret_cast<const char*>(sample.data.data()), sample.data.size());
    return s;
}

// ProTracker effects used here.
constexpr int kSetSpeed = 0xF;    // param < 32: ticks per row; otherwise BPM
constexpr int kPatternBreak = 0xD;
constexpr int kSetVolume = 0xC;
constexpr int kC2 = 428; // the period of C-2
constexpr int kC3 = 214;

// The song described at the top of this file.
inline std::string TestModule()
{
    std::vector<std::int8_t> square(64), saw(64);
    for (int i = 0; i < 64; ++i) {
        square[static_cast<std::size_t>(i)] = static_cast<std::int8_t>((i / 8) % 2 == 0 ? 100 : -100);
        saw[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i * 3 - 96);
    }
    const Cell speed{0, 0, kSetSpeed, 1};
    const Cell tempo{0, 0, kSetSpeed, 255};
    const Cell pass{0, 0, kPatternBreak, 0};
    const std::vector<std::vector<Cell>> silent = {{{}, speed, tempo, pass}};
    const std::vector<std::vector<Cell>> square_row = {
        {{1, kC2, kSetVolume, 64}, speed, tempo, {}}, {}, {{}, {}, {}, pass}};
    const std::vector<std::vector<Cell>> saw_row = {
        {{2, kC3, kSetVolume, 64}, speed, tempo, {}}, {}, {{}, {}, {}, pass}};
    return ModFile({silent, square_row, saw_row}, {0, 1, 2}, {{square, true}, {saw, true}});
}

} // namespace moduletest
