// Whole-file reading with a size limit and atomic replacement of a file:
// the bytes go to a temporary file in the same directory, which is synced
// and then renamed over the target, so a failure leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

enum class FileReadStatus { kOk, kCannotOpen, kTooLarge, kReadFailed };

struct FileBytes {
    FileReadStatus status = FileReadStatus::kOk;
    std::vector<std::uint8_t> bytes;
};

// The whole file; kTooLarge (nothing read) when it holds more than maxSize
// bytes, kCannotOpen for anything that is not a regular file (a FIFO or a
// device is refused without blocking).
FileBytes ReadFileBytes(const std::string& path, std::size_t maxSize);
// At most the first `count` bytes of a regular file (all of a shorter one).
FileBytes ReadFileHead(const std::string& path, std::size_t count);

// A new, empty temporary file beside `path`, named `path` followed by
// ".tmp" and six random letters and digits, mode 0600, and held by an
// exclusive flock from before a folder's recovery could take it: the file
// is made unnamed, locked, then linked under its name (where the file system
// makes no unnamed files, a named one is locked at once and kept only when
// no recovery took it first). fd -1, errno set, when none can be made.
struct HeldTempFile {
    int fd = -1;
    std::string path;
};
HeldTempFile CreateHeldTempFile(const std::string& path);

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it
// over `path`. False when any step fails; the temporary file is removed and
// `path` keeps its previous contents. `failAfter` makes every write past
// that many bytes fail (a full disk, for tests).
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::size_t failAfter = static_cast<std::size_t>(-1));

}  // namespace quillon
