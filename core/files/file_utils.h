// File utilities: existence and length of files, moving a file with a copy
// as the fallback, copying blocks between open files, and joining
// directories and file names. Paths may use "\" or "/" as the separator;
// results use "/".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillon {

// A regular file opened for reading ("rb"); null for anything else (a FIFO
// or a device is refused at once, without blocking) or when it cannot be
// opened. With `noFollow` a symbolic link as the last part is refused.
std::FILE* OpenForReading(const std::string& path, bool noFollow = false);
// How OpenForWriting opens its file: from the start (the old bytes gone)
// or at the end; kCreateNew: the file must not exist yet; kNoFollow: a
// symbolic link as the last part of the path is refused, and so is anything
// that is not a regular file (a FIFO is refused without blocking).
namespace write_open {
inline constexpr unsigned kTruncate = 0;
inline constexpr unsigned kAppend = 1;
inline constexpr unsigned kCreateNew = 2;
inline constexpr unsigned kNoFollow = 4;
}  // namespace write_open
// A file that carries a client's data opened for writing ("wb", or "ab"
// with kAppend): a new file is created with mode 0600 whatever the umask;
// an existing one keeps its mode. Null with errno set when it cannot be
// opened or is refused.
std::FILE* OpenForWriting(const std::string& path, unsigned how = write_open::kTruncate);
// True when the path names a regular file that can be opened for reading.
bool FileExists(const std::string& path);
// The length of an open file; its position is kept. -1 when it cannot be measured.
std::int64_t GetFileLength(std::FILE* file);
// The length of a file, -1 when it cannot be opened.
std::int64_t GetFileSizeByName(const std::string& path);
// Renames source to target (replacing it); when renaming fails, copies the
// bytes into a new target and removes the source. False when either file
// cannot be opened or the copy could not be written completely; then the
// source is kept and no partial target is left.
bool MoveOrCopyFile(const std::string& source, const std::string& target);
// Copies n bytes (all that is left when n is -1) from the current position
// of source to the current position of target in 4096-byte blocks, then
// rewinds both files. False when a write failed or fewer than n bytes came.
bool CopyFileBlock(std::FILE* target, std::FILE* source, std::int64_t n);

// directory := directory, a separator and the relative path, a final
// separator removed. False (nothing changed) when the result would be empty.
bool AppendToDirectory(std::string& directory, std::string_view relativePath);
// An absolute path (starting with a separator) is taken as it is; another
// is appended to the current directory. False when the current directory
// cannot be read or the path is empty.
bool SetDirectoryFromPath(std::string& directory, std::string_view path);

// A directory and a file name, as the file dialogs give them.
struct FileSpec {
    std::string directory;
    std::string name;
};
// The directory, a separator unless it already ends with one, the name.
std::string FullPathOf(const FileSpec& spec);

// The path with every "\" turned into "/".
std::string NormalizeSeparators(std::string_view path);

}  // namespace quillon
