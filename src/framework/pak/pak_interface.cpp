/*
 * Serves reads from scrambled archives mapped into memory and sends everything else to the real
 * file system. AddArchiveFile checks an archive, reads its directory and stores each entry in
 * mEntries under a key that NormalizeName gives, and an entry added later replaces an earlier one
 * with the same key. A PakFile either wraps a std::FILE stream or points at an entry with its own
 * position, and reads from an entry unscramble bytes straight out of the mapping. Searches return
 * matching archive entries first, then real files. The C-style Pak functions go through the
 * instance published by GetPakInterface.
 */
#include "framework/pak/pak_interface.h"

#include "framework/pak/pak_format.h"
#include "platform/fs.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <limits>

namespace Wren {

namespace {

// Only the first PakInterface constructed while this is null gets published, and a destructor
// clears it only when it holds that same instance.
std::atomic<PakInterfaceBase*> gPublished{nullptr};

constexpr auto& IsPakPathSeparator = platform::fs::is_separator;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Only "r", "rb" or "rt", in any case, may be served from an archive; any other mode opens the
// real file.
bool IsReadMode(const char* mode)
{
    if (mode == nullptr)
        return false;
    std::string m;
    for (const char* p = mode; *p; ++p)
        m += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return m == "r" || m == "rb" || m == "rt";
}

// Text mode, which drops carriage returns on real streams, is any read mode with no 'b' or '+':
// "r" and "rt" qualify, "rb" and "r+" do not.
bool IsTextReadMode(const char* mode)
{
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'R'))
        return false;
    for (const char* p = mode; *p; ++p)
        if (*p == 'b' || *p == 'B' || *p == '+')
            return false;
    return true;
}

// Little-endian: byte 3 ends up highest, and each byte is unscrambled before it is shifted in.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(p[i] ^ kPakScrambleKey);
    return v;
}

std::uint64_t ReadU64(const std::uint8_t* p)
{
    // The low u32 comes first.
    return static_cast<std::uint64_t>(ReadU32(p)) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
}

// Seconds since 1970 to FILETIME.
std::uint64_t UnixToFileTime(std::int64_t seconds)
{
    // FILETIME counts 100-nanosecond steps from 1601, so the seconds between the two epochs are
    // added before scaling by ten million; times before 1601 give 0.
    constexpr std::int64_t kEpochDelta = 11644473600LL;
    std::int64_t s = seconds + kEpochDelta;
    if (s < 0)
        return 0;
    return static_cast<std::uint64_t>(s) * 10000000ULL;
}

} // namespace

// Real-file-system part of a search: the matches of the pattern, taken one by one.
struct PakSearch {
    // Once true, every further step comes from mReal and archive entries are not looked at again.
    bool mRealStarted = false;
    std::vector<platform::fs::FindRecord> mReal;
    std::size_t mRealNext = 0;
    // Key of the last archive entry returned; the next step resumes after it in key order.
    std::string mLastKey;
    bool mArchiveDone = false;
    std::string mPattern; // normalised
};

PakArchive::PakArchive() = default;
PakArchive::~PakArchive() = default;

// ---- PakInterfaceBase --------------------------------------------------------------------------

PakInterfaceBase::~PakInterfaceBase() = default;

// The base reads no archive and reports failure.
bool PakInterfaceBase::AddArchive(const std::string&) { return false; }

// Returns the buffer as it is, reading nothing.
wchar_t* PakInterfaceBase::GetFileWideLine(wchar_t* buffer, int, PakFile*) { return buffer; }

// ---- PakInterface ------------------------------------------------------------------------------

PakInterface::PakInterface()
{
    PakInterfaceBase* expected = nullptr;
    // A second instance stays unpublished while the first is published.
    gPublished.compare_exchange_strong(expected, this);
}

PakInterface::~PakInterface()
{
    PakInterfaceBase* expected = this;
    gPublished.compare_exchange_strong(expected, nullptr);
    mEntries.clear();
    mArchives.clear();
}

