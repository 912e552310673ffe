/*
 * Path text helpers that treat backslash and slash alike as separators, plus thin calls into the
 * platform file system. ResolvePath joins a relative path onto a base and consumes only the
 * leading "." and ".." segments against the base's folders. The split and trim helpers work on the
 * last or final separator without touching the disk.
 */
#include "framework/app/paths.h"

#include "platform/fs.h"

namespace Wren {

namespace {

constexpr auto& IsPathSeparator = platform::fs::is_separator;

// Index of the last separator ("\" or "/"), or npos.
std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

} // namespace

// ---- Path text -----------------------------------------------------------------------

std::string ResolvePath(const std::string& relative, const std::string& base)
{
    // A drive letter makes the relative path absolute, so it is returned unchanged.
    if (relative.size() >= 2 && relative[1] == ':')
        return relative;

    // Backslash wins when either input holds one, and the result is rewritten to that one
    // separator.
    const char sep = (relative.find('\\') != std::string::npos || base.find('\\') != std::string::npos) ? '\\' : '/';
    std::string rest = relative;
    std::string drive;
    std::string dir = base;
    if (dir.size() >= 2 && dir[1] == ':') {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    if (!dir.empty() && !IsPathSeparator(dir.back()))
        dir.push_back(sep);

    // The loop stops at the first ordinary segment, so a ".." after it stays in the text; e.g.
    // "..\data\x.png" on "C:\game\bin" gives "C:\game\data\x.png".
    while (!dir.empty()) {
        const std::size_t p = rest.find_first_of("\\/");
        if (p == std::string::npos)
            break;
        const std::string segment = rest.substr(0, p);
        rest.erase(0, p + 1);
        if (segment.empty()) {
            // A leading separator keeps the drive but drops the base's folders.
            dir.assign(1, sep); // back to the root
            break;
        }
        if (segment == "..") {
            // `dir` ends in a separator here; find its last component.
            const std::size_t end = dir.size() - 1;
            std::size_t start = end;
            while (start > 0 && !IsPathSeparator(dir[start - 1]))
                --start;
            // When the last component is itself "..", it cannot be removed, so another ".." is
            // added instead.
            if (dir.compare(start, end - start, "..") == 0 && end - start == 2) {
                dir += "..";
                dir.push_back(sep);
            } else {
                dir.erase(start);
            }
        } else if (segment == ".") {
            // nothing
        } else {
            dir += segment;
            dir.push_back(sep);
            break;
        }
    }

    std::string out = drive + dir + rest;
    const char other = sep == '\\' ? '/' : '\\';
    for (auto& c : out)
        if (c == other)
            c = sep;
    return out;
}

std::string GetPathDirectory(const std::string& path, bool keepSeparator)
{
    const std::size_t p = LastSeparator(path);
    if (p == std::string::npos)
        return std::string();
    // "a/b/c.txt" gives "a/b", or "a/b/" when keepSeparator is set; a name without a separator
    // gives empty text.
    return path.substr(0, keepSeparator ? p + 1 : p);
}

std::string GetPathFileName(const std::string& path, bool stripExtension)
{
    const std::size_t p = LastSeparator(path);
    std::string name = p == std::string::npos ? path : path.substr(p + 1);
    if (stripExtension) {
        // The dot is searched in the name only, so "archive.tar.gz" becomes "archive.tar" and
        // ".hidden" becomes empty.
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string RemoveTrailingSlash(const std::string& path)
{
    // Only one trailing separator is removed.
    if (!path.empty() && IsPathSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash)
{
    // An empty path stays empty rather than becoming a lone separator.
    if (path.empty() || IsPathSeparator(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

// ---- Folders and files ---------------------------------------------------------------

void CreateFolderPath(const std::string& path)
{
    // Each prefix before a separator is made in turn, skipping a leading one at position 0;
    // "a/b/c" makes "a", "a/b", then "a/b/c".
    for (std::size_t p = path.find_first_of("\\/"); p != std::string::npos; p = path.find_first_of("\\/", p + 1))
        if (p > 0)
            platform::fs::make_folder(path.substr(0, p));
    if (!path.empty())
        platform::fs::make_folder(path);
}

bool DeleteFolderTree(const std::string& path) { return platform::fs::remove_tree(path); }

// An empty path is false without asking the file system.
bool FileExists(const std::string& path) { return !path.empty() && platform::fs::exists(path); }

} // namespace Wren
