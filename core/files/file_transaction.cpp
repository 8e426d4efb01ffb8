// Multi-file commits over POSIX calls: temporary files and the journal are
// held by an exclusive flock from before they are named until their commit
// ends, so a recovery run by another document or process leaves a live
// commit alone.
//
// Journal layout (text, one item a line):
//   "commit 1" or "commit 2"
//   TEMP-NAME TAB TARGET-NAME      one line per file, bare names in the folder
//   "end " 16 hexadecimal digits   FNV-1a 64 of every byte before this line
// In a "commit 2" journal each byte of a name below 32, DEL and "\" is
// written as "\x" and two hexadecimal digits, so that a name holding a tab
// or a line end is carried whole; "commit 1" (names as they are) is written
// when no name holds such a byte, as before.
// Knows no file format.
#include "core/files/file_transaction.h"

#include "core/files/file_bytes.h"
#include "core/text/byte_escapes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillon {
namespace {

constexpr std::string_view kJournalSuffix = ".jnl";
constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kTempRandomChars = 6;  // as CreateHeldTempFile names them
constexpr std::size_t kMaxJournalBytes = std::size_t{64} * 1024;

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& directory, const std::string& name)
{
    return directory == "/" ? "/" + name : directory + "/" + name;
}

std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

void SyncFolder(const std::string& directory)
{
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

struct JournalEntry {
    std::string temp;
    std::string target;
};

bool NeedsEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '\\';
}

bool NeedsEscapeAt(std::string_view name, std::size_t i)
{
    return NeedsEscape(static_cast<unsigned char>(name[i]));
}

std::string JournalText(const std::vector<JournalEntry>& entries)
{
    bool escaped = false;
    for (const JournalEntry& entry : entries) {
        for (const std::string* name : {&entry.temp, &entry.target}) {
            escaped = escaped || std::any_of(name->begin(), name->end(),
                                             [](char c) { return NeedsEscape(static_cast<unsigned char>(c)); });
        }
    }
    std::string text = escaped ? "commit 2\n" : "commit 1\n";
    for (const JournalEntry& entry : entries) {
        if (escaped) {
            text += EscapeBytes(entry.temp, NeedsEscapeAt) + "\t" + EscapeBytes(entry.target, NeedsEscapeAt) + "\n";
        } else {
            text += entry.temp + "\t" + entry.target + "\n";
        }
    }
    char end[32];
    std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(Fnv1a(text)));
    return text + end;
}