// Builds the lookup key. Each run of separators becomes one backslash, letters become upper case,
// "." and ".." components are resolved, and a leading current folder is dropped. With current
// folder "C:\Game", "c:/game//data/./a/../B.txt" gives "DATA\B.TXT". A key longer than kPakMaxName
// fails and leaves out empty.
bool PakInterface::NormalizeName(std::string_view name, std::string& out)
{
    out.clear();
    // A name that starts with the current folder is taken relative to it.
    if (!name.empty() && (IsPakPathSeparator(name[0]) || (name.size() > 1 && name[1] == ':'))) {
        std::string cwd = platform::fs::current_folder();
        if (!cwd.empty()) {
            std::size_t i = 0, j = 0;
            bool match = true;
            // Walks name and current folder side by side, ignoring case and taking any run of
            // separators in either as one; the folder must be used up before the name runs out.
            while (j < cwd.size()) {
                if (i >= name.size()) {
                    match = false;
                    break;
                }
                char a = name[i], b = cwd[j];
                if (IsPakPathSeparator(a) && IsPakPathSeparator(b)) {
                    while (i < name.size() && IsPakPathSeparator(name[i]))
                        ++i;
                    while (j < cwd.size() && IsPakPathSeparator(cwd[j]))
                        ++j;
                    continue;
                }
                if (Upper(a) != Upper(b)) {
                    match = false;
                    break;
                }
                ++i;
                ++j;
            }
            // The prefix is dropped only where the folder ends at a separator in the name, so
            // folder "C:\Game" does not cut "C:\GameData\x", and a name equal to the folder is
            // kept whole.
            if (match && i < name.size() && IsPakPathSeparator(name[i])) {
                while (i < name.size() && IsPakPathSeparator(name[i]))
                    ++i;
                name.remove_prefix(i);
            }
        }
    }

    bool inSeparatorRun = false;
    bool atComponentStart = true; // nothing but separators written since the last component
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // An embedded zero ends the name, as in a C string.
        if (c == '\0')
            break;
        if (IsPakPathSeparator(c)) {
            if (!inSeparatorRun)
                out += '\\';
            inSeparatorRun = true;
            atComponentStart = true;
            continue;
        }
        // A dot is special only at a component's start and only when the component is exactly "."
        // or ".."; ".hidden", "..x" and "..." are copied as text.
        if (c == '.' && atComponentStart) {
            std::size_t end = i + 1;
            if (end < name.size() && name[end] == '.')
                ++end;
            bool wholeComponent = end == name.size() || IsPakPathSeparator(name[end]);
            if (wholeComponent && end == i + 1) {
                // "." names the folder itself.
                i = end - 1;
                inSeparatorRun = true;
                continue;
            }
            if (wholeComponent && end == i + 2) {
                // ".." drops the last written component with its separator. With nothing to step
                // back over, or only a ".." kept from before, it stays: it points above the root,
                // where no entry lies, and must not find one below it.
                std::size_t cut = out.size();
                // A trailing backslash is stepped over first, then start backs up to the one
                // before: out "A\B\" is cut back to "A\".
                if (cut > 0 && out[cut - 1] == '\\')
                    --cut;
                std::size_t start = cut;
                while (start > 0 && out[start - 1] != '\\')
                    --start;
                // With nothing written, or a last component that is itself "..", the ".." is
                // written as text: "../x" gives "..\X".
                if (cut > 0 && std::string_view(out).substr(start, cut - start) != "..") {
                    out.resize(start);
                    i = end - 1;
                    inSeparatorRun = true;
                    continue;
                }
            }
        }
        out += Upper(c);
        inSeparatorRun = false;
        atComponentStart = false;
    }
    // Checked on the finished key, so a long name that ".." shortens can still fit.
    if (out.size() > static_cast<std::size_t>(kPakMaxName)) {
        out.clear();
        return false;
    }
    return true;
}

