// File utilities: existence and length of files, moving a file with a copy
// as the fallback, copying blocks between open files, and joining
// directories and file names. Paths may use "\" or "/" as the separator;
// results use "/". No Qt.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillon {

// A regular file opened for reading ("rb"); null for anything else (a FIFO
// or a device is refused at once, without blocking) or when it cannot be
// opened.
std::FILE* OpenForReading(const std::string& path);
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