bool IsSafeName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The entries of a complete journal; nothing when it is damaged.
std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view text)
{
    const auto endLine = text.rfind("end ");
    const bool escaped = text.substr(0, 9) == "commit 2\n";
    if (endLine == std::string_view::npos || (text.substr(0, 9) != "commit 1\n" && !escaped) || text.back() != '\n') {
        return std::nullopt;
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "end %016llx\n",
                  static_cast<unsigned long long>(Fnv1a(text.substr(0, endLine))));
    if (text.substr(endLine) != expected) {
        return std::nullopt;
    }
    std::vector<JournalEntry> entries;
    std::string_view body = text.substr(9, endLine - 9);
    while (!body.empty()) {
        const auto lineEnd = body.find('\n');
        const std::string_view line = body.substr(0, lineEnd);
        const auto tab = line.find('\t');
        if (lineEnd == std::string_view::npos || tab == std::string_view::npos) {
            return std::nullopt;
        }
        JournalEntry entry{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
        if (escaped) {
            const auto temp = UnescapeBytes(entry.temp, true);
            const auto target = UnescapeBytes(entry.target, true);
            if (!temp || !target) {
                return std::nullopt;
            }
            entry = JournalEntry{*temp, *target};
        }
        if (!IsSafeName(entry.temp) || !IsSafeName(entry.target)) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
        body.remove_prefix(lineEnd + 1);
    }
    return entries;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Renames every temporary file that is still there over its target, then
// clears the journal. False when a rename failed (the journal then stays
// for the next recovery).
bool FinishJournal(const std::string& directory, const std::string& journalPath,
                   const std::vector<JournalEntry>& entries, bool syncToDisk)
{
    bool ok = true;
    for (const JournalEntry& entry : entries) {
        const std::string temp = InFolder(directory, entry.temp);
        if (IsRegularFile(temp) && std::rename(temp.c_str(), InFolder(directory, entry.target).c_str()) != 0) {
            ok = false;
        }
    }
    if (syncToDisk) {
        SyncFolder(directory);
    }
    if (ok) {
        ::unlink(journalPath.c_str());
        if (syncToDisk) {
            SyncFolder(directory);
        }
    }
    return ok;
}

// Locks a file of the folder for recovery; -1 when it is gone or a live
// commit holds it.
int LockForRecovery(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "<base><suffix>.tmpXXXXXX" or "<base><suffix>.jnl.tmpXXXXXX";
// `journalSuffix` is `suffix` followed by ".jnl".
bool IsLeftoverTemp(std::string_view name, std::string_view suffix, std::string_view journalSuffix)
{
    const std::size_t tail = kTempMark.size() + kTempRandomChars;
    if (name.size() <= tail || name.substr(name.size() - tail, kTempMark.size()) != kTempMark) {
        return false;
    }
    const std::string_view base = name.substr(0, name.size() - tail);
    return (EndsWith(base, suffix) && base.size() > suffix.size()) ||
           (EndsWith(base, journalSuffix) && base.size() > journalSuffix.size());
}

class CommitRun {
public:
    CommitRun(std::span<const PendingFile> files, const CommitOptions& options) : files_(files), options_(options) {}
    ~CommitRun()
    {
        for (HeldTempFile& temp : temps_) {
            if (temp.fd >= 0) {
                if (!committed_) {
                    ::unlink(temp.path.c_str());
                }
                ::close(temp.fd);
            }
        }
        if (journal_.fd >= 0) {
            if (!committed_) {
                ::unlink(journal_.path.c_str());
            }
            ::close(journal_.fd);
        }
    }
    CommitRun(const CommitRun&) = delete;
    CommitRun& operator=(const CommitRun&) = delete;

    CommitResult Run()
    {
        if (files_.empty()) {
            return {};
        }
        directory_ = DirectoryOf(files_[0].path);
        for (const PendingFile& file : files_) {
            if (DirectoryOf(file.path) != directory_ || !IsSafeName(NameOf(file.path))) {
                return Fail(file.path, "the files of one commit must lie in one folder");
            }
        }
        temps_.resize(files_.size());
        if (files_.size() == 1 && !JournalExists()) {
            return RunSingle();
        }
        std::vector<JournalEntry> entries;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (!WriteTemp(i)) {
                return FailErrno(files_[i].path);
            }
            entries.push_back({NameOf(temps_[i].path), NameOf(files_[i].path)});
        }
        const std::string journalPath = InFolder(directory_, JournalNameFor(NameOf(files_[0].path)));
        const std::string text = JournalText(entries);
        if (!Step(CommitStep::kWriteJournal, 0) || (journal_ = CreateHeldTempFile(journalPath)).fd < 0 ||
            !WriteAll(journal_.fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
            return FailErrno(files_[0].path);
        }
        if (!Step(CommitStep::kSyncJournal, 0) || (options_.syncToDisk && ::fsync(journal_.fd) != 0)) {
            return FailErrno(files_[0].path);
        }
        if (!Step(CommitStep::kCommitJournal, 0) || std::rename(journal_.path.c_str(), journalPath.c_str()) != 0) {
            return FailErrno(files_[0].path);
        }
        journal_.path = journalPath;
        committed_ = true;
        if (options_.syncToDisk) {
            SyncFolder(directory_);
        }
        // Committed: from here every target gets its new contents, now or,
        // should this fail, at the next recovery of the folder. A rename
        // that failed is tried once more, as that recovery would; the save
        // is done only when every rename happened.
        std::vector<bool> replaced(files_.size(), false);
        for (std::size_t i = 0; i < files_.size(); ++i) {
            replaced[i] =
                Step(CommitStep::kReplace, i) && std::rename(temps_[i].path.c_str(), files_[i].path.c_str()) == 0;
            if (!replaced[i]) {
                break;
            }
        }
        std::optional<std::size_t> failed;
        int error = 0;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (replaced[i]) {
                continue;
            }
            replaced[i] = std::rename(temps_[i].path.c_str(), files_[i].path.c_str()) == 0;
            if (!replaced[i] && !failed) {
                failed = i;
                error = errno;
            }
        }
        static_cast<void>(Step(CommitStep::kSyncFolder, 0));
        if (options_.syncToDisk) {
            SyncFolder(directory_);
        }
        if (failed) {
            // The journal stays for the next recovery of the folder.
            errno = error;
            CommitResult result = FailErrno(files_[*failed].path);
            // The next recovery completes the save while every temporary
            // file that was not renamed is still there.
            result.committed = true;
            for (std::size_t i = 0; i < files_.size(); ++i) {
                result.committed = result.committed && (replaced[i] || IsRegularFile(temps_[i].path));
            }
            return result;
        }
        static_cast<void>(Step(CommitStep::kClearJournal, 0));
        ::unlink(journalPath.c_str());
        if (options_.syncToDisk) {
            SyncFolder(directory_);
        }
        return {};
    }

private:
    // The new contents of file i in its temporary file, synced; false with
    // errno set when a step failed.
    bool WriteTemp(std::size_t i)
    {
        const PendingFile& file = files_[i];
        if (!Step(CommitStep::kCreateTemp, i) || (temps_[i] = CreateHeldTempFile(file.path)).fd < 0) {
            return false;
        }
        // Keep the permissions of the file being replaced; a new file gets 0600.
        struct stat old {};
        if (::stat(file.path.c_str(), &old) == 0) {
            ::fchmod(temps_[i].fd, old.st_mode & 07777);
        }
        if (!Step(CommitStep::kWriteTemp, i) || !WriteAll(temps_[i].fd, file.bytes.data(), file.bytes.size())) {
            return false;
        }
        return Step(CommitStep::kSyncTemp, i) && (!options_.syncToDisk || ::fsync(temps_[i].fd) == 0);
    }

    // A journal of the only target is still there (its recovery failed):
    // the commit goes through a journal of its own, which replaces it.
    bool JournalExists() const
    {
        struct stat info {};
        return ::lstat(InFolder(directory_, JournalNameFor(NameOf(files_[0].path))).c_str(), &info) == 0;
    }

    // One file needs no journal: the rename of its synced temporary file
    // over the target is the commit point, and a temporary file left by a
    // kill before it is removed by the next recovery of the folder.
    CommitResult RunSingle()
    {
        const PendingFile& file = files_[0];
        if (!WriteTemp(0)) {
            return FailErrno(file.path);
        }
        if (!Step(CommitStep::kReplace, 0) || std::rename(temps_[0].path.c_str(), file.path.c_str()) != 0) {
            return FailErrno(file.path);
        }
        committed_ = true;
        static_cast<void>(Step(CommitStep::kSyncFolder, 0));
        if (options_.syncToDisk) {
            SyncFolder(directory_);
        }
        return {};
    }

    bool Step(CommitStep step, std::size_t file)
    {
        if (!options_.probe || options_.probe(step, file)) {
            return true;
        }
        errno = ENOSPC;
        return false;
    }
    CommitResult Fail(const std::string& path, std::string reason)
    {
        return CommitResult{false, NameOf(path), std::move(reason)};
    }
    CommitResult FailErrno(const std::string& path) { return Fail(path, std::strerror(errno)); }

    std::span<const PendingFile> files_;
    const CommitOptions& options_;
    std::string directory_;
    std::vector<HeldTempFile> temps_;
    HeldTempFile journal_;
    bool committed_ = false;
};

}  // namespace

std::string JournalNameFor(const std::string& targetName)
{
    return targetName + std::string(kJournalSuffix);
}

CommitResult CommitFiles(std::span<const PendingFile> files, const CommitOptions& options)
{
    CommitRun run(files, options);
    return run.Run();
}

namespace {

// Finishes a committed journal of the folder, or removes one that was never
// committed whole (its files are then leftovers). False when the journal is
// not there or a live commit holds it.
bool RecoverJournal(const std::string& directory, const std::string& name)
{
    const std::string path = InFolder(directory, name);
    const int fd = LockForRecovery(path);
    if (fd < 0) {
        return false;
    }
    std::string text(kMaxJournalBytes + 1, '\0');
    ssize_t got = 0;
    std::size_t size = 0;
    while (size < text.size() && (got = ::read(fd, text.data() + size, text.size() - size)) > 0) {
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    const auto entries = size <= kMaxJournalBytes ? ParseJournal(text) : std::nullopt;
    if (entries) {
        FinishJournal(directory, path, *entries, true);
    } else {
        ::unlink(path.c_str());  // never committed whole: its files are leftovers
    }
    ::close(fd);
    return true;
}

}  // namespace

int RecoverFolder(const std::string& directory, const std::string& suffix)
{
    std::vector<std::string> journals;
    std::vector<std::string> temps;
    const std::string journalSuffix = suffix + std::string(kJournalSuffix);
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (EndsWith(name, journalSuffix) && name.size() > journalSuffix.size()) {
                journals.emplace_back(name);
            } else if (IsLeftoverTemp(name, suffix, journalSuffix)) {
                temps.emplace_back(name);
            }
        }
        ::closedir(dir);
    }
    int handled = 0;
    // Journals first: their temporary files are the new contents.
    for (const std::string& name : journals) {
        handled += RecoverJournal(directory, name) ? 1 : 0;
    }
    for (const std::string& name : temps) {
        const std::string path = InFolder(directory, name);
        const int fd = LockForRecovery(path);
        if (fd < 0) {
            continue;
        }
        handled += ::unlink(path.c_str()) == 0 ? 1 : 0;
        ::close(fd);
    }
    return handled;
}

int RecoverCommitOf(const std::string& directory, const std::string& targetName)
{
    if (!IsSafeName(targetName)) {
        return 0;
    }
    return RecoverJournal(directory, JournalNameFor(targetName)) ? 1 : 0;
}

}  // namespace quillon