bool PakInterface::AddArchiveFile(const std::string& path)
{
    // The archive keeps the mapping for its whole life, and entries and open files read straight
    // from it.
    auto mapping = platform::MappedFile::Open(platform::fs::resolve(path));
    if (!mapping)
        return false;
    const std::uint64_t fileSize = mapping->size();
    // Under 8 bytes there is no room for signature and version; past the int32 maximum, int32
    // starts and sizes could not address the data.
    if (fileSize < 8 || fileSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const std::uint8_t* view = mapping->data();
    const std::uint32_t size = static_cast<std::uint32_t>(fileSize);
    if (ReadU32(view) != kPakSignature || ReadU32(view + 4) != kPakVersion)
        return false;

    auto archive = std::make_unique<PakArchive>();
    archive->mPath = path;
    archive->mData = view;
    archive->mSize = size;
    archive->mMapping = std::move(mapping);

    // Read the whole directory first; every record and every entry's data must lie inside the file.
    std::vector<PakEntry> read;
    // The directory follows the 8 bytes of signature and version; dataOffset adds up entry sizes
    // and so gives each entry's offset from the directory's end.
    std::uint32_t pos = 8;
    std::uint64_t dataOffset = 0;
    for (;;) {
        if (pos >= size)
            return false; // no end of directory
        std::uint8_t flags = view[pos] ^ kPakScrambleKey;
        ++pos;
        // The end flag is consumed, so pos ends one past it, where the data starts.
        if (flags & kPakFlagEndOfDirectory)
            break;
        if (pos >= size)
            return false;
        std::uint32_t nameLength = static_cast<std::uint8_t>(view[pos] ^ kPakScrambleKey);
        ++pos;
        // The name and its 12 bytes of size and time must fit before any of them is read: at pos
        // 10 with a name of 5, the file needs at least 27 bytes.
        if (static_cast<std::uint64_t>(pos) + nameLength + 12 > size)
            return false;
        PakEntry entry;
        entry.mArchive = archive.get();
        entry.mName.resize(nameLength);
        for (std::uint32_t k = 0; k < nameLength; ++k)
            entry.mName[k] = static_cast<char>(view[pos + k] ^ kPakScrambleKey);
        pos += nameLength;
        std::uint32_t entrySize = ReadU32(view + pos);
        entry.mFileTime = ReadU64(view + pos + 4);
        pos += 12;
        // Starts, sizes and positions are int32, so a larger size is refused.
        if (entrySize > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        entry.mStart = static_cast<std::int32_t>(dataOffset); // relative until the directory's end is known
        entry.mSize = static_cast<std::int32_t>(entrySize);
        dataOffset += entrySize;
        // Caught entry by entry; the full check with the directory's length follows the loop.
        if (dataOffset > size)
            return false;
        read.push_back(std::move(entry));
    }
    const std::uint64_t directoryEnd = pos;
    // A 100-byte file whose directory ends at 40 may hold at most 60 bytes of data.
    if (directoryEnd + dataOffset > size)
        return false;

    std::vector<std::pair<std::string, PakEntry>> keyed;
    keyed.reserve(read.size() + 1);
    for (PakEntry& entry : read) {
        // Made absolute: the first entry's data starts just after the end-of-directory byte.
        entry.mStart = static_cast<std::int32_t>(entry.mStart + directoryEnd);
        std::string key;
        // Names that normalise to nothing or to too long a key are skipped without failing the
        // archive.
        if (!NormalizeName(entry.mName, key) || key.empty())
            continue; // a name no lookup can produce
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    // The archive file itself, readable unscrambled as a whole.
    std::string selfKey;
    // The archive is also an entry under its own path, spanning the file from 0; put first, it is
    // replaced by a directory entry with the same key.
    if (NormalizeName(path, selfKey) && !selfKey.empty()) {
        PakEntry self;
        self.mArchive = archive.get();
        self.mName = path;
        self.mStart = 0;
        self.mSize = static_cast<std::int32_t>(size);
        keyed.insert(keyed.begin(), {std::move(selfKey), std::move(self)});
    }
    // Entries are stored only after the whole archive has passed every check, so an archive that
    // fails adds none; a key held from an earlier archive is replaced.
    for (auto& [key, entry] : keyed)
        mEntries[key] = std::move(entry);
    // Entries reach their data through mArchive, so the archive is kept for the interface's life.
    mArchives.push_back(std::move(archive));
    return true;
}

const PakEntry* PakInterface::FindEntry(std::string_view name) const
{
    std::string key;
    // A name too long to normalise finds nothing.
    if (!NormalizeName(name, key))
        return nullptr;
    auto it = mEntries.find(key);
    return it == mEntries.end() ? nullptr : &it->second;
}

PakFile* PakInterface::OpenFile(const std::string& name, const char* mode)
{
    // A read mode tries the archives first; any other mode, or a name no archive holds, opens the
    // real file.
    if (IsReadMode(mode)) {
        if (const PakEntry* entry = FindEntry(name)) {
            auto* file = new PakFile();
            file->mEntry = const_cast<PakEntry*>(entry);
            return file;
        }
    }
    // With no mode, "r" is used.
    std::FILE* stream = std::fopen(platform::fs::resolve(name).c_str(), mode ? mode : "r");
    if (stream == nullptr)
        return nullptr;
    auto* file = new PakFile();
    file->mStream = stream;
    // Only real streams record text mode; character and line reads from an archive drop carriage
    // returns whatever the mode.
    file->mTextMode = IsTextReadMode(mode);
    return file;
}

int PakInterface::CloseFile(PakFile* file)
{
    // A null file reports -1; an archive file has no stream and reports 0.
    if (file == nullptr)
        return -1;
    int result = 0;
    if (file->mStream)
        result = std::fclose(file->mStream);
    delete file;
    return result;
}

int PakInterface::SeekFile(PakFile* file, std::int32_t offset, int origin)
{
    if (file->mEntry == nullptr) {
        // Origins 0, 1 and 2 mean set, current and end; any other fails on a real stream, while an
        // archive file keeps its position.
        int o = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
        if (o < 0)
            return -1;
        return std::fseek(file->mStream, offset, o);
    }
    std::int64_t pos = file->mPos;
    if (origin == 0)
        pos = offset;
    else if (origin == 1)
        pos += offset;
    else if (origin == 2)
        pos = static_cast<std::int64_t>(file->mEntry->mSize) + offset;
    // Archive seeks never fail and are clamped to the entry: with size 100, -10 from the start
    // gives 0, and 50 from the end gives 100.
    file->mPos = static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, file->mEntry->mSize));
    return 0;
}

std::int32_t PakInterface::TellFile(PakFile* file)
{
    if (file->mEntry == nullptr)
        return static_cast<std::int32_t>(std::ftell(file->mStream));
    return file->mPos;
}

int PakInterface::ReadFromFile(void* buffer, int elementSize, int count, PakFile* file)
{
    if (elementSize <= 0 || count <= 0)
        return 0;
    if (file->mEntry == nullptr)
        return static_cast<int>(
            std::fread(buffer, static_cast<std::size_t>(elementSize), static_cast<std::size_t>(count), file->mStream));
    const PakEntry& e = *file->mEntry;
    // Computed in 64 bits, so elementSize times count cannot overflow int.
    std::int64_t wanted = static_cast<std::int64_t>(elementSize) * count;
    std::int64_t left = e.mSize - file->mPos;
    // Reads stop at the entry's end; mPos moves by every byte copied while the return counts whole
    // elements: with 10 bytes left, 5 elements of 4 copy 10 bytes and return 2.
    std::int64_t n = std::min(wanted, left);
    const std::uint8_t* src = e.mArchive->mData + e.mStart + file->mPos;
    auto* dst = static_cast<std::uint8_t*>(buffer);
    for (std::int64_t i = 0; i < n; ++i)
        dst[i] = src[i] ^ kPakScrambleKey;
    file->mPos += static_cast<std::int32_t>(n);
    return static_cast<int>(n / elementSize);
}

int PakInterface::GetFileChar(PakFile* file)
{
    if (file->mEntry == nullptr) {
        int c;
        do
            c = std::fgetc(file->mStream);
        while (c == 13 && file->mTextMode);
        return c == EOF ? -1 : c;
    }
    const PakEntry& e = *file->mEntry;
    // Archive entries skip every carriage return and give -1 at the end.
    while (file->mPos < e.mSize) {
        int c = e.mArchive->mData[e.mStart + file->mPos] ^ kPakScrambleKey;
        ++file->mPos;
        if (c != 13)
            return c;
    }
    return -1;
}

int PakInterface::GetFileWideChar(PakFile* file)
{
    if (file->mEntry == nullptr) {
        for (;;) {
            int lo = std::fgetc(file->mStream);
            // Two bytes per character, low byte first; a missing byte at either place gives
            // 0xFFFF.
            if (lo == EOF)
                return 0xFFFF;
            int hi = std::fgetc(file->mStream);
            if (hi == EOF)
                return 0xFFFF;
            int u = lo | (hi << 8);
            if (u != 13 || !file->mTextMode)
                return u;
        }
    }
    const PakEntry& e = *file->mEntry;
    // A single byte left over is not read, and 0xFFFF is returned.
    while (e.mSize - file->mPos >= 2) {
        const std::uint8_t* p = e.mArchive->mData + e.mStart + file->mPos;
        int u = (p[0] ^ kPakScrambleKey) | ((p[1] ^ kPakScrambleKey) << 8);
        file->mPos += 2;
        if (u != 13)
            return u;
    }
    return 0xFFFF;
}

int PakInterface::UngetFileChar(int c, PakFile* file)
{
    if (file->mEntry == nullptr)
        return std::ungetc(c, file->mStream);
    // An archive file steps back one byte, staying at 0; c is not stored, so the next read gives
    // the byte there.
    if (file->mPos > 0)
        --file->mPos;
    return c;
}

char* PakInterface::GetFileLine(char* buffer, int length, PakFile* file)
{
    if (buffer == nullptr || length <= 0)
        return nullptr;
    int stored = 0;
    bool atEnd = false;
    // Stops with room for the zero, after a newline (10), or at the end; carriage returns are
    // skipped, not stored.
    while (stored < length - 1) {
        int c;
        if (file->mEntry == nullptr) {
            c = std::fgetc(file->mStream);
            if (c == EOF) {
                atEnd = true;
                break;
            }
            if (c == 13 && file->mTextMode)
                continue;
        } else {
            const PakEntry& e = *file->mEntry;
            if (file->mPos >= e.mSize) {
                atEnd = true;
                break;
            }
            c = e.mArchive->mData[e.mStart + file->mPos] ^ kPakScrambleKey;
            ++file->mPos;
            if (c == 13)
                continue;
        }
        buffer[stored++] = static_cast<char>(c);
        if (c == 10)
            break;
    }
    buffer[stored] = '\0';
    // Null only when the end comes before any character; a last line with no newline is still
    // returned.
    if (stored == 0 && atEnd)
        return nullptr;
    return buffer;
}

int PakInterface::IsFileAtEnd(PakFile* file)
{
    if (file->mEntry == nullptr)
        return std::feof(file->mStream);
    // 1 as soon as mPos reaches the entry's size, without needing a read past the end first.
    return file->mPos >= file->mEntry->mSize ? 1 : 0;
}

// Archive entries match a pattern only when it holds a "*": the text before the first "*" must
// begin the key, and the text after it (unless empty or ".*") must end it. Deeper folders match.
bool PakInterface::ArchiveStep(PakSearch* search, PakFindData* data)
{
    if (search->mArchiveDone)
        return false;
    const std::string& pattern = search->mPattern;
    std::size_t star = pattern.find('*');
    if (star == std::string::npos) {
        search->mArchiveDone = true;
        return false;
    }
    std::string_view head(pattern.data(), star);
    std::string_view tail(pattern.data() + star + 1, pattern.size() - star - 1);
    // A tail of "" or ".*" lets every key that starts with head match: "DATA\*.PNG" matches
    // "DATA\A.PNG" and "DATA\SUB\B.PNG".
    bool anyTail = tail.empty() || tail == ".*";

    // Resumes after mLastKey in key order; if that key has since left the map, the archive part
    // ends.
    auto it = search->mLastKey.empty() ? mEntries.begin() : mEntries.upper_bound(search->mLastKey);
    if (!search->mLastKey.empty() && mEntries.find(search->mLastKey) == mEntries.end())
        it = mEntries.end();
    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, head.size(), head) != 0)
            continue;
        if (!anyTail && (key.size() < tail.size() || key.compare(key.size() - tail.size(), tail.size(), tail) != 0))
            continue;
        const PakEntry& e = it->second;
        std::size_t slash = e.mName.find_last_of("\\/");
        data->mAttributes = 0;
        if (!anyTail && key.substr(key.size() - tail.size()).find('\\') != std::string::npos)
            data->mAttributes = kPakAttrFolder;
        // The reported name is the stored name after its last slash or backslash, in its stored
        // case.
        data->mFileName = slash == std::string::npos ? e.mName : e.mName.substr(slash + 1);
        data->mFileSizeLow = static_cast<std::uint32_t>(e.mSize);
        data->mCreationTime = data->mLastAccessTime = data->mLastWriteTime = e.mFileTime;
        search->mLastKey = key;
        return true;
    }
    search->mArchiveDone = true;
    return false;
}

