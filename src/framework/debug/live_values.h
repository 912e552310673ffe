// Live tuning values: constants marked in the source ("M(5)", "M1(2.5f)" ...
// "M9(...)") whose new values are re-read from the source files while the
// program runs (Alt+R among the debug keys).
//
// Each marked value is compiled with a marker block: a 5-byte cell, the key
// "WRENMODVAL" and the location text "<source path><counter>,<line>" ended by
// a zero byte. The reload finds the blocks in the program's image, re-reads the
// source files of the values that have been used, parses each marked value at
// its place and stores it in the value's holder.
//
// Read-only on this platform: the cell cannot be rewritten to point at the
// holder (code pages are not writable, and 4 bytes cannot hold a 64-bit
// address), so the holders live in a table keyed by the cell's address and the
// compiled code keeps its constants. The reload reports what it re-read.
//
// Process-wide state (`GetLiveValues`), main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Wren {

struct ModValHolder {
    bool modified = false;
    std::int32_t intValue = 0;
    double realValue = 0.0;
    std::string textValue;
};

struct ModValSite {
    const unsigned char* cell = nullptr;
    std::int32_t line = 0;
};

struct ModValFile {
    bool used = false;
    std::map<std::int32_t, ModValSite> sites; // by counter
};

// One value read from the source: which of the three kinds was read.
struct ModValValue {
    enum class Kind { text, integer, real } kind = Kind::integer;
    std::int32_t intValue = 0;
    double realValue = 0.0;
    std::string textValue;
};

// ---- Texts ----------------------------------------------------------------

// "path<counter>,<line>": scans back over digits and at most one ","; on
// success `location` keeps the path and true.
bool SplitModValLocation(std::string& location, std::int32_t& counter, std::int32_t& line);
// Each reads from just after the "(".
bool ParseModValString(std::string_view text, std::string& value);
using ModValConstants = std::map<std::string, std::int32_t>;
bool ParseModValInt(std::string_view text, std::int32_t& value, const ModValConstants& constants = {});
bool ParseModValReal(double& value, std::string_view text);

// Walks a source text (string literals, "/* */" and "//" comments passed
// over) and, for every marked value on a line that has a site left
// (`siteLines`, in counter order), parses its value and hands it to `store`
// with the site's index. Returns the empty text, or the error: "ERROR in
// <path> on line <n>: Error parsing quotes" / "...: Error parsing c comment" /
// "...: Error parsing c++ comment" / "ERROR in <path> on line <n>.  Parsing
// Error.". Values stored before an error stay stored.
std::string ParseModValSource(std::string_view source, const std::string& path,
                              const std::vector<std::int32_t>& siteLines,
                              const std::function<void(std::size_t, const ModValValue&)>& store,
                              const ModValConstants& constants = {});

// ---- Marker blocks ----------------------------------------------------------

// The next occurrence of `key` in [start, start + length) at or after `from`;
// -1 when there is none.
std::ptrdiff_t FindModValKey(std::string_view key, const unsigned char* start, std::size_t length, std::size_t from);

// The last write time of a file in seconds since 1970; 0 when it is missing.
std::int32_t GetFileWriteTime(const std::string& path);

class LiveValues {
public:
    using ImageScanner = std::function<void(LiveValues&)>;
    // `scanner` finds the marker blocks at the first reload (default: the
    // program's own image).
    explicit LiveValues(ImageScanner scanner = {});

    // Records every marker block of the range; true when there was one. A
    // location that does not split is passed over.
    bool ScanModValMarkers(const unsigned char* start, std::size_t length);
    // First use of a marked value: its file counts as used; its holder.
    ModValHolder& ResolveModVal(const unsigned char* cell);
    // The reload: true when a re-read file changed since the last reload.
    // Errors and the no-change warning are shown in message boxes.
    bool ReparseModVals();

    std::map<std::string, ModValFile>& Files() { return mFiles; }
    // The holder of a cell; null before its first use or store.
    const ModValHolder* HolderOf(const unsigned char* cell) const;
    ModValConstants constants;

private:
    ImageScanner mScanner;
    bool mScanned = false;
    std::int32_t mBaseline = 0;
    std::map<std::string, ModValFile> mFiles;
    std::map<const unsigned char*, std::unique_ptr<ModValHolder>> mHolders;
};

LiveValues& GetLiveValues();
// The process's reload (the Alt+R debug key).
bool ReparseModVals();

} // namespace Wren
