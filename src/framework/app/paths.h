// Path and folder helpers of the framework.
//
// Paths are narrow text. A separator is "\" or "/"; the last separator of a
// path is the later of its last "\" and its last "/". The text functions keep
// no state and touch no file; the folder functions go to the file system
// through the platform layer, where data paths resolve ("\" separators and
// names in any case).
#pragma once

#include <string>

namespace Wren {

// ---- Path text -----------------------------------------------------------------

// Resolves the leading "." and ".." segments of `relative` against `base`,
// then appends the rest of `relative` unchanged; a path with a drive ("C:...")
// comes back unchanged. All separators of the result are unified to "\" when
// either input holds one, else "/".
//   ResolvePath("../b/c.txt", "x/y") == "x/b/c.txt"
std::string ResolvePath(const std::string& relative, const std::string& base);

// The text before the last separator (with it when `keepSeparator`); empty
// when the path has no separator.
std::string GetPathDirectory(const std::string& path, bool keepSeparator = false);

// The text after the last separator (the whole path when there is none); with
// `stripExtension` the text up to the last "." after that separator.
std::string GetPathFileName(const std::string& path, bool stripExtension = false);

// Drops one final separator, if any.
std::string RemoveTrailingSlash(const std::string& path);

// Empty stays empty; a path ending in a separator is unchanged; otherwise "\"
// (backslash) or "/" is appended.
std::string AddTrailingSlash(const std::string& path, bool backslash);

// ---- Folders and files ---------------------------------------------------------

// Creates every folder along the path and the path itself; failures (existing
// folders included) are ignored.
void CreateFolderPath(const std::string& path);

// Deletes the folder with everything in it; true only when all was removed.
// An empty path, the root and a path that names no folder give false. Symbolic
// links inside are removed, never followed; a link given as the folder itself
// is refused.
bool DeleteFolderTree(const std::string& path);

// True when a file or a folder of that name exists (data paths resolve at the
// file layer: "\" separators and names in any case).
bool FileExists(const std::string& path);

} // namespace Wren
