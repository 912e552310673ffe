// Lays out a 5 KB text in a TextSpot, whose wrapping measures the whole current line again at
// every character, against a layout that adds each character's width to the width before it.
// Both use a font that measures a string by summing its characters' widths. Prints the time per
// layout of both and their ratio.
#include "ratio_reporter.h"

#include <string>
#include <vector>

#include "framework/graphics/fonts/font.h"
#include "wren/text_spot.h"

namespace {

constexpr int spot_width = 400;

class SummingFont : public Wren::Font {
public:
    SummingFont() { mHeight = 16; }
    int GetCharWidth(wchar_t c) override { return 5 + static_cast<int>(c % 7); }
    int GetStringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (wchar_t c : text)
            width += GetCharWidth(c);
        return width;
    }
    Font* Duplicate() override { return new SummingFont(*this); }
};

std::wstring five_kb_text()
{
    const std::wstring words[] = {L"the", L"lantern", L"flickered", L"over", L"an", L"old", L"map", L"of", L"gloam"};
    std::wstring text;
    for (int i = 0; text.size() < 5000; ++i) {
        text += words[i % 9];
        text += (i % 23 == 22) ? L'\n' : L' ';
    }
    return text;
}

// Greedy wrapping at the last blank, keeping the running width of the line.
std::vector<std::wstring> incremental_layout(const std::wstring& text, Wren::Font& font, int width)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    std::size_t blank = std::wstring::npos;
    int line_width = 0;
    int width_at_blank = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
            blank = std::wstring::npos;
            line_width = 0;
            continue;
        }
        if (c == L' ') {
            blank = i;
            width_at_blank = line_width + font.GetCharWidth(c);
        }
        line_width += font.GetCharWidth(c);
        if (line_width > width && blank != std::wstring::npos) {
            lines.push_back(text.substr(start, blank - start));
            start = blank + 1;
            line_width -= width_at_blank;
            blank = std::wstring::npos;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

void BM_TextSpotLayout(benchmark::State& state)
{
    SummingFont font;
    const std::wstring text = five_kb_text();
    ravel::wren::TextSpot spot;
    spot.set_dimensions({spot_width, 1000});
    spot.set_font(&font);
    std::size_t lines = 0;
    for (auto _ : state) {
        spot.set_text(text); // drops the layout
        lines += spot.lines().size();
    }
    benchmark::DoNotOptimize(lines);
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

void BM_IncrementalLayout(benchmark::State& state)
{
    SummingFont font;
    const std::wstring text = five_kb_text();
    std::size_t lines = 0;
    for (auto _ : state)
        lines += incremental_layout(text, font, spot_width).size();
    benchmark::DoNotOptimize(lines);
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_TextSpotLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IncrementalLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "TextSpot layout of a 5 KB text / incremental widths",
        {{"prefix measuring / incremental", "BM_TextSpotLayout", "BM_IncrementalLayout"}});
}
