// The directory search: the entries of a folder that match a wildcard
// pattern, as files, folders or both.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ravel {

class FileFinder {
public:
    // Attribute bits of an entry.
    enum : unsigned { attr_archive = 1, attr_hidden = 2, attr_read_only = 4, attr_folder = 8, attr_system = 16 };
    // Mask bits: which records the search yields.
    enum : int { mask_folders = 1, mask_files = 2 };

    struct Entry {
        unsigned attributes = 0;
        std::string folder;
        std::string name;
        // join_path of folder, name and no extension.
        std::string path() const;
    };

    struct Record;
    struct Search;

    class iterator {
    public:
        iterator() = default;
        iterator& operator++();
        // True when the two differ in validity, so a loop from begin to end
        // stops when the iterator becomes invalid.
        bool operator!=(const iterator& other) const { return valid != other.valid; }
        bool operator==(const iterator& other) const { return valid == other.valid; }
        Entry entry() const;
        Entry operator*() const { return entry(); }
        std::string path() const { return entry().path(); }
        std::string name() const;
        bool is_valid() const { return valid; }

    private:
        friend class FileFinder;
        bool passes() const;
        std::shared_ptr<Search> search;
        std::string folder;
        int mask = 0;
        std::size_t index = 0;
        bool valid = false;
    };

    FileFinder();
    FileFinder(std::string_view pattern, int mask);
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // Starts (or restarts) the search.
    void start(std::string_view pattern, int mask);

    iterator begin() const;
    iterator end() const;

    const std::string& pattern() const { return pattern_; }
    int mask() const { return mask_; }

private:
    std::string pattern_;
    int mask_ = 0;
    std::shared_ptr<Search> search_;
};

} // namespace ravel