bool PakInterface::RealStep(PakSearch* search, PakFindData* data, bool first)
{
    if (first) {
        search->mRealStarted = true;
        search->mReal.clear();
        // The whole listing is taken on the first real step, without "." and "..".
        for (auto& record : platform::fs::find(search->mPattern))
            if (record.name != "." && record.name != "..")
                search->mReal.push_back(std::move(record));
        search->mRealNext = 0;
    }
    if (search->mRealNext >= search->mReal.size())
        return false;
    const platform::fs::FindRecord& r = search->mReal[search->mRealNext++];
    data->mAttributes = r.attributes;
    data->mFileName = r.name;
    data->mFileSizeLow = static_cast<std::uint32_t>(r.size);
    // The write time stands for all three times.
    data->mCreationTime = data->mLastAccessTime = data->mLastWriteTime = UnixToFileTime(r.write_time);
    return true;
}

PakFindHandle PakInterface::FindFirstEntry(const std::string& pattern, PakFindData* data)
{
    auto search = std::make_unique<PakSearch>();
    // A pattern that cannot be normalised gives the invalid handle, and so does one matching
    // nothing, the search being freed with it.
    if (!NormalizeName(pattern, search->mPattern))
        return kPakInvalidFindHandle;
    // Archive matches come first; the real listing starts only once they run out.
    if (ArchiveStep(search.get(), data) || RealStep(search.get(), data, true))
        return search.release();
    return kPakInvalidFindHandle;
}

