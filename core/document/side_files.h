// The files of a document's two sides: client-file specs, the lock files
// that keep a client file to one document while it is open (an exclusive
// flock on NAME.LOK; an unlocked lock file left by a program that ended is
// taken over), "Untitled" numbering, side titles and the assignment of a
// file name to a side.
#pragma once

#include "core/files/file_utils.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class ReturnDocument;

// The lock-file path: the client file's path with its file name cut at the
// last period of the file name, then ".LOK" (so two client files never
// share a lock). Empty when the file has no name.
// A lock file is empty; it is held by an exclusive flock while its document
// has the client file open, and deleted when released.
std::string LockFileName(const FileSpec& spec);

// An exclusive lock on a lock file, held while the object holds it.
class ClientLock {
public:
    ClientLock() = default;
    ~ClientLock() { Release(); }
    ClientLock(const ClientLock&) = delete;
    ClientLock& operator=(const ClientLock&) = delete;
    ClientLock(ClientLock&& other) noexcept;
    ClientLock& operator=(ClientLock&& other) noexcept;

    // Takes the lock of the named client file (any lock held before is
    // released first). True when taken or when no file is named; false
    // when another holder has it or the lock file cannot be made.
    bool Acquire(const FileSpec& spec);
    // Closes and deletes the lock file; nothing when none is held.
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // After a failed Acquire: the error that kept the lock file from being
    // made or opened; 0 when another holder has the lock.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

// The error that keeps this program from making files in `directory`, as
// access() reports it (EACCES, EPERM, EROFS); 0 when it can, or when the
// folder cannot be looked at for another reason.
int FolderWriteError(const std::string& directory);

// The client file's spec with the other side's file name of its header as
// `linked` (an empty name when the file cannot be read). True when the
// header says the file is the spouse's.
bool ReadLinkedFileName(const FileSpec& spec, FileSpec& linked);

// Letters A-Z and a-z, digits, "_" and "-", not empty (a name entered for a
// side, before ".95" is appended).
bool IsValidSideFileName(std::string_view name);

// True when a file name holds a byte below 32 or DEL (a tab, a line end):
// such a name is refused wherever a client file is named for a save.
bool HoldsControlCharacter(std::string_view name);

// Letters compared without regard to case.
bool SameFileName(std::string_view a, std::string_view b);

// True when two specs name one file as the file system sees it: the same
// file when both exist, else the same absolute path (letter case counts).
// False when either name is empty.
bool IsSameFile(const FileSpec& a, const FileSpec& b);

// The lowest n from 1 such that no name in `taken` is `word` followed by n
// (the word without regard to case, the number as a decimal integer).
int NextUntitledNumber(const std::vector<std::string>& taken, std::string_view word = "Untitled");

// Result of AssignSideFile.
enum class AssignResult { kAssigned, kRestored };

// Gives a side the client-file name `name` (without ".95"), as entered on
// the dependants form: validity (warning 60), names in use (warning 35),
// existing files (questions 61 to 63), a new or loaded spouse return. On
// refusal the side keeps its old name and the file-name cells show it again.
AssignResult AssignSideFile(int side, const std::string& name, ReturnDocument& document);

}  // namespace quillon
