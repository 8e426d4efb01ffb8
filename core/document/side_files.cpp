// Lock files over flock, side file names and their assignment to the
// document's sides. No window.
#include "core/document/side_files.h"

#include "core/document/client_file.h"
#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"
#include "core/files/file_bytes.h"
#include "core/files/file_utils.h"
#include "core/model/form_model.h"
#include "core/text/string_object.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

std::string LockFileName(const FileSpec& spec)
{
    if (spec.name.empty()) {
        return {};
    }
    std::string base = spec.name;
    const auto period = base.rfind('.');
    if (period != std::string::npos) {
        base.resize(period);
    }
    return FullPathOf(FileSpec{spec.directory, base + ".LOK"});
}

ClientLock::ClientLock(ClientLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
    other.fd_ = -1;
}

ClientLock& ClientLock::operator=(ClientLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

bool ClientLock::Acquire(const FileSpec& spec)
{
    Release();
    error_ = 0;
    const std::string path = LockFileName(spec);
    if (path.empty()) {
        return true;
    }
    // A lock file that exists but that nobody holds is stale and is taken
    // over. After locking, the path must still name the file that was
    // locked (a holder that released it deleted it meanwhile).
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            fd_ = fd;
            path_ = path;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void ClientLock::Release()
{
    if (fd_ < 0) {
        return;
    }
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

int FolderWriteError(const std::string& directory)
{
    if (::access(directory.empty() ? "." : directory.c_str(), W_OK) == 0) {
        return 0;
    }
    const int error = errno;
    return (error == EACCES || error == EPERM || error == EROFS) ? error : 0;
}

bool ReadLinkedFileName(const FileSpec& spec, FileSpec& linked)
{
    linked = FileSpec{spec.directory, {}};
    const auto header = PeekClientFileHeader(FullPathOf(spec));
    if (!header) {
        return false;
    }
    linked.name = header->otherFile;
    return header->side == 1;
}

bool IsValidSideFileName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool HoldsControlCharacter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsSameFile(const FileSpec& a, const FileSpec& b)
{
    if (a.name.empty() || b.name.empty()) {
        return false;
    }
    const std::string pathA = FullPathOf(a);
    const std::string pathB = FullPathOf(b);
    struct stat infoA {};
    struct stat infoB {};
    if (::stat(pathA.c_str(), &infoA) == 0 && ::stat(pathB.c_str(), &infoB) == 0) {
        return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    }
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(pathA, error), error);
    const auto canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(pathB, error), error);
    return canonicalA == canonicalB;
}

bool SameFileName(std::string_view a, std::string_view b)
{
    return EqualsIgnoringCase(a, b);
}

int NextUntitledNumber(const std::vector<std::string>& taken, std::string_view word)
{
    std::vector<long> used;
    for (const std::string& name : taken) {
        if (name.size() > word.size() && SameFileName(std::string_view(name).substr(0, word.size()), word)) {
            used.push_back(std::strtol(name.c_str() + word.size(), nullptr, 10));
        }
    }
    for (int n = 1;; ++n) {
        bool free = true;
        for (long u : used) {
            free = free && u != n;
        }
        if (free) {
            return n;
        }
    }
}

namespace {

void RestoreOldName(int side, const std::string& oldName, ReturnDocument& document)
{
    document.clientFile(side).name = oldName;
    std::string bare = oldName;
    const auto period = bare.find('.');
    if (period != std::string::npos) {
        bare.resize(period);
    }
    ProgramEngineHooks().storeClientFileNames(document.position(), side, bare);
}

// Whether the two specs name one client file: the same file on the disk,
// or two names in one folder that differ only in the case of their letters
// (a folder of this system tells GAGNONP.95 from gagnonp.95; the program
// does not, so that a couple's files never come apart by a letter's case).
bool NamesOneFile(const FileSpec& a, const FileSpec& b)
{
    if (a.name.empty() || b.name.empty()) {
        return false;
    }
    return IsSameFile(a, b) || (a.directory == b.directory && SameFileName(a.name, b.name));
}

// The name under which the folder already holds the file, its letters
// compared without regard to case; the name itself when there is none.
std::string NameInFolder(const std::string& directory, const std::string& fileName)
{
    if (FileExists(FullPathOf(FileSpec{directory, fileName}))) {
        return fileName;
    }
    std::error_code error;
    std::filesystem::directory_iterator each(directory.empty() ? std::string(".") : directory, error);
    for (; !error && each != std::filesystem::directory_iterator(); each.increment(error)) {
        std::string found = each->path().filename().string();
        if (SameFileName(found, fileName) && each->is_regular_file(error)) {
            return found;
        }
    }
    return fileName;
}

// Asks question 61 or 62 (keep the new name, overwriting the file at the next save).
bool ConfirmOverwrite(int number, int side, const std::string& name, ReturnDocument& document)
{
    const std::string sideText = document.host().SideText(side);
    return document.host().AskQuestion(number, {name, sideText, sideText, name}, false) == Answer::kYes;
}

}  // namespace

AssignResult AssignSideFile(int side, const std::string& name, ReturnDocument& document)
{
    side = side == 1 ? 1 : 0;
    DocumentHost& host = document.host();
    const std::string oldName = document.clientFile(side).name;
    if (!IsValidSideFileName(name)) {
        host.ShowMessage(60, {name});
        RestoreOldName(side, oldName, document);
        return AssignResult::kRestored;
    }
    const std::string directory = document.clientFile(side).directory;
    // A file the folder holds under the name in other letter cases is that
    // file: its name is taken as the folder spells it.
    const std::string fileName = NameInFolder(directory, name + kClientFileExtension);
    // The side's own name entered again changes nothing (its lock and its
    // file are its own); the fields show the name as the file has it.
    const FileSpec wanted{directory, fileName};
    if (fileName == oldName || NamesOneFile(wanted, document.clientFile(side))) {
        if (fileName != oldName || name + kClientFileExtension != oldName) {
            RestoreOldName(side, oldName, document);
        }
        return AssignResult::kAssigned;
    }
    bool inUse = NamesOneFile(wanted, document.clientFile(1 - side));
    for (ReturnDocument* other : host.OpenDocuments()) {
        if (other != &document) {
            inUse = inUse || NamesOneFile(wanted, other->clientFile(0)) || NamesOneFile(wanted, other->clientFile(1));
        }
    }
    if (inUse) {
        host.ShowMessage(35, {fileName});
        RestoreOldName(side, oldName, document);
        return AssignResult::kRestored;
    }
    // A side whose return is already kept in a file would be saved into
    // another one, the old file staying as it was: asked first (question
    // 110). A name whose file exists asks its own question below.
    const FileSpec oldSpec{directory, oldName};
    const bool oldFileKept = (side == 0 || document.HasSpouse()) && !oldName.empty() &&
                             FileExists(FullPathOf(oldSpec)) && !FileExists(FullPathOf(wanted));
    if (oldFileKept &&
        host.AskQuestion(110, {host.SideText(side), oldName, fileName, oldName}, false) != Answer::kYes) {
        RestoreOldName(side, oldName, document);
        return AssignResult::kRestored;
    }
    // With network locking the new name is locked before the side takes it,
    // so that no other document can open the same file meanwhile.
    ClientLock newLock;
    if (document.settings().networkLocking &&
        !newLock.Acquire(FileSpec{document.clientFile(side).directory, fileName})) {
        host.ShowMessage(50, {fileName});
        RestoreOldName(side, oldName, document);
        return AssignResult::kRestored;
    }
    document.clientFile(side).name = fileName;
    const bool exists = FileExists(FullPathOf(document.clientFile(side)));
    const bool hasSpouse = document.HasSpouse();
    bool createSpouse = side == 1 && !hasSpouse && !exists;
    if (exists) {
        if (side == 0) {
            if (!ConfirmOverwrite(61, 0, fileName, document)) {
                RestoreOldName(side, oldName, document);
                return AssignResult::kRestored;
            }
        } else if (hasSpouse) {
            if (!ConfirmOverwrite(62, 1, fileName, document)) {
                RestoreOldName(side, oldName, document);
                return AssignResult::kRestored;
            }
        } else if (host.AskQuestion(63, {fileName, host.SideText(1)}, false) == Answer::kYes) {
            if (!document.LoadSpouseFile()) {
                RestoreOldName(side, oldName, document);
                return AssignResult::kRestored;
            }
        } else if (ConfirmOverwrite(61, 1, fileName, document)) {
            createSpouse = true;
        } else {
            RestoreOldName(side, oldName, document);
            return AssignResult::kRestored;
        }
    }
    if (createSpouse && !document.CreateSpouseReturn()) {
        RestoreOldName(side, oldName, document);
        return AssignResult::kRestored;
    }
    if (newLock.IsHeld()) {
        document.AdoptLock(side, std::move(newLock));
    }
    ProgramEngineHooks().storeClientFileNames(document.position(), side,
                                              fileName.substr(0, fileName.size() - std::strlen(kClientFileExtension)));
    host.FormsManagerEvent(410);
    return AssignResult::kAssigned;
}

}  // namespace quillon
