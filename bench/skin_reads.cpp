// A screen's worth of skin reads (200 values of 200 nodes: positions, colours and numbers), each
// through the node's live property as the controls read them, against the same number of plain
// std::map lookups of the texts. Prints the time per read of both and their ratio.
#include "ratio_reporter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "wren/property_manager.h"
#include "wren/skin.h"

namespace {

// The number of nodes written to the skin file and also the number of reads per timed iteration.
constexpr int reads = 200;

// Empty until skin_file writes the file; main deletes the file only if it was written.
std::string gPath;

std::string node_name(int i) { return "menu/screen/control" + std::to_string(i); }

// Writes the file once; node control<i> gets position "i;2i", color "i%256;0;0;128" and speed
// "i.5", so i = 5 gives "5;10", "5;0;0;128" and "5.5".
const std::string& skin_file()
{
    if (gPath.empty()) {
        gPath = (std::filesystem::temp_directory_path() / "gloam-bench-skin.xml").string();
        std::ofstream out(gPath, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<menu>\n<screen>\n";
        for (int i = 0; i < reads; ++i)
            out << "<control" << i << " position=\"" << i << ";" << 2 * i << "\" color=\"" << i % 256
                << ";0;0;128\" speed=\"" << i << ".5\"/>\n";
        out << "</screen>\n</menu>\n";
    }
    return gPath;
}

void per_read(benchmark::State& state)
{
    // A rate of iterations * reads, inverted, gives seconds per read: 1000 iterations of 200 reads
    // in 0.02 s give 1e-7 s.
    state.counters["time per read"] = benchmark::Counter(static_cast<double>(state.iterations()) * reads,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SkinReads(benchmark::State& state)
{
    ravel::wren::WrenPropertyManager common;
    ravel::wren::WrenPropertyManager variant;
    // The managers are installed before the Skin is built; the inner scope destroys the Skin
    // before they are cleared.
    ravel::wren::set_property_manager(&common);
    ravel::wren::set_variant_property_manager(&variant);
    {
        ravel::wren::Skin skin(nullptr, false, skin_file(), "en", "", "");
        std::vector<std::string> nodes;
        for (int i = 0; i < reads; ++i)
            nodes.push_back(node_name(i));
        long sum = 0;
        for (auto _ : state) {
            for (int i = 0; i < reads; ++i) {
                // Cycles through position, colour and speed; the keys in BM_MapLookups follow the
                // same i % 3 order, so both sides read the same values.
                switch (i % 3) {
                case 0: sum += skin.position(nodes[i]).x; break;
                case 1: sum += skin.color(nodes[i]).mRed; break;
                default: sum += skin.int_value(nodes[i], "speed"); break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    ravel::wren::set_property_manager(nullptr);
    ravel::wren::set_variant_property_manager(nullptr);
    per_read(state);
}

void BM_MapLookups(benchmark::State& state)
{
    std::map<std::string, std::wstring> map;
    if (!ravel::wren::read_skin_xml(skin_file(), map)) {
        state.SkipWithError("the skin file could not be read");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < reads; ++i)
        keys.push_back(node_name(i) + (i % 3 == 0 ? "/@position" : i % 3 == 1 ? "/@color" : "/@speed"));
    std::size_t sum = 0;
    for (auto _ : state)
        for (const std::string& key : keys)
            sum += map.find(key)->second.size();
    benchmark::DoNotOptimize(sum);
    per_read(state);
}

BENCHMARK(BM_SkinReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapLookups)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = benchratio::RunAndPrintRatios(argc, argv, "Skin reads / std::map lookups, 200 reads a screen",
                                                     {{"skin read / map lookup", "BM_SkinReads", "BM_MapLookups"}});
    if (!gPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(gPath, ec);
    }
    return status;
}
