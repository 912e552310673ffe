/*
 * The search runs fs::find once, in start, and keeps every record in a Search that the finder and
 * its iterators share. Iterators walk those records by index, skipping any whose folder bit the
 * mask does not select. Entries translate the platform's attribute bits into FileFinder's own and
 * carry the pattern's folder part. An end iterator is just an invalid one, since comparison looks
 * only at validity.
 */
#include "base/file_finder.h"

#include <vector>

#include "base/paths.h"
#include "platform/fs.h"

namespace ravel {

namespace fs = platform::fs;

struct FileFinder::Search {
    std::vector<fs::FindRecord> records;
};

std::string FileFinder::Entry::path() const { return join_path(folder, name, {}).str(); }

namespace {
// Each known platform bit maps to its own bit here; any other bit is dropped.
unsigned entry_attributes(unsigned runtime)
{
    unsigned a = 0;
    if (runtime & fs::attr_archive)
        a |= FileFinder::attr_archive;
    if (runtime & fs::attr_hidden)
        a |= FileFinder::attr_hidden;
    if (runtime & fs::attr_read_only)
        a |= FileFinder::attr_read_only;
    if (runtime & fs::attr_folder)
        a |= FileFinder::attr_folder;
    if (runtime & fs::attr_system)
        a |= FileFinder::attr_system;
    return a;
}
} // namespace

bool FileFinder::iterator::passes() const
{
    const auto& r = search->records[index];
    const bool folder = r.attributes & fs::attr_folder;
    return folder ? (mask & mask_folders) != 0 : (mask & mask_files) != 0;
}

FileFinder::iterator& FileFinder::iterator::operator++()
{
    if (!valid)
        return *this;
    // The loop moves at least once before testing, so the current record is never yielded twice.
    // With a mask of 0 no record passes, and the iterator runs out and turns invalid.
    do {
        ++index;
        if (!search || index >= search->records.size()) {
            valid = false;
            return *this;
        }
    } while (!passes());
    return *this;
}

FileFinder::Entry FileFinder::iterator::entry() const
{
    Entry e;
    if (!valid || !search || index >= search->records.size())
        return e;
    const auto& r = search->records[index];
    e.attributes = entry_attributes(r.attributes);
    e.folder = folder;
    e.name = r.name;
    return e;
}

std::string FileFinder::iterator::name() const
{
    if (!valid || !search || index >= search->records.size())
        return {};
    return search->records[index].name;
}

FileFinder::FileFinder() = default;

FileFinder::FileFinder(std::string_view pattern, int mask) { start(pattern, mask); }

FileFinder::~FileFinder() = default;

void FileFinder::start(std::string_view pattern, int mask)
{
    pattern_ = std::string(pattern);
    mask_ = mask;
    // A restart makes a new Search, so iterators taken before it keep the old records alive
    // through their shared pointer.
    search_ = std::make_shared<Search>();
    search_->records = fs::find(pattern_);
}

FileFinder::iterator FileFinder::begin() const
{
    iterator it;
    if (!search_ || search_->records.empty())
        return end();
    it.search = search_;
    it.folder = std::string(split_path(pattern_).folder);
    it.mask = mask_;
    it.index = 0;
    it.valid = true;
    // Record 0 is tested here because operator++ always moves past the current record before
    // testing.
    if (!it.passes())
        ++it;
    return it;
}

FileFinder::iterator FileFinder::end() const
{
    iterator it;
    it.search = search_;
    it.mask = mask_;
    it.valid = false;
    return it;
}

} // namespace ravel
