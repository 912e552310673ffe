#pragma once
// The one file-access object of the framework. Every data file is read through it: names opened
// for reading are looked up in the added archives first ("main.pak") and otherwise read from the
// real file system, where "\" and "/" both separate folders and names are found whatever their
// case. All other modes go straight to the file system.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class MappedFile;
}

namespace Wren {

// One added archive file and its read-only view.
struct PakArchive {
    std::string mPath;
    std::unique_ptr<platform::MappedFile> mMapping;
    const std::uint8_t* mData = nullptr; // the view of the whole file (scrambled)
    std::uint32_t mSize = 0;

    PakArchive();
    ~PakArchive();
    PakArchive(const PakArchive&) = delete;
    PakArchive& operator=(const PakArchive&) = delete;
};

// One file inside an archive. start + size never exceed the archive's size.
struct PakEntry {
    PakArchive* mArchive = nullptr;
    std::string mName;           // as stored, in its stored case, with "\" separators
    std::uint64_t mFileTime = 0; // FILETIME: 100-ns units since 1 January 1601 UTC
    std::int32_t mStart = 0;     // offset of the first data byte within the archive file
    std::int32_t mSize = 0;
};

// The handle of one open file.
struct PakFile {
    PakEntry* mEntry = nullptr;   // null for a real file
    std::int32_t mPos = 0;        // read position within the entry
    std::FILE* mStream = nullptr; // the real file (null for an archive entry)
    bool mTextMode = false;       // real file opened for reading in text mode: carriage returns
                                  // are dropped by the character and line reads
};

// Attribute bits of a find record.
inline constexpr std::uint32_t kPakAttrFolder = 0x10;
inline constexpr std::uint32_t kPakAttrArchive = 0x20;

// What a directory search reports for one match (the fields of a Win32 find record that are used).
struct PakFindData {
    std::uint32_t mAttributes = 0;
    std::string mFileName; // the last name component
    std::uint32_t mFileSizeLow = 0;
    std::uint64_t mCreationTime = 0; // FILETIME values
    std::uint64_t mLastAccessTime = 0;
    std::uint64_t mLastWriteTime = 0;
};

struct PakSearch;
using PakFindHandle = PakSearch*;
inline constexpr PakFindHandle kPakInvalidFindHandle = nullptr;

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase();
    virtual bool AddArchive(const std::string& path);
    virtual PakFile* OpenFile(const std::string& name, const char* mode) = 0;
    virtual int CloseFile(PakFile* file) = 0;
    virtual int SeekFile(PakFile* file, std::int32_t offset, int origin) = 0;
    virtual std::int32_t TellFile(PakFile* file) = 0;
    virtual int ReadFromFile(void* buffer, int elementSize, int count, PakFile* file) = 0;
    virtual int GetFileChar(PakFile* file) = 0;
    virtual int GetFileWideChar(PakFile* file) = 0;
    virtual int UngetFileChar(int c, PakFile* file) = 0;
    virtual wchar_t* GetFileWideLine(wchar_t* buffer, int length, PakFile* file);
    virtual char* GetFileLine(char* buffer, int length, PakFile* file) = 0;
    virtual int IsFileAtEnd(PakFile* file) = 0;
    virtual PakFindHandle FindFirstEntry(const std::string& pattern, PakFindData* data) = 0;
    virtual bool FindNextEntry(PakFindHandle handle, PakFindData* data) = 0;
    virtual bool CloseFind(PakFindHandle handle) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Maps an archive and adds its entries (a later entry of the same name replaces an earlier one).
    // False, with nothing added, for a missing, unreadable, damaged or foreign file.
    bool AddArchiveFile(const std::string& path);

    // The lookup form of a name: separators as one "\", "." and ".." components applied, upper
    // case, a leading current folder dropped. False when the result is longer than kPakMaxName.
    static bool NormalizeName(std::string_view name, std::string& out);

    PakFile* OpenFile(const std::string& name, const char* mode) override;
    int CloseFile(PakFile* file) override;
    int SeekFile(PakFile* file, std::int32_t offset, int origin) override;
    std::int32_t TellFile(PakFile* file) override;
    int ReadFromFile(void* buffer, int elementSize, int count, PakFile* file) override;
    int GetFileChar(PakFile* file) override;
    int GetFileWideChar(PakFile* file) override;
    int UngetFileChar(int c, PakFile* file) override;
    char* GetFileLine(char* buffer, int length, PakFile* file) override;
    int IsFileAtEnd(PakFile* file) override;
    PakFindHandle FindFirstEntry(const std::string& pattern, PakFindData* data) override;
    bool FindNextEntry(PakFindHandle handle, PakFindData* data) override;
    bool CloseFind(PakFindHandle handle) override;

    // The entry a name finds in the archives, or null.
    const PakEntry* FindEntry(std::string_view name) const;
    // Every archive entry under its lookup key.
    const std::map<std::string, PakEntry>& GetEntries() const { return mEntries; }

private:
    bool ArchiveStep(PakSearch* search, PakFindData* data);
    bool RealStep(PakSearch* search, PakFindData* data, bool first);

    std::vector<std::unique_ptr<PakArchive>> mArchives;
    std::map<std::string, PakEntry> mEntries;
};

// The process-wide instance (created on first use, never deleted).
PakInterfaceBase* GetPakInterface();

// C-library-style file functions over the process-wide instance.
PakFile* PakOpen(const std::string& name, const char* mode);
int PakClose(PakFile* file);
int PakSeek(PakFile* file, std::int32_t offset, int origin);
int PakTell(PakFile* file);
int PakRead(void* buffer, int elementSize, int count, PakFile* file);
int PakGetChar(PakFile* file);
int PakGetWideChar(PakFile* file);
int PakUngetChar(int c, PakFile* file);
char* PakGetLine(char* buffer, int length, PakFile* file);
int PakIsAtEnd(PakFile* file);
PakFindHandle PakFindFirst(const std::string& pattern, PakFindData* data);
bool PakFindNext(PakFindHandle handle, PakFindData* data);
bool PakFindClose(PakFindHandle handle);

} // namespace Wren
