// Temporary files: the directory they are made in, the creation of a new
// private file (mkstemp, mode 0600), and the registry of temporary files
// that are kept under another name, deleted, or removed at exit.
// The directory is set by the settings code, not read here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The directory of new temporary files ([Path] TempFiles once the settings
// are read; the system's temporary directory until then).
void SetTempFilesDirectory(const std::string& directory);
std::string TempFilesDirectory();

struct CreatedTempFile {
    int fd = -1;       // open for reading and writing
    std::string path;  // directory/prefixXXXXXX
};

// Creates a new file with a unique name, readable and writable by its owner
// only. Nothing when the directory is not usable.
std::optional<CreatedTempFile> MakeTempFile(const std::string& directory, std::string_view prefix);

// One registered temporary file.
struct TempFile {
    std::FILE* file = nullptr;  // null while closed
    bool created = false;
    std::string path;  // empty until created
};

// The registry: most recent record first. Every record not kept or deleted
// is removed, with its file, when the registry ends (RemoveAllTempFiles).
class TempFileRegistry {
public:
    explicit TempFileRegistry(std::string directory = {});  // empty: TempFilesDirectory()
    ~TempFileRegistry();
    TempFileRegistry(const TempFileRegistry&) = delete;
    TempFileRegistry& operator=(const TempFileRegistry&) = delete;

    // A new record: no file, not created, empty path.
    TempFile* NewTempFile();
    // Reopens a created file for update, or creates it ("tfm" prefix, mode
    // 0600) and opens it for update. Null when that fails (the record stays).
    std::FILE* OpenTempFile(TempFile* record);
    void CloseTempFile(TempFile* record);
    // 0 when never created; else the file's length, measured without
    // changing whether it is open or where its position is. -1 when the
    // file cannot be measured.
    std::int64_t TempFileSize(TempFile* record);
    // Closes the file and moves it to `path` (renamed, or copied and
    // removed); the record is freed. False when the move failed: the record
    // then stays registered, so its file is still removed at exit.
    bool KeepTempFileAs(TempFile* record, const std::string& path);
    // Removes the file when it was created and frees the record.
    void DeleteTempFile(TempFile* record);
    // Closes and removes every file and frees every record.
    void RemoveAllTempFiles();

    std::size_t size() const { return records_.size(); }
    const std::string& directory() const { return directory_; }

private:
    std::list<std::unique_ptr<TempFile>>::iterator Find(TempFile* record);

    std::string directory_;
    std::list<std::unique_ptr<TempFile>> records_;
};

// The program's registry (its files are removed when the program ends).
TempFileRegistry& ProgramTempFiles();

}  // namespace quillon