bool PakInterface::FindNextEntry(PakFindHandle handle, PakFindData* data)
{
    if (handle == kPakInvalidFindHandle)
        return false;
    // Once the real listing has started, archive entries are not visited again.
    if (handle->mRealStarted)
        return RealStep(handle, data, false);
    if (ArchiveStep(handle, data))
        return true;
    return RealStep(handle, data, true);
}

bool PakInterface::CloseFind(PakFindHandle handle)
{
    delete handle;
    return true;
}

// ---- The process-wide instance and the C-style functions ---------------------------------------

PakInterfaceBase* GetPakInterface()
{
    // Every character read asks for the instance: the published one is returned at once.
    if (PakInterfaceBase* published = gPublished.load(std::memory_order_acquire))
        return published;
    // Its constructor publishes it when nothing is published yet; a function-local static is made
    // once, even when first calls come from several threads.
    static PakInterface* const sInstance = new PakInterface(); // never deleted
    PakInterfaceBase* published = gPublished.load();
    // When nothing is published, for instance after another published instance was destroyed, the
    // never-deleted instance takes its place.
    if (published == nullptr) {
        PakInterfaceBase* expected = nullptr;
        gPublished.compare_exchange_strong(expected, sInstance);
        published = gPublished.load();
    }
    return published;
}

