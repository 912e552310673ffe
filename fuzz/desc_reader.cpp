// Fuzz target: the description-language reader over arbitrary file contents, with a handler that
// keeps defines and runs every conversion on every argument.
#include "framework/text/desc_parser.h"
#include "framework/text/helpers.h"
#include "fuzz_input_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads arbitrary file contents as the description language: the bytes go to a file, ParseFile
// reads it, and each command reaches HandleCommand. A Define command with a plain name keeps a
// copy of its value under the upper-cased name in mDefineMap, which the destructor frees; any
// other command runs every value conversion on every argument and discards the results.
class FuzzParser : public Wren::DescParserW {
public:
    ~FuzzParser() override
    {
        for (auto& [name, element] : mDefineMap)
            delete element;
    }

    bool HandleCommand(Wren::ListDataElement* params) override
    {
        auto& items = params->mElements;
        std::wstring word;
        // items[0] is read without a size check, so this depends on every command carrying at
        // least one element.
        GetStringValue(items[0], word);
        if (word == L"Define" && items.size() >= 3 && !items[1]->mIsList) {
            std::wstring name = Wren::UpperCaseW(static_cast<Wren::SingleDataElementW*>(items[1])->mValue);
            // At most 64 names are kept, so input cannot grow the map without bound, yet an
            // existing name is still replaced.
            if (mDefineMap.size() < 64 || mDefineMap.count(name)) {
                // For a new name operator[] inserts a null pointer, and deleting null does
                // nothing.
                delete mDefineMap[name];
                mDefineMap[name] = items[2]->Duplicate();
            }
            return true;
        }
        for (std::size_t i = 1; i < items.size(); ++i) {
            std::wstring text;
            GetStringValue(items[i], text);
            Wren::ListDataElement list;
            GetListValue(items[i], &list);
            std::vector<std::wstring> texts;
            GetStringList(items[i], texts);
            std::vector<std::int32_t> ints;
            GetIntList(items[i], ints);
            std::vector<double> doubles;
            GetDoubleList(items[i], doubles);
            ElementToText(items[i]);
        }
        // Only a Stop command returns false.
        return word != L"Stop";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInput(data, size, ".txt");
    FuzzParser parser;
    parser.ParseFile(path);
    return 0;
}
