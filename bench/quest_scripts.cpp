// Reads and builds the quest scripts of a generated 200-sub-quest "dialogs.xml" and, in the same
// run, parses the same file with expat (a peer used only here, for comparison) with empty
// handlers, and prints how many times slower reading and building is.
#include "gui/quests/quest_scripts.h"
#include "expat_file.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Path of the generated dialogs file, shared by both benchmarks; it stays empty until Setup writes
// the file, and main deletes the file only if it is set.
std::string gPath;

// One quest with 200 sub-quests, each with a dialog of phrases and a question whose answers carry
// conditions, actions and a follow-up dialog, as the campaign's dialogs do.
std::string MakeDocument()
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quests>\n  <q header=\"The house\" "
                      "enabled_sub_quests=\"s0; s1; s2\">\n    <sub_quests>\n";
    // Each sub-quest holds 3 phrases plus a question with 3 answers. Each answer carries an
    // active_if, an actions and a nested dialog block, so the file has 200 × 22 elements inside
    // the sub_quests list.
    for (int s = 0; s < 200; ++s) {
        const std::string name = "s" + std::to_string(s);
        doc += "      <" + name + " holder=\"keeper\" header=\"Sub-quest " + name + "\">\n        <dialog>\n";
        for (int p = 0; p < 3; ++p)
            doc += "          <phrase talker=\"keeper\" text=\"Phrase " + std::to_string(p) +
                   " of the conversation, long enough to be a sentence of the game.\"/>\n";
        doc += "          <question talker=\"mira\" text=\"Where will you go now?\">\n";
        for (int a = 0; a < 3; ++a) {
            doc += "            <answer text=\"Answer " + std::to_string(a) + "\">\n";
            doc += "              <active_if><quest_status name=\"q\" status=\"none\"/></active_if>\n";
            doc += "              <actions><set_detail text=\"place " + std::to_string(a) + "\"/></actions>\n";
            doc += "              <dialog><phrase talker=\"keeper\" text=\"Then go.\"/></dialog>\n";
            doc += "            </answer>\n";
        }
        doc += "          </question>\n        </dialog>\n        <actions><next_sub_quest name=\"s" +
               std::to_string(s + 1) + "\"/></actions>\n      </" + name + ">\n";
    }
    doc += "    </sub_quests>\n  </q>\n</quests>\n";
    return doc;
}

void Setup()
{
    // Both benchmarks call Setup, and this early return makes the file be written once, so both
    // parse identical bytes.
    if (!gPath.empty())
        return;
    // A random number in the file name keeps two runs in the same temp folder from overwriting
    // each other's file.
    std::random_device rd;
    gPath =
        (std::filesystem::temp_directory_path() / ("gloam-bench-dialogs-" + std::to_string(rd()) + ".xml")).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before any benchmark opens it.
    std::ofstream(gPath, std::ios::binary) << MakeDocument();
}

void BM_QuestScripts(benchmark::State& state)
{
    Setup();
    for (auto _ : state) {
        ravel::wren::quests::Quests quests;
        quests.load(gPath);
        const auto* q = quests.find("q");
        // A load that failed or read only part of the file would otherwise be timed as a fast run,
        // so the count must be exactly 200.
        if (!q || q->sub_quests.size() != 200) {
            state.SkipWithError("the scripts did not read");
            return;
        }
        benchmark::DoNotOptimize(q);
    }
}

void BM_Expat(benchmark::State& state)
{
    Setup();
    std::size_t items = 0;
    for (auto _ : state) {
        // A fresh parser is made each iteration, as a fresh Quests object is above, so both
        // timings include their set-up and teardown.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &items);
        // The start handler only counts elements and the end handler does nothing, so expat's time
        // is close to bare parsing.
        XML_SetElementHandler(
            parser, [](void* d, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(d); },
            [](void*, const XML_Char*) {});
        const bool ok = ExpatParseFile(parser, gPath);
        XML_ParserFree(parser);
        if (!ok) {
            state.SkipWithError("expat could not parse the document");
            return;
        }
    }
    benchmark::DoNotOptimize(items);
}

BENCHMARK(BM_QuestScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The ratio divides the scripts' time by expat's, so 3.0 means reading and building takes
    // three times as long.
    const int status = benchratio::RunAndPrintRatios(argc, argv, "Quest scripts / expat time ratio, 200 sub-quests",
                                                     {{"scripts / expat", "BM_QuestScripts", "BM_Expat"}});
    if (!gPath.empty()) {
        // The error_code overload keeps a failed removal from throwing after the results are
        // printed.
        std::error_code ec;
        std::filesystem::remove(gPath, ec);
    }
    return status;
}