namespace {
// The instance exists from static initialisation on, before any application object.
[[maybe_unused]] PakInterfaceBase* const sEarlyInstance = GetPakInterface();

// A null file gives a null stream.
std::FILE* Stream(PakFile* f) { return f ? f->mStream : nullptr; }
} // namespace

PakFile* PakOpen(const std::string& name, const char* mode)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->OpenFile(name, mode);
    // Used only when no instance is published; the mode goes to fopen as given.
    std::FILE* stream = std::fopen(platform::fs::resolve(name).c_str(), mode);
    if (stream == nullptr)
        return nullptr;
    auto* file = new PakFile();
    file->mStream = stream;
    return file;
}

int PakClose(PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->CloseFile(file);
    int r = std::fclose(Stream(file));
    delete file;
    return r;
}

int PakSeek(PakFile* file, std::int32_t offset, int origin)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->SeekFile(file, offset, origin);
    return std::fseek(Stream(file), offset, origin);
}

int PakTell(PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->TellFile(file);
    return static_cast<int>(std::ftell(Stream(file)));
}

int PakRead(void* buffer, int elementSize, int count, PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->ReadFromFile(buffer, elementSize, count, file);
    if (elementSize <= 0 || count <= 0)
        return 0;
    return static_cast<int>(
        std::fread(buffer, static_cast<std::size_t>(elementSize), static_cast<std::size_t>(count), Stream(file)));
}

