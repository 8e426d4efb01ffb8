// Temporary files: private creation with mkstemp and the registry that
// removes whatever is left at exit.
#include "core/files/temp_files.h"

#include "core/files/file_utils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillon {

namespace {

// Creates private temporary files and keeps those registered in a list until they are kept or
// deleted. A record starts without a file, gets one at its first open, and can then be closed and
// reopened by its path. The list owns the records, so a pointer handed out is dead once its record
// is erased.
std::string& TempDirectorySetting()
{
    static std::string directory;
    return directory;
}

std::string SystemTempDirectory()
{
    std::error_code error;
    const auto path = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : path.string();
}

}  // namespace

void SetTempFilesDirectory(const std::string& directory)
{
    TempDirectorySetting() = NormalizeSeparators(directory);
}

std::string TempFilesDirectory()
{
    const std::string& set = TempDirectorySetting();
    return set.empty() ? SystemTempDirectory() : set;
}

std::optional<CreatedTempFile> MakeTempFile(const std::string& directory, std::string_view prefix)
{
    // mkstemp replaces the six X's, which must end the name: the prefix "tfm" gives the pattern
    // "tfmXXXXXX".
    FileSpec spec{directory.empty() ? std::string(".") : directory, std::string(prefix) + "XXXXXX"};
    std::string pattern = FullPathOf(spec);
    // mkstemp writes the final name into its argument, hence a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp makes the file with mode 0600 and O_EXCL; fchmod keeps it so
    // whatever the umask.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return std::nullopt;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    return CreatedTempFile{fd, std::string(name.data())};
}

// ---------------------------------------------------------------------------
// Registry

TempFileRegistry::TempFileRegistry(std::string directory) : directory_(std::move(directory)) {}

TempFileRegistry::~TempFileRegistry()
{
    RemoveAllTempFiles();
}

std::list<std::unique_ptr<TempFile>>::iterator TempFileRegistry::Find(TempFile* record)
{
    return std::find_if(records_.begin(), records_.end(),
                        [record](const std::unique_ptr<TempFile>& r) { return r.get() == record; });
}

TempFile* TempFileRegistry::NewTempFile()
{
    records_.push_front(std::make_unique<TempFile>());
    return records_.front().get();
}

std::FILE* TempFileRegistry::OpenTempFile(TempFile* record)
{
    // Find only compares addresses, so an unregistered pointer is turned away before anything is
    // read through it.
    if (!record || Find(record) == records_.end()) return nullptr;
    if (record->file) return record->file;
    if (record->created) {
        // "r+b" keeps what was written before the file was closed; "w+b" here would empty it.
        record->file = std::fopen(record->path.c_str(), "r+b");
        return record->file;
    }
    auto made = MakeTempFile(directory_.empty() ? TempFilesDirectory() : directory_, "tfm");
    if (!made) return nullptr;
    // Set before fdopen can fail: the file already exists on disk, so it must be removed later,
    // and another open must take the reopening branch.
    record->created = true;
    record->path = made->path;
    record->file = fdopen(made->fd, "w+b");
    // A successful fdopen hands the descriptor over to the FILE; after a failure it is still ours
    // to close.
    if (!record->file) ::close(made->fd);
    return record->file;
}

void TempFileRegistry::CloseTempFile(TempFile* record)
{
    if (record && record->file) {
        std::fclose(record->file);
        record->file = nullptr;
    }
}

std::int64_t TempFileRegistry::TempFileSize(TempFile* record)
{
    if (!record || !record->created) return 0;
    if (record->file) return GetFileLength(record->file);
    return GetFileSizeByName(record->path);
}

bool TempFileRegistry::KeepTempFileAs(TempFile* record, const std::string& path)
{
    auto it = Find(record);
    if (it == records_.end()) return false;
    // Closing first writes buffered data out before the file is moved. When the move fails the
    // record stays closed, and OpenTempFile can reopen it.
    CloseTempFile(record);
    if (!record->created || !MoveOrCopyFile(record->path, path)) return false;
    records_.erase(it);
    return true;
}

void TempFileRegistry::DeleteTempFile(TempFile* record)
{
    auto it = Find(record);
    if (it == records_.end()) return;
    CloseTempFile(record);
    if (record->created) std::remove(record->path.c_str());
    records_.erase(it);
}

void TempFileRegistry::RemoveAllTempFiles()
{
    for (auto& record : records_) {
        CloseTempFile(record.get());
        if (record->created) std::remove(record->path.c_str());
    }
    records_.clear();
}

TempFileRegistry& ProgramTempFiles()
{
    // Built without a directory, so each new file goes where TempFilesDirectory points at that
    // moment.
    static TempFileRegistry registry;
    return registry;
}

}  // namespace quillon
