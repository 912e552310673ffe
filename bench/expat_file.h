#pragma once
// Feeds a whole file to an expat parser (the peer of the XML benchmarks) in 64 KB pieces; false
// when the file cannot be opened or does not parse. The caller creates and frees the parser.
#include <expat.h>

#include <cstdio>
#include <string>

inline bool ExpatParseFile(XML_Parser parser, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    char buffer[65536];
    bool ok = f != nullptr;
    while (ok) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        const bool last = n < sizeof buffer;
        ok = XML_Parse(parser, buffer, static_cast<int>(n), last) == XML_STATUS_OK;
        if (last)
            break;
    }
    if (f)
        std::fclose(f);
    return ok;
}
