// Client files (".95"): the header record, the forms and links sections,
// the cell records with their byte scrambler, the return password (a salted
// Argon2id hash in the header's extension bytes, never in clear), the
// preparer profile "K5R.pro" and the header peek of the file dialogs. Pure
// encoding over memory buffers (layouts in client_file.cpp). No messages.
#pragma once

#include "core/base/expected.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr std::uint16_t kClientFileYear = 1995;
inline constexpr std::uint16_t kClientFileVersion = 105;  // written
inline constexpr std::uint16_t kOldestClientFileVersion = 103;
inline constexpr std::uint16_t kHighestClientFileForm = 433;  // forms above are never read from a file
inline constexpr std::size_t kMaxClientFileBytes = std::size_t{64} * 1024 * 1024;
inline constexpr std::uint16_t kPreparerProfileForm = forms::kTowdft;
inline constexpr const char* kClientFileExtension = ".95";

// The byte scrambler of stored cell values and of old passwords: a fixed
// permutation of the 256 byte values that keeps 0 and maps nothing else to 0.
std::uint8_t ScrambleByte(std::uint8_t byte);
std::uint8_t UnscrambleByte(std::uint8_t byte);

// The form number of a form code, as FindFormNumber gives it, from a table
// of the codes already looked up (per thread): a file names a few hundred
// forms, each then found by its code's bytes in one step.
std::uint16_t FormNumberOfCode(std::string_view code);

// The header record of a client file, in memory.
struct ReturnFileHeader {
    std::uint8_t reserved = 0;
    std::uint8_t warnAfterOpen = 0;  // 1: warning 69 after opening
    std::uint16_t year = kClientFileYear;
    std::uint16_t version = kClientFileVersion;
    std::string clientName;   // at most 40 characters
    std::string description;  // at most 40 characters
    std::uint32_t sin = 0;
    std::uint8_t side = 0;          // 0 taxpayer, 1 spouse
    std::string otherFile;          // the other side's client file name, empty when none
    std::string printFormatFile;    // the side's print-format file name
    std::string legacyPassword;     // a password of an older file, unscrambled (at most 8 characters)
    std::uint8_t clientStatus = 0;  // 0 WIP ... 6 Completed
    std::uint8_t t1Status = 0;      // 0 none, 1 Eligible, 2 In Batch, 3 Sent, 4 Accepted, 5 Rejected
    std::uint8_t tp1Status = 0;
    std::uint8_t sendTicked = 0;  // 1 when cell 1 of form 1 is ticked
    std::string idText;           // at most 13 characters; empty in version 103
    std::string passwordHash;     // Argon2id string; empty when the return has no password

    bool HasPassword() const { return !passwordHash.empty() || !legacyPassword.empty(); }
};

// True for year 1995 and a version from 103 to 105 (else message 28).
bool IsSupportedClientFile(const ReturnFileHeader& header);

// A link record of a client file: line `lineA` of copy A of this file's
// return is linked to copy B (on side `sideB`), or to line `lineB` under it.
struct ClientLinkRecord {
    std::uint16_t formA = 0;
    std::uint16_t copyA = 0;
    std::uint16_t lineA = 0;
    std::uint8_t sideB = 0;
    std::uint16_t formB = 0;
    std::uint16_t copyB = 0;
    std::uint16_t lineB = 0;  // 0: copy B's own node

    friend bool operator==(const ClientLinkRecord&, const ClientLinkRecord&) = default;
};

// What a client file holds that its form set cannot: entries of forms that
// the registry or the forms database does not know (or that are Quebec or
// shared forms), a second entry of a form code, and link records that name
// such forms. Kept byte for byte and written back at the next save, so that
// no data is lost without a word.
struct KeptClientRecords {
    std::vector<std::vector<std::uint8_t>> formEntries;  // whole entries: code, length, copies (version 105)
    std::vector<std::vector<std::uint8_t>> links;        // 23-byte link records

    bool empty() const { return formEntries.empty() && links.empty(); }
};

// Why a client file could not keep an entry into a form of `set`: 0 when it
// can (shared forms are kept in the preparer profile), else the number of
// the text of group 900 that says why: kNotKeptQuebecForm for a form of the
// Quebec return, kNotKeptForm for another form that no client file holds
// (no code, no cells, a number above kHighestClientFileForm). An entry
// there is refused rather than lost at the next save.
inline constexpr int kNotKeptQuebecForm = 81;
inline constexpr int kNotKeptForm = 82;
[[nodiscard]] int WhyClientFileCannotKeepForm(std::uint16_t form, const FormSet& set);

