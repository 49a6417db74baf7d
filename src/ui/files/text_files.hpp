#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A file or folder operation that failed; what() is the reason, short and in Japanese,
// for the user to read.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reason given for a name longer than the file system allows.
inline constexpr std::string_view nameTooLong = "名前が長すぎます";

// A board file is a few hundred bytes; anything beyond this is not read.
inline constexpr std::size_t maxTextFileBytes = std::size_t{1} << 20;

// The names of the folder's entries (all kinds, "." and ".." left out), in the reverse of
// the order in which the system enumerates them; names that are not valid UTF-8 are left
// out. A missing folder has no entries; any other failure throws FileError.
std::vector<std::string> listFolder(const std::string& folder);

// The text of a whole file: a leading UTF-8 byte-order mark skipped, CR LF read as LF.
// Throws FileError when the file cannot be read, is larger than maxTextFileBytes, is not
// a regular file or is not valid UTF-8.
std::string readTextFile(const std::string& path);

// Replaces the file at `path` (inside `folder`) whole with `text`, as a plain write would but
// atomically: through symbolic links to the file they lead to, and refused when that file is
// not a regular one or the system does not let it be opened for writing. The text goes to a
// hidden temporary file beside that file, which takes the old file's mode (and owner and
// group, where it may), is flushed to disk and renamed over it. Only where the folder takes
// no new file, or refuses the rename, is a writable file written in place. Creates `folder`
// itself (not its parents) when it is missing. On failure the old file stays as it was, no
// temporary file is left, and FileError is thrown.
void writeTextFile(const std::string& folder, const std::string& path, std::string_view text);

}  // namespace ui
