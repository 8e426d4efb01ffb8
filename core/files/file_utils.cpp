// File utilities over the C library and POSIX calls: existence, length,
// moves, block copies and path joining. Knows no file format.
#include "core/files/file_utils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillon {

namespace {

// Opens, measures, moves and copies files as C streams, and builds paths as strings. Existence,
// size by name and the copying half of a move all go through OpenForReading, so they share its
// rule that only regular files count. A stream returned by either opener belongs to the caller,
// who closes it with fclose. The functions that change a directory string build the new value
// apart and assign it last, so a failure leaves the caller's string as it was.
constexpr std::size_t kCopyBlockBytes = 4096;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Looks for "/" only, so callers normalise first. The size test keeps the root: "a//" becomes "a",
// but "//" stops at "/".
void DropFinalSeparator(std::string& path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

}  // namespace

std::string NormalizeSeparators(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::FILE* OpenForReading(const std::string& path, bool noFollow)
{
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) return nullptr;
    struct stat info {};
    // Checked on the descriptor, not the path, so the file tested is the file read. O_NONBLOCK has
    // then done its work and is cleared.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

std::FILE* OpenForWriting(const std::string& path, unsigned how)
{
    const bool append = (how & write_open::kAppend) != 0;
    const bool noFollow = (how & write_open::kNoFollow) != 0;
    // No O_TRUNC here: the old bytes must survive until the checks below have passed.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (append) flags |= O_APPEND;
    if (how & write_open::kCreateNew) flags |= O_EXCL;
    if (noFollow) flags |= O_NOFOLLOW | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 ||
        (noFollow && (!S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0))) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Cut only once the file is known to be the one meant.
    if (!append && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    // fdopen with "wb" does not truncate, which is why ftruncate ran before it.
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (!file) ::close(fd);
    return file;
}

bool FileExists(const std::string& path)
{
    std::FILE* file = OpenForReading(path);
    if (!file) return false;
    std::fclose(file);
    return true;
}

std::int64_t GetFileLength(std::FILE* file)
{
    if (!file) return -1;
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(file);
    // Put back before the end is judged, so a failed ftello does not leave the stream moved.
    if (fseeko(file, here, SEEK_SET) != 0) return -1;
    return end < 0 ? -1 : static_cast<std::int64_t>(end);
}

std::int64_t GetFileSizeByName(const std::string& path)
{
    std::FILE* file = OpenForReading(path);
    if (!file) return -1;
    const std::int64_t length = GetFileLength(file);
    std::fclose(file);
    return length;
}

bool MoveOrCopyFile(const std::string& source, const std::string& target)
{
    // A rename cannot cross file systems; the copy below covers that case.
    if (std::rename(source.c_str(), target.c_str()) == 0) return true;
    // Opened before the target is cut, so an unreadable source leaves an existing target whole.
    std::FILE* in = OpenForReading(source);
    if (!in) return false;
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<char> block(kCopyBlockBytes);
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got > 0 && std::fwrite(block.data(), 1, got, out) != got) {
            ok = false;
            break;
        }
        // A short block means the end or an error. A file of 8192 bytes gives two full blocks and
        // then a read of 0.
        if (got < block.size()) {
            ok = !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    // Buffered bytes may be written only here, so a full disk can first show now.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::remove(target.c_str());
        return false;
    }
    std::remove(source.c_str());
    return true;
}

bool CopyFileBlock(std::FILE* target, std::FILE* source, std::int64_t n)
{
    if (!target || !source) return false;
    std::vector<char> block(kCopyBlockBytes);
    bool ok = true;
    std::int64_t left = n;
    // A negative n runs until the source ends; otherwise `left` counts down: 5000 bytes go as 4096
    // and then 904.
    while (n < 0 || left > 0) {
        std::size_t want = block.size();
        if (n >= 0 && left < static_cast<std::int64_t>(want)) want = static_cast<std::size_t>(left);
        const std::size_t got = std::fread(block.data(), 1, want, source);
        if (got > 0 && std::fwrite(block.data(), 1, got, target) != got) {
            ok = false;
            break;
        }
        left -= static_cast<std::int64_t>(got);
        if (got < want) {
            if (n >= 0 || std::ferror(source)) ok = false;
            break;
        }
    }
    // Flushed first because rewind clears the error indicator and reports nothing.
    if (std::fflush(target) != 0) ok = false;
    std::rewind(target);
    std::rewind(source);
    return ok;
}

bool AppendToDirectory(std::string& directory, std::string_view relativePath)
{
    std::string joined = NormalizeSeparators(directory);
    const std::string relative = NormalizeSeparators(relativePath);
    if (!joined.empty() && joined.back() != '/' && !relative.empty()) joined.push_back('/');
    joined += relative;
    DropFinalSeparator(joined);
    if (joined.empty()) return false;
    directory = std::move(joined);
    return true;
}

bool SetDirectoryFromPath(std::string& directory, std::string_view path)
{
    if (path.empty()) return false;
    if (IsSeparator(path.front())) {
        std::string absolute = NormalizeSeparators(path);
        DropFinalSeparator(absolute);
        directory = std::move(absolute);
        return true;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    if (!::getcwd(buffer.data(), buffer.size())) return false;
    std::string current(buffer.data());
    if (!AppendToDirectory(current, path)) return false;
    directory = std::move(current);
    return true;
}

std::string FullPathOf(const FileSpec& spec)
{
    std::string path = NormalizeSeparators(spec.directory);
    // An empty directory gives the bare name, not a name under the root.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path + spec.name;
}

}  // namespace quillon