// Why a copy added to `form` would make a file the reader refuses: 0 when it
// would not (also for forms no client file writes), kCopyLimitReached when
// the form has limits::kCopiesPerFormMax copies already, kCellLimitReached
// when the copies of the written forms would make more than
// limits::kCellsPerClientFileMax cells. Both are messages of group 900 (the
// form's label and the limit are their arguments). EncodeClientFile refuses
// a set past either limit.
inline constexpr int kCopyLimitReached = 140;
inline constexpr int kCellLimitReached = 141;
[[nodiscard]] int WhyClientFileCannotTakeCopy(std::uint16_t form, const FormSet& set);

// One client file as read: its header, its form set and its link records.
struct ClientFileData {
    ReturnFileHeader header;
    std::unique_ptr<FormSet> set;
    std::vector<ClientLinkRecord> links;
    KeptClientRecords kept;
};

// Decodes the magic and the header. `sectionsOffset` receives the offset
// of the section count. Refused: a wrong magic, a header record shorter than
// its fields or running past the file. The year and version are not judged
// here (IsSupportedClientFile).
Expected<ReturnFileHeader> DecodeClientFileHeader(std::span<const std::uint8_t> bytes, const std::string& name,
                                                  std::size_t* sectionsOffset = nullptr);

// Decodes the sections into `set` (a fresh set built from the forms
// database) and returns the link records it takes. Form entries whose code
// is not in the registry, whose number is above 433, whose form is Quebec,
// shared or absent from the set, and a second entry of a code, go to `kept`
// whole (dropped when `kept` is null); so do link records of such forms.
// Cells stored with another type are read and dropped. Refused: any
// truncated or overlong section or entry (kept ones included), a section
// of another kind than forms and links, bytes after the last section, a cell number that the copy's form does not have or
// that a copy gives twice, a cell type above 3, a copy number 0, a copy number given twice in one form, a
// second forms section, more than limits::kCopiesPerFormMax copies in a
// form or copies of more than limits::kCellsPerClientFileMax cells in all.
Expected<std::vector<ClientLinkRecord>> DecodeClientFileSections(std::span<const std::uint8_t> bytes,
                                                                 const std::string& name, std::size_t offset,
                                                                 std::uint16_t version, FormSet& set,
                                                                 KeptClientRecords* kept = nullptr);

// The whole file of one side, version 105. The header's version, year and
// legacy password are ignored: the password field is written as zeros and
// the hash, when there is one, goes into the extension bytes. Only cells that
// are not empty in the strict sense (any flag bit counts) are written;
// shared forms and forms without a code are not. Returns an empty buffer and
// a reason in `refusal` when an amount does not fit the file's dollars, or
// when a form has more than limits::kCopiesPerFormMax copies or the written
// copies make more than limits::kCellsPerClientFileMax cells.
// The records in `kept` are written after the set's own.
std::vector<std::uint8_t> EncodeClientFile(const ReturnFileHeader& header, const FormSet& set,
                                           std::string* refusal = nullptr, const KeptClientRecords* kept = nullptr);

// Rebuilds links from the records: within one file's side, and across the
// two files of a couple. A record naming a copy that does not exist is
// skipped.
void LinkCopiesWithinSide(const ClientFileData& file);
void LinkCopiesAcrossSides(const ClientFileData& a, const ClientFileData& b);

// Inverts side B of every record (a file read as the spouse's).
void InvertLinkSides(std::vector<ClientLinkRecord>& links);

// The header of a client file for the open and save dialogs: empty unless
// the file has the magic, year 1995 and version 103 to 105. The SIN of a
// return with a password is given as 0.
std::optional<ReturnFileHeader> PeekClientFileHeader(const std::string& path);

// A file name taken from a header is used only when it is a bare name: not
// empty, no directory separator, not "." or "..", no control characters.
bool IsBareFileName(std::string_view name);

// ---------------------------------------------------------------------------
// Passwords

// The form a typed password is compared in: upper-case letters, at most 8
// characters.
std::string NormalizePassword(std::string_view typed);
// A salted Argon2id hash string of the normalized password; empty when
// hashing fails (out of memory).
std::string HashPassword(std::string_view typed);
// True when the typed password opens the return (a hash, or an old
// scrambled password).
bool CheckPassword(const ReturnFileHeader& header, std::string_view typed);
// The cost of new hashes (interactive limits by default; tests lower them).
void SetPasswordHashLimits(unsigned long long opsLimit, std::size_t memLimit);
void SetInteractivePasswordHashLimits();
void SetMinimalPasswordHashLimits();

// ---------------------------------------------------------------------------
// Preparer profile "K5R.pro"

inline constexpr const char* kPreparerProfileName = "K5R.pro";

// The profile file holding the non-empty cells of the copy.
std::vector<std::uint8_t> EncodePreparerProfile(const FormCopy& profile);
// Reads the cells into the copy. Refused: a wrong magic or a truncated file.
Expected<void> DecodePreparerProfile(std::span<const std::uint8_t> bytes, const std::string& name, FormCopy& profile);

}  // namespace quillon