int PakGetChar(PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->GetFileChar(file);
    return std::fgetc(Stream(file));
}

int PakGetWideChar(PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->GetFileWideChar(file);
    // The same two-byte, low-first read, without skipping carriage returns.
    int lo = std::fgetc(Stream(file));
    int hi = lo == EOF ? EOF : std::fgetc(Stream(file));
    return hi == EOF ? 0xFFFF : (lo | (hi << 8));
}

int PakUngetChar(int c, PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->UngetFileChar(c, file);
    return std::ungetc(c, Stream(file));
}

char* PakGetLine(char* buffer, int length, PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->GetFileLine(buffer, length, file);
    // fgets keeps carriage returns; only the instance's line read drops them.
    return std::fgets(buffer, length, Stream(file));
}

int PakIsAtEnd(PakFile* file)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->IsFileAtEnd(file);
    return std::feof(Stream(file));
}

PakFindHandle PakFindFirst(const std::string& pattern, PakFindData* data)
{
    PakInterfaceBase* pak = GetPakInterface();
    return pak ? pak->FindFirstEntry(pattern, data) : kPakInvalidFindHandle;
}

bool PakFindNext(PakFindHandle handle, PakFindData* data)
{
    PakInterfaceBase* pak = GetPakInterface();
    return pak ? pak->FindNextEntry(handle, data) : false;
}

bool PakFindClose(PakFindHandle handle)
{
    PakInterfaceBase* pak = GetPakInterface();
    return pak ? pak->CloseFind(handle) : true;
}

} // namespace Wren
