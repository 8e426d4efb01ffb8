// Whole-file reads and atomic file replacement over POSIX calls.
// Knows no file format.
#include "core/files/file_bytes.h"

#include "core/files/data_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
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

constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kTempRandomChars = 6;
constexpr int kTempNameAttempts = 100;

std::string RandomTempName(const std::string& path)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = path + std::string(kTempMark);
    for (std::size_t i = 0; i < kTempRandomChars; ++i) {
        name += kChars[::arc4random_uniform(sizeof kChars - 1)];
    }
    return name;
}

void CloseKeepingErrno(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
}

// True when `path` still names the file open as `fd`.
bool NamesOpenFile(int fd, const std::string& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

HeldTempFile CreateHeldTempFile(const std::string& path)
{
    HeldTempFile temp;
    // Unnamed, nobody can reach the file: its lock is taken before it is
    // linked into the folder, so a recovery never finds it unlocked.
    const int unnamed = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        if (::flock(unnamed, LOCK_EX | LOCK_NB) != 0) {
            CloseKeepingErrno(unnamed);
            return temp;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
            std::string name = RandomTempName(path);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp.fd = unnamed;
                temp.path = std::move(name);
                return temp;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        CloseKeepingErrno(unnamed);
        if (errno != ENOENT) {  // ENOENT: no /proc to link through
            return temp;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return temp;
    }
    // A named file: a recovery may lock it before this does, and then
    // removes it; such a file is given up and another one made.
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string name = path + std::string(kTempMark) + std::string(kTempRandomChars, 'X');
        const int fd = ::mkstemp(name.data());
        if (fd < 0) {
            return temp;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {  // locks do not work here: nothing is safe
                ::unlink(name.c_str());
                CloseKeepingErrno(fd);
                return temp;
            }
            ::close(fd);  // the recovery that holds it removes it
            continue;
        }
        if (NamesOpenFile(fd, name)) {
            temp.fd = fd;
            temp.path = std::move(name);
            return temp;
        }
        ::close(fd);  // a recovery removed it before the lock was taken
    }
    errno = EBUSY;
    return temp;
}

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
    // Held while it lives, so that a folder's recovery leaves it alone.
    HeldTempFile held = CreateHeldTempFile(path);
    if (held.fd < 0) {
        return false;
    }
    const int fd = held.fd;
    const std::string temp = std::move(held.path);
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
