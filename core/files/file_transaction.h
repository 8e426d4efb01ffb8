// Replacing several files of one folder as one transaction: all of them or
// none, whatever instant a kill or a failure strikes. The new contents go to
// temporary files, a journal naming them all is committed by a rename, the
// temporary files are renamed over their targets and the journal is
// cleared; the next open of the folder finishes a committed journal and
// removes what an interrupted one left. A commit of one file needs no
// journal: its temporary file is renamed over the target. Knows no
// file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

// The steps of a commit, in order. The journal's rename is the commit point:
// a failure before it leaves every target as it was, a failure after it is
// finished on the spot or by the next recovery of the folder. A commit of
// one file has no journal steps; its rename (kReplace) is the commit point.
enum class CommitStep {
    kCreateTemp,    // per file: the temporary file beside the target
    kWriteTemp,     // per file: its new contents
    kSyncTemp,      // per file
    kWriteJournal,  // the journal under its temporary name
    kSyncJournal,
    kCommitJournal,  // the journal renamed to its own name (the commit point)
    kReplace,        // per file: the temporary file renamed over the target
    kSyncFolder,
    kClearJournal,
};

// Called before each step with the index of its file (0 for the steps of
// the whole commit). Returning false makes the step fail as a full disk
// would (tests inject failures and kills here).
using CommitProbe = std::function<bool(CommitStep step, std::size_t file)>;

struct CommitOptions {
    CommitProbe probe;
    // Files and the folder are synced to disk; tests that only kill
    // processes may turn this off (a kill loses nothing the kernel holds).
    bool syncToDisk = true;
};

struct PendingFile {
    std::string path;
    std::span<const std::uint8_t> bytes;
};

struct CommitResult {
    bool ok = true;
    std::string failedFile;  // the bare name of the file whose step failed
    std::string reason;      // what failed, in words
    // A failure after the commit point: the journal stays and the next
    // recovery of the folder gives every target its new contents.
    bool committed = false;

    explicit operator bool() const { return ok; }
};

// Replaces every file with its new bytes, or none of them. All paths must
// lie in one folder. On failure before the commit point every target keeps
// its old contents and no temporary file is left; on failure after it the
// result says `committed`.
CommitResult CommitFiles(std::span<const PendingFile> files, const CommitOptions& options = {});

// Finishes the committed journals of a folder and removes the leftovers of
// interrupted commits and saves (temporary files of names ending in
// `suffix`, e.g. ".95"). Files that a live commit holds are left alone.
// Returns how many leftovers were removed or finished.
int RecoverFolder(const std::string& directory, const std::string& suffix);

// Finishes (or removes, when it was never committed whole) the journal of
// the commit whose first target is `targetName` in `directory`, reading no
// other entry of the folder. A bare name only; anything else, a journal that
// is not there or one that a live commit holds, does nothing. Returns 1 when
// a journal was handled, else 0.
int RecoverCommitOf(const std::string& directory, const std::string& targetName);

// The name of a commit's journal: the first target's name and ".jnl".
std::string JournalNameFor(const std::string& targetName);

}  // namespace quillon
