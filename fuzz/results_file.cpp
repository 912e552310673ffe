// fuzz-link: gloam_core
// Reads arbitrary bytes as the best-results file, as every start of the game does. Whatever the
// bytes, the reader must not crash; every entry it keeps has a result; a damaged file is set aside;
// and a table that loaded is saved and read back with the same entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <string>

#include "core/results.h"
#include "core/session.h"
#include "fuzz_input_file.h"

namespace {

using ravel::gloam::core::ResultEntry;
using ravel::gloam::core::ResultsManager;

bool same(const std::list<ResultEntry>& a, const std::list<ResultEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->name != j->name || !i->result->equals(*j->result))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInput(data, size, ".bin");
    std::error_code ec;
    // Each input stands alone: a last good copy left by an earlier input's save would be restored
    // in place of a damaged file.
    std::filesystem::remove(path + ".bak", ec);
    const std::string key = ravel::gloam::core::best_results_key;
    std::list<ResultEntry> first;
    bool damaged = false;
    std::string set_aside;
    {
        ResultsManager results(path, 10);
        first = results.get(key, 100);
        damaged = results.was_damaged();
        set_aside = results.damaged_path();
        if (first.size() > 10)
            __builtin_trap(); // the table keeps its limit
        for (const ResultEntry& entry : first)
            if (entry.result == nullptr)
                __builtin_trap();
        if (damaged && std::filesystem::exists(path, ec))
            __builtin_trap(); // set aside before anything can overwrite it
        if (!set_aside.empty())
            std::filesystem::remove(set_aside, ec);
        if (!results.save())
            return 0;
    }
    ResultsManager again(path, 10);
    if (again.was_damaged() || !same(first, again.get(key, 100)))
        __builtin_trap(); // what was saved reads back whole
    return 0;
}
