// Reads a generated 1 MB XML file with the framework's XML reader and with expat (a peer used only
// here, for comparison) in the same run, and prints how many times slower ours is.
#include "framework/text/xml_parser.h"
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

// Builds a 1 MB XML document once in a temporary file, then times two readers over that same file:
// the framework's XMLParser pulling elements one at a time, and expat calling back for start tags,
// end tags and text runs. Each benchmark calls Setup first, and only the first call writes the
// file, because gPath stays empty until then. Both benchmarks report bytes from the file's size,
// and main prints their time ratio before deleting the file.
std::string gPath;

// A manifest-like document: nested sections, elements with attributes, self-closing tags, text
// (Cyrillic included) and comments, in UTF-8 with a byte-order mark.
std::string MakeDocument(std::size_t targetSize)
{
    // A fixed seed makes every run generate the same document, so timings compare between runs.
    std::mt19937 rng(12345);
    std::string doc = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ResourceManifest>\n";
    int section = 0;
    // The size is checked only between sections, so the document overshoots the target by up to
    // one section plus the closing tag.
    while (doc.size() < targetSize) {
        doc += "  <Resources id=\"Group" + std::to_string(section++) + "\">\n";
        doc += "    <!-- images of this group -->\n";
        for (int i = 0; i < 40; ++i) {
            unsigned r = rng();
            doc += "    <Image id=\"IMAGE_" + std::to_string(r % 100000) + "\" path=\"images/level" +
                   std::to_string(r % 97) + "/object_" + std::to_string(i) + ".png\" rows=\"" +
                   std::to_string(1 + r % 4) + "\" cols=\"" + std::to_string(1 + (r >> 4) % 4) + "\"/>\n";
            // With i from 0 to 39 this is true for 0, 8, 16, 24 and 32, so each section holds five
            // Text elements.
            if (i % 8 == 0)
                doc += "    <Text lang=\"ru\">\xD0\x9B\xD0\xB5\xD1\x81 &amp; \xD0\xB4\xD0\xBE\xD0\xBC, item " +
                       std::to_string(r % 1000) + "</Text>\n";
        }
        doc += "  </Resources>\n";
    }
    doc += "</ResourceManifest>\n";
    return doc;
}

void Setup()
{
    if (!gPath.empty())
        return;
    std::random_device rd;
    // A random number in the name keeps two runs at the same time from likely sharing one file.
    gPath = (std::filesystem::temp_directory_path() / ("gloam-bench-" + std::to_string(rd()) + ".xml")).string();
    // 1 << 20 is 1,048,576 bytes, the least size the generator produces; binary mode writes the
    // text byte for byte.
    std::ofstream(gPath, std::ios::binary) << MakeDocument(1 << 20);
}

void BM_WrenXmlReader(benchmark::State& state)
{
    Setup();
    std::size_t items = 0;
    for (auto _ : state) {
        // A fresh parser each iteration puts opening the file inside the timed work, the same as
        // for expat.
        Wren::XMLParser parser;
        if (!parser.OpenFile(gPath)) {
            state.SkipWithError("cannot open the document");
            return;
        }
        Wren::XMLElement element;
        while (parser.NextElement(&element))
            ++items;
        // A document that fails to parse would make the time meaningless, so the run is reported
        // as an error.
        if (parser.mHasFailed) {
            state.SkipWithError("the document did not parse");
            return;
        }
    }
    benchmark::DoNotOptimize(items);
    // For example, 40 iterations of a file just over 1 MB count just over 40 MB, which the report
    // turns into a rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(gPath)));
}

void BM_Expat(benchmark::State& state)
{
    Setup();
    std::size_t items = 0;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &items);
        // Captureless lambdas convert to the C function pointers expat expects; each gets &items
        // as its user data.
        XML_SetElementHandler(
            parser, [](void* d, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(d); },
            [](void* d, const XML_Char*) { ++*static_cast<std::size_t*>(d); });
        XML_SetCharacterDataHandler(parser, [](void* d, const XML_Char*, int) { ++*static_cast<std::size_t*>(d); });
        const bool ok = ExpatParseFile(parser, gPath);
        // The parser is freed before the result is checked, so the error path leaks nothing.
        XML_ParserFree(parser);
        if (!ok) {
            state.SkipWithError("expat could not parse the document");
            return;
        }
    }
    benchmark::DoNotOptimize(items);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(gPath)));
}

BENCHMARK(BM_WrenXmlReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = benchratio::RunAndPrintRatios(argc, argv, "XML reader / expat time ratio, 1 MB document",
                                                     {{"reader / expat", "BM_WrenXmlReader", "BM_Expat"}});
    if (!gPath.empty()) {
        // The error_code overload keeps a failed removal from throwing after the benchmarks have
        // run.
        std::error_code ec;
        std::filesystem::remove(gPath, ec);
    }
    return status;
}
