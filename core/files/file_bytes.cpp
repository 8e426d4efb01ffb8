// Whole-file reads and atomic file replacement over POSIX calls.
// No Qt; knows no file format.
#include "core/files/file_bytes.h"

#include "core/files/data_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace {

// The first `maxSize` bytes, or the whole file when `whole` (kTooLarge past
// maxSize).
FileBytes ReadRegularFile(const std::string& path, std::size_t maxSize, bool whole)
{
    FileBytes result;
    // O_NONBLOCK: a FIFO or a device named as an input file is refused at
    // once instead of blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.status = FileReadStatus::kCannotOpen;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = FileReadStatus::kCannotOpen;
        return result;
    }
    if (whole && static_cast<std::uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        result.status = FileReadStatus::kTooLarge;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(info.st_size, maxSize)));
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t got = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done != result.bytes.size()) {
        result.bytes.clear();
        result.status = FileReadStatus::kReadFailed;
    }
    return result;
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path, std::size_t maxSize)
{
    return ReadRegularFile(path, maxSize, true);
}

FileBytes ReadFileHead(const std::string& path, std::size_t count)
{
    return ReadRegularFile(path, count, false);
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::size_t failAfter)
{
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // Held while it lives, so that a folder's recovery leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Keep the permissions of the file being replaced; a new file gets 0600.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    FileStream stream;
    stream.Attach(file, true, temp);
    if (failAfter != static_cast<std::size_t>(-1)) {
        stream.FailWritesAfter(failAfter);
    }
    bool ok = stream.WriteBytes(bytes.data(), bytes.size()) && stream.Sync();
    ok = stream.Close() && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
        // Make the rename itself durable.
        const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

}  // namespace quillon
