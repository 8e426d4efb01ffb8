// Client files and the preparer profile, encoded and decoded field by
// field, little-endian. No messages (callers map failures to them).

// Client file:
// | offset | size | type      | meaning                                            |
// |--------|------|-----------|----------------------------------------------------|
// | 0      | 6    | char[6]   | magic "VLNDOC"                                     |
// | 6      | 2    | u16       | header record length L, these 2 bytes included     |
// | 8      | L-2  | record    | header fields (below)                              |
// | 6+L    | 2    | u16       | section count (2 written)                          |
// | 8+L    |      | sections  | {u8 kind, u32 length incl. these 5 bytes, body}    |
// The sections, of kinds 0 and 1, end the file.
//
// Header fields (offsets from file offset 8):
// | 0   | 1   | u8       | reserved, 0                                          |
// | 1   | 1   | u8       | 1: warning after opening                             |
// | 2   | 2   | u16      | tax year, 1995                                       |
// | 4   | 2   | u16      | format version, 105 written, 103..105 read           |
// | 6   | 41  | char[41] | client name, NUL-terminated                          |
// | 47  | 41  | char[41] | description, NUL-terminated                          |
// | 88  | 4   | u32      | social insurance number                              |
// | 92  | 1   | u8       | side of this file: 0 taxpayer, 1 spouse              |
// | 93  | 128 | char[128]| other side's client file name                        |
// | 221 | 128 | char[128]| print-format file name                               |
// | 349 | 9   | char[9]  | old password, scrambled up to its NUL; written zero  |
// | 358 | 1   | u8       | client status 0..6                                   |
// | 359 | 1   | u8       | T1 electronic-filing status 0..5                     |
// | 360 | 1   | u8       | TP1 electronic-filing status 0..5                    |
// | 361 | 1   | u8       | 1 when the send box is ticked                        |
// | 362 | 14  | char[14] | identification text (absent in version 103)          |
// | 376 | 1   | u8       | extension kind: 1 password hash (only when present)  |
// | 377 | 1   | u8       | n, length of the hash string                         |
// | 378 | n   | char[n]  | Argon2id hash string (crypto_pwhash_str)             |
// A readable version's header with a field past its range, a password field
// without its NUL or a hash of another kind is damaged.
//
// Forms section (kind 0): entries {char[7] code, u32 length of the rest,
// copies {u16 copy, [v104+] u8 n + n chars parent code, {u16 cell, cell
// record}..., u16 0xFFFF}..., u16 0xFFFF}, then 7 zero bytes that end the
// section; the copies of an entry fill its length exactly; a form's cell
// numbers run from 0 to its cell count less 1.
// Cell record: u8 type; 1 text: u8 n, n OEM chars scrambled, u8 flags;
// 2 amount: s32 dollars + s8 cents, each byte scrambled, u8 flags;
// 3 long: s32 scrambled, u8 flags; 0 (no type): nothing more. A copy gives
// each cell once; the preparer profile reads any other type as type 0.
//
// Links section (kind 1): u16 count, count records of 23 bytes:
// | 0 | 7 | char[7] | code A | 7 | 2 | u16 | copy A | 9 | 2 | u16 | line A |
// | 11 | 1 | u8 | side B | 12 | 7 | char[7] | code B | 19 | 2 | u16 | copy B |
// | 21 | 2 | u16 | line B (0: copy B's own node) |
//
// Preparer profile: "VLNDOC", u8 0, cell entries {u16 cell, cell record}
// of form 217, u16 0xFFFF.
#include "core/document/client_file.h"

#include "core/base/limits.h"
#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/files/byte_buffer.h"
#include "core/files/file_bytes.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "core/text/charset.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace quillon {
namespace {

constexpr char kMagic[] = "VLNDOC";
constexpr std::size_t kMagicSize = 6;
constexpr std::size_t kHeaderFieldsV103 = 362;  // header fields without the identification text
constexpr std::uint8_t kExtensionPasswordHash = 1;
constexpr std::uint16_t kEndMark = 0xFFFF;
constexpr std::size_t kCodeSize = 7;
constexpr std::size_t kLinkRecordSize = 23;
constexpr std::uint8_t kSectionForms = 0;
constexpr std::uint8_t kSectionLinks = 1;

// The permutation keeps 0 and maps 1..255 onto 1..255 by an affine map
// modulo 255 (97 is prime to 255, so the map is one to one).
struct ScrambleTables {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

constexpr ScrambleTables MakeScrambleTables()
{
    ScrambleTables tables;
    for (int b = 1; b < 256; ++b) {
        const int mapped = ((b - 1) * 97 + 61) % 255 + 1;
        tables.forward[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(mapped);
        tables.inverse[static_cast<std::size_t>(mapped)] = static_cast<std::uint8_t>(b);
    }
    return tables;
}

constexpr ScrambleTables kScramble = MakeScrambleTables();

unsigned long long g_opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t g_memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

ReadError Corrupt(const std::string& name, const char* record, std::size_t offset, const char* field,
                  std::string detail)
{
    return MakeReadError(name, record, static_cast<std::int64_t>(offset), field, std::move(detail));
}

// ---------------------------------------------------------------------------
// Cell records

// One cell entry: its number, its type, its value and its flags (a cell of
// no type has neither value nor flags). The entry is made whole and added
// at once: a save writes thousands.
void WriteCellEntry(std::uint16_t number, const FormCell& cell, ByteWriter& out)
{
    std::array<std::uint8_t, 3 + 1 + limits::kStreamStringMax + 1> entry;
    std::size_t n = 0;
    const auto put = [&](std::uint8_t byte) { entry[n++] = byte; };
    const auto putScrambled32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            put(ScrambleByte(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF)));
        }
    };
    put(static_cast<std::uint8_t>(number & 0xFF));
    put(static_cast<std::uint8_t>(number >> 8));
    put(static_cast<std::uint8_t>(cell.type));
    switch (cell.type) {
        case CellType::kNone:
            out.Bytes({entry.data(), n});
            return;
        case CellType::kText: {
            const std::string_view text = cell.text.view();
            const std::size_t length = std::min(text.size(), limits::kStreamStringMax);
            put(static_cast<std::uint8_t>(length));
            for (std::size_t i = 0; i < length; ++i) {
                put(ScrambleByte(AnsiToOemByte(static_cast<std::uint8_t>(text[i]))));
            }
            break;
        }
        case CellType::kAmount: {
            const double whole = std::trunc(cell.amount);
            const double fraction = cell.amount - whole;
            const double cents = std::trunc((fraction + (cell.amount < 0 ? -0.005 : 0.005)) * 100.0);
            putScrambled32(static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)));
            put(ScrambleByte(static_cast<std::uint8_t>(static_cast<std::int8_t>(cents))));
            break;
        }
        case CellType::kLong:
            putScrambled32(static_cast<std::uint32_t>(cell.longValue));
            break;
    }
    put(cell.flags);
    out.Bytes({entry.data(), n});
}

bool ReadScrambledU32(ByteReader& in, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t byte = 0;
        if (!in.U8(byte)) {
            return false;
        }
        value |= static_cast<std::uint32_t>(UnscrambleByte(byte)) << (8 * i);
    }
    return true;
}

// Reads one cell record into `cell` when the stored type is the cell's own
// type; otherwise into a scratch cell that is dropped.
bool ReadCellRecord(ByteReader& in, FormCell* cell)
{
    std::uint8_t type = 0;
    if (!in.U8(type)) {
        return false;
    }
    FormCell scratch;
    FormCell& target = (cell != nullptr && static_cast<std::uint8_t>(cell->type) == type) ? *cell : scratch;
    // The stored value is always taken, whatever the cell's flags were.
    SetCellFlags(target, 0);
    switch (type) {
        case 1: {
            std::uint8_t length = 0;
            std::uint8_t stored[256];
            if (!in.U8(length) || !in.Bytes(length, stored)) {
                return false;
            }
            char* text = reinterpret_cast<char*>(stored);
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = static_cast<char>(UnscrambleByte(stored[i]));
            }
            OemToAnsiInPlace(text, length);
            StringSetText(target.text, std::string_view(text, length));
            break;
        }
        case 2: {
            std::uint32_t dollars = 0;
            std::uint8_t cents = 0;
            if (!ReadScrambledU32(in, dollars) || !in.U8(cents)) {
                return false;
            }
            const auto whole = static_cast<std::int32_t>(dollars);
            const auto part = static_cast<std::int8_t>(UnscrambleByte(cents));
            // The file's own entry: stored as it reads, whatever the catalogue
            // now types the cell (the value is kept, not used as an amount).
            if (IsOverridden(target) == 0)
                target.amount = RoundToCents(static_cast<double>(whole) + static_cast<double>(part) * 0.01);
            break;
        }
        case 3: {
            std::uint32_t value = 0;
            if (!ReadScrambledU32(in, value)) {
                return false;
            }
            target.longValue = static_cast<std::int32_t>(value);
            break;
        }
        default:
            return true;  // no value and no flags
    }
    std::uint8_t flags = 0;
    if (!in.U8(flags)) {
        return false;
    }
    SetCellFlags(target, flags);
    return true;
}

// Cell entries {u16 index, record} up to 0xFFFF into a copy (null: dropped).
// In a client file what no writer puts there is damage, so the entry's
// bytes are not the records they seem: a cell number that the copy does not
// have, a cell given twice in one copy, a cell type other than 0 to 3. The
// preparer profile drops such a cell (`strict` false).
Expected<void> ReadCellEntries(ByteReader& in, FormCopy* copy, std::size_t base, const std::string& name,
                               bool strict = true)
{
    // The cells given so far: a copy of a database form has at most
    // kMaxCellsPerForm cells, which the bits on the stack hold.
    const std::size_t watched = copy != nullptr && strict ? copy->cellCount() : 0;
    std::bitset<limits::kMaxCellsPerForm> seenFew;
    std::vector<bool> seenMany(watched > seenFew.size() ? watched : 0, false);
    const auto seen = [&](std::size_t index) {
        const bool given = seenMany.empty() ? seenFew[index] : static_cast<bool>(seenMany[index]);
        if (seenMany.empty())
            seenFew[index] = true;
        else
            seenMany[index] = true;
        return given;
    };
    for (;;) {
        const std::size_t at = in.offset();
        std::uint16_t index = 0;
        if (!in.U16(index)) {
            return Corrupt(name, "form copy", base + at, "cells", "truncated cell entries");
        }
        if (index == kEndMark) {
            return {};
        }
        if (strict) {
            ByteReader type = in;
            std::uint8_t kind = 0;
            if (type.U8(kind) && kind > static_cast<std::uint8_t>(CellType::kLong)) {
                return Corrupt(name, "form copy", base + at + 2, "cell type", std::to_string(kind));
            }
        }
        if (copy != nullptr && strict) {
            if (index >= copy->cellCount()) {
                return Corrupt(
                    name, "form copy", base + at, "cell number",
                    std::to_string(index) + " is not a cell of " + std::string(GetFormCode(copy->formNumber)));
            }
            if (seen(index)) {
                return Corrupt(name, "form copy", base + at, "cell number",
                               "cell " + std::to_string(index) + " given twice");
            }
        }
        FormCell* cell = (copy != nullptr && index < copy->cellCount()) ? &copy->cells[index] : nullptr;
        if (!ReadCellRecord(in, cell)) {
            return Corrupt(name, "form copy", base + in.offset(), "cells", "truncated cell entries");
        }
    }
}

// The refusal of a save: the first amount, by form, copy and cell, whose
// dollars a client file cannot hold.
std::string AmountTooLarge(std::uint16_t form, const FormCopy& copy, std::size_t cell)
{
    return std::string(GetFormCode(form)) + " copy " + std::to_string(copy.copyNumber) + " cell " +
           std::to_string(cell) + ": amount too large";
}

// The first amount of a copy that a client file cannot hold, as its cell
// number; none when every amount fits.
std::optional<std::size_t> FirstAmountTooLarge(const FormCopy& copy)
{
    for (std::size_t i = 0; i < copy.cells.size(); ++i) {
        const FormCell& cell = copy.cells[i];
        if (cell.type == CellType::kAmount && !FileCanKeepAmount(cell.amount)) return i;
    }
    return std::nullopt;
}

// The cells of a copy that are not empty, then the end mark. An amount the
// file cannot hold stops the writing: its cell number is returned. Every
// amount left out is 0, which the file holds.
std::optional<std::size_t> WriteCellEntries(const FormCopy& copy, ByteWriter& out)
{
    const FormCell* cells = copy.cells.data();
    const std::size_t count = copy.cells.size();
    for (std::size_t i = 0; i < count; ++i) {
        const FormCell& cell = cells[i];
        if (!IsCellEmpty(cell, 1)) {
            if (cell.type == CellType::kAmount && !FileCanKeepAmount(cell.amount)) return i;
            WriteCellEntry(static_cast<std::uint16_t>(i), cell, out);
        }
    }
    out.U16(kEndMark);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Forms section

}  // namespace

// The registry never changes, so a number once found stays right; a code
// the table has no room for is looked up in the registry each time.
std::uint16_t FormNumberOfCode(std::string_view code)
{
    if (code.empty() || code.size() > 7) return FindFormNumber(code);
    struct Known {
        std::uint64_t key = 0;  // the code's bytes and its length; 0 for none
        std::uint16_t number = 0;
    };
    constexpr std::size_t kPlaces = 1024;
    thread_local std::array<Known, kPlaces> known{};
    std::uint64_t key = code.size();
    for (std::size_t i = 0; i < code.size(); ++i)
        key |= std::uint64_t{static_cast<std::uint8_t>(code[i])} << (8 * (i + 1));
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 54);
    for (int probe = 0; probe < 8; ++probe, at = (at + 1) % kPlaces) {
        if (known[at].key == key) return known[at].number;
        if (known[at].key == 0) {
            known[at] = {key, FindFormNumber(code)};
            return known[at].number;
        }
    }
    return FindFormNumber(code);
}

namespace {

bool IsReadableForm(std::uint16_t number, const FormSet& set)
{
    if (number == kNoFormNumber || number > kHighestClientFileForm) {
        return false;
    }
    const FormSlot* slot = FormSlotOf(number, set);
    return slot != nullptr && slot->cellsPerCopy != 0 && slot->quebec == 0 && slot->shared == 0;
}

// One copy of a form entry: the reused or added copy, renumbered to the file's number.
Expected<void> ReadCopy(ByteReader& in, std::size_t base, std::uint16_t copyNumber, std::uint16_t version,
                        bool firstCopy, FormSlot& slot, std::vector<std::uint16_t>& seen, const std::string& name)
{
    const std::size_t at = in.offset();
    std::uint16_t parent = 0;
    if (version >= 104) {
        std::uint8_t length = 0;
        std::string code;
        if (!in.U8(length) || !in.Bytes(length, code)) {
            return Corrupt(name, "form copy", at, "parent code", "truncated");
        }
        if (!code.empty()) {
            const std::uint16_t number = FormNumberOfCode(code);
            parent = (number != kNoFormNumber && number <= limits::kMaxFormNumber) ? number : 0;
        }
    }
    for (std::uint16_t number : seen) {
        if (number == copyNumber) {
            return Corrupt(name, "form copy", at, "copy number", "copy " + std::to_string(copyNumber) + " given twice");
        }
    }
    seen.push_back(copyNumber);

    FormCopy* copy = nullptr;
    if (firstCopy && !slot.copies.empty()) {
        copy = slot.copies.front().get();
        if (copy->copyNumber != copyNumber) {
            RenumberCopy(copy->copyNumber, copyNumber, slot);
        }
    } else if (!IsSingleCopyForm(slot)) {
        const std::uint16_t added = AddSlotCopyWithParent(parent, slot);
        if (added != 0) {
            // The added number is the lowest free one, so it cannot collide
            // with numbers already read except the one being renumbered to.
            if (FindCopy(copyNumber, slot) != nullptr && added != copyNumber) {
                return Corrupt(name, "form copy", at, "copy number", "copy number in use");
            }
            RenumberCopy(added, copyNumber, slot);
            copy = FindCopy(copyNumber, slot);
        }
    }
    return ReadCellEntries(in, copy, base, name);
}

// A form entry whose copies end before the length it gives.
ReadError EntryEndsEarly(const std::string& name, std::size_t offset, std::size_t left)
{
    return Corrupt(name, "form entry", offset, "length", std::to_string(left) + " bytes past its copies");
}

// A form entry that the set cannot take, walked to check it and re-encoded
// as version 105 (a version 103 copy gains an empty parent code). Empty
// when the entry has no copies (nothing to keep).
Expected<std::vector<std::uint8_t>> KeepFormEntry(std::span<const std::uint8_t> code,
                                                  std::span<const std::uint8_t> bytes, std::size_t base,
                                                  std::uint16_t version, const std::string& name)
{
    ByteReader entry(bytes);
    ByteWriter out;
    out.Bytes(code);
    const std::size_t lengthAt = out.size();
    out.U32(0);
    for (;;) {
        std::uint16_t copyNumber = 0;
        if (!entry.U16(copyNumber)) {
            return Corrupt(name, "form entry", base + entry.offset(), "copy number", "truncated");
        }
        out.U16(copyNumber);
        if (copyNumber == kEndMark) {
            break;
        }
        std::uint8_t length = 0;
        std::string parent;
        if (version >= 104 && (!entry.U8(length) || !entry.Bytes(length, parent))) {
            return Corrupt(name, "form copy", base + entry.offset(), "parent code", "truncated");
        }
        out.U8(length);
        out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(parent.data()), parent.size()));
        const std::size_t from = entry.offset();
        if (auto cells = ReadCellEntries(entry, nullptr, base, name); !cells) {
            return cells.error();
        }
        out.Bytes(bytes.subspan(from, entry.offset() - from));
    }
    if (entry.remaining() != 0) {
        return EntryEndsEarly(name, base + entry.offset(), entry.remaining());
    }
    if (out.size() == lengthAt + 4 + 2) {
        return std::vector<std::uint8_t>{};
    }
    out.PatchU32(lengthAt, static_cast<std::uint32_t>(out.size() - lengthAt - 4));
    return out.Take();
}

Expected<void> ReadFormsSection(std::span<const std::uint8_t> body, std::size_t base, std::uint16_t version,
                                FormSet& set, const std::string& name, KeptClientRecords* kept)
{
    ByteReader in(body);
    std::vector<bool> entryRead(set.slotCount(), false);
    std::size_t cells = 0;            // of all copies read
    std::vector<std::uint16_t> seen;  // copy numbers of the entry being read
    for (;;) {
        const std::size_t at = base + in.offset();
        const std::size_t codeAt = in.offset();
        std::string code;
        if (!in.FixedText(kCodeSize, code)) {
            return Corrupt(name, "form entry", at, "code", "truncated");
        }
        if (code.empty()) {
            // The end mark closes the section: anything after it means
            // that a length before it is wrong.
            if (in.remaining() != 0) {
                return Corrupt(name, "forms section", at, "end mark",
                               std::to_string(in.remaining()) + " bytes after it");
            }
            return {};
        }
        std::uint32_t length = 0;
        if (!in.U32(length) || !limits::FitsIn(in.offset(), length, in.size())) {
            return Corrupt(name, "form entry", at, "length", "entry runs past its section");
        }
        ByteReader entry(body.subspan(in.offset(), length));
        const std::size_t entryBase = base + in.offset();
        in.Skip(length);
        const std::uint16_t number = FormNumberOfCode(code);
        if (!IsReadableForm(number, set) || entryRead[number]) {
            if (kept != nullptr) {
                auto whole = KeepFormEntry(body.subspan(codeAt, kCodeSize), body.subspan(entryBase - base, length),
                                           entryBase, version, name);
                if (!whole) {
                    return whole.error();
                }
                if (!whole->empty()) {
                    kept->formEntries.push_back(std::move(whole.value()));
                }
            }
            continue;
        }
        entryRead[number] = true;
        FormSlot& slot = *FormSlotOf(number, set);
        seen.clear();
        for (bool first = true;; first = false) {
            std::uint16_t copyNumber = 0;
            if (!entry.U16(copyNumber)) {
                return Corrupt(name, "form entry", entryBase + entry.offset(), "copy number", "truncated");
            }
            if (copyNumber == kEndMark) {
                if (entry.remaining() != 0) {
                    return EntryEndsEarly(name, entryBase + entry.offset(), entry.remaining());
                }
                break;
            }
            if (copyNumber == 0) {
                return Corrupt(name, "form entry", entryBase + entry.offset() - 2, "copy number", "copy 0");
            }
            if (seen.size() >= limits::kCopiesPerFormMax) {
                return Corrupt(name, "form entry", entryBase + entry.offset() - 2, "copy number",
                               "more than " + std::to_string(limits::kCopiesPerFormMax) + " copies of " + code);
            }
            cells += slot.cellsPerCopy;
            if (cells > limits::kCellsPerClientFileMax) {
                return Corrupt(name, "form entry", entryBase + entry.offset() - 2, "copy number",
                               "copies of more than " + std::to_string(limits::kCellsPerClientFileMax) + " cells");
            }
            auto result = ReadCopy(entry, entryBase, copyNumber, version, first, slot, seen, name);
            if (!result) {
                return result.error();
            }
        }
    }
}

// Whether the forms section writes the copies of a form (as the reader
// takes them back).
bool IsWrittenForm(std::uint16_t form, const FormSlot& slot)
{
    return slot.shared == 0 && !GetFormCode(form).empty() && slot.cellsPerCopy != 0 && slot.quebec == 0 &&
           form <= kHighestClientFileForm;
}

// The cells that the copies of the written forms make, as the reader counts
// them against limits::kCellsPerClientFileMax.
std::size_t ClientFileCells(const FormSet& set)
{
    std::size_t cells = 0;
    for (std::uint16_t form = 0; form < set.slotCount(); ++form) {
        const FormSlot* slot = FormSlotOf(form, set);
        if (slot != nullptr && IsWrittenForm(form, *slot)) cells += slot->copies.size() * slot->cellsPerCopy;
    }
    return cells;
}

// The first written form with more copies than a client file holds.
std::optional<std::uint16_t> FirstFormPastCopyLimit(const FormSet& set)
{
    for (std::uint16_t form = 0; form < set.slotCount(); ++form) {
        const FormSlot* slot = FormSlotOf(form, set);
        if (slot != nullptr && IsWrittenForm(form, *slot) && slot->copies.size() > limits::kCopiesPerFormMax)
            return form;
    }
    return std::nullopt;
}

// Writes the forms section; false, with the refusal, when a form of the
// set (written or not, shared forms apart) holds an amount too large for
// the file. The first such amount by form, copy and cell is named.
bool WriteFormsSection(const FormSet& set, const KeptClientRecords* kept, ByteWriter& out, std::string& refusal)
{
    // The reader's limits hold here too, so that whatever is written opens.
    if (const auto form = FirstFormPastCopyLimit(set)) {
        refusal = std::string(GetFormCode(*form)) + ": " + std::to_string(CountFormCopies(*form, set)) +
                  " copies, more than the " + std::to_string(limits::kCopiesPerFormMax) + " a client file holds";
        return false;
    }
    if (const std::size_t cells = ClientFileCells(set); cells > limits::kCellsPerClientFileMax) {
        refusal = "the copies hold " + std::to_string(cells) + " cells, more than the " +
                  std::to_string(limits::kCellsPerClientFileMax) + " a client file holds";
        return false;
    }
    for (std::uint16_t form = 0; form < set.slotCount(); ++form) {
        const FormSlot* slot = FormSlotOf(form, set);
        if (slot == nullptr || slot->shared != 0) {
            continue;
        }
        const std::string_view code = GetFormCode(form);
        // Forms no reader takes back (Quebec, above the file's range) are
        // not written: read again they would be kept beside the set's own.
        // Their amounts are checked all the same.
        if (!IsWrittenForm(form, *slot)) {
            for (const auto& copy : slot->copies) {
                if (const auto cell = FirstAmountTooLarge(*copy)) {
                    refusal = AmountTooLarge(form, *copy, *cell);
                    return false;
                }
            }
            continue;
        }
        out.FixedText(code, kCodeSize);
        const std::size_t lengthAt = out.size();
        out.U32(0);
        for (const auto& copy : slot->copies) {
            out.U16(copy->copyNumber);
            const std::string_view parent = copy->parentForm != 0 ? GetFormCode(copy->parentForm) : "";
            out.U8(static_cast<std::uint8_t>(parent.size()));
            for (char c : parent) {
                out.U8(static_cast<std::uint8_t>(c));
            }
            if (const auto cell = WriteCellEntries(*copy, out)) {
                refusal = AmountTooLarge(form, *copy, *cell);
                return false;
            }
        }
        out.U16(kEndMark);
        out.PatchU32(lengthAt, static_cast<std::uint32_t>(out.size() - lengthAt - 4));
    }
    if (kept != nullptr) {
        for (const auto& entry : kept->formEntries) {
            out.Bytes(entry);
        }
    }
    for (std::size_t i = 0; i < kCodeSize; ++i) {
        out.U8(0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Links section

bool IsLinkableForm(std::uint16_t number, const FormSet& set)
{
    if (number == kNoFormNumber || number > kHighestClientFileForm) {
        return false;
    }
    const FormSlot* slot = FormSlotOf(number, set);
    return slot != nullptr && slot->quebec == 0;
}

Expected<std::vector<ClientLinkRecord>> ReadLinksSection(std::span<const std::uint8_t> body, std::size_t base,
                                                         const FormSet& set, const std::string& name,
                                                         KeptClientRecords* kept)
{
    ByteReader in(body);
    std::uint16_t count = 0;
    if (!in.U16(count)) {
        return Corrupt(name, "links section", base, "count", "truncated");
    }
    if (static_cast<std::size_t>(count) * kLinkRecordSize > in.remaining()) {
        return Corrupt(name, "links section", base, "count", std::to_string(count) + " records do not fit the section");
    }
    std::vector<ClientLinkRecord> links;
    links.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t recordAt = in.offset();
        std::string codeA;
        std::string codeB;
        ClientLinkRecord record;
        in.FixedText(kCodeSize, codeA);
        in.U16(record.copyA);
        in.U16(record.lineA);
        in.U8(record.sideB);
        in.FixedText(kCodeSize, codeB);
        in.U16(record.copyB);
        in.U16(record.lineB);
        record.formA = FindFormNumber(codeA);
        record.formB = FindFormNumber(codeB);
        if (!IsLinkableForm(record.formA, set) || !IsLinkableForm(record.formB, set) || record.sideB > 1 ||
            record.copyA == 0 || record.copyB == 0) {
            if (kept != nullptr) {
                const auto raw = body.subspan(recordAt, kLinkRecordSize);
                kept->links.emplace_back(raw.begin(), raw.end());
            }
            continue;
        }
        links.push_back(record);
    }
    return links;
}

void WriteLinksSection(const FormSet& set, const KeptClientRecords* kept, ByteWriter& out)
{
    const std::size_t countAt = out.size();
    out.U16(0);
    std::uint16_t count = 0;
    for (std::uint16_t form = 0; form < set.slotCount(); ++form) {
        const FormSlot* slot = FormSlotOf(form, set);
        const std::string_view codeA = GetFormCode(form);
        if (slot == nullptr || codeA.empty() || slot->shared != 0) {
            continue;
        }
        for (const auto& copy : slot->copies) {
            if (!copy->link) {
                continue;
            }
            for (const FormLink* line : copy->link->children) {
                for (const FormLink* target : line->children) {
                    const std::string_view codeB = GetFormCode(target->key.form);
                    if (codeB.empty() || count == 0xFFFF) {
                        continue;
                    }
                    out.FixedText(codeA, kCodeSize);
                    out.U16(copy->copyNumber);
                    out.U16(line->key.cell);
                    out.U8(static_cast<std::uint8_t>(target->key.side));
                    out.FixedText(codeB, kCodeSize);
                    out.U16(target->key.copy);
                    out.U16(target->key.cell);
                    ++count;
                }
            }
        }
    }
    if (kept != nullptr) {
        for (const auto& record : kept->links) {
            if (count == 0xFFFF) {
                break;
            }
            out.Bytes(record);
            ++count;
        }
    }
    out.PatchU16(countAt, count);
}

// Links one record: copy A of `setA` (side sideA) to copy or line B of `setB`.
void LinkRecord(const ClientLinkRecord& record, const FormSet& setA, std::int16_t sideA, const FormSet& setB)
{
    const auto sideB = static_cast<std::int16_t>(record.sideB);
    if (FindFormCopy(record.formA, record.copyA, setA) == nullptr ||
        FindFormCopy(record.formB, record.copyB, setB) == nullptr) {
        return;
    }
    FormLink* copyNode = GetCopyLinkNode(setA, InitLocationCopy(record.formA, record.copyA, sideA));
    if (copyNode == nullptr) {
        return;
    }
    FormLink* line = AddChildLinkByKey(*copyNode, InitLocationCell(record.formA, record.copyA, record.lineA, sideA));
    if (line == nullptr) {
        return;
    }
    if (record.lineB != 0) {
        AddChildLinkByKey(*line, InitLocationCell(record.formB, record.copyB, record.lineB, sideB));
        return;
    }
    FormLink* target = GetCopyLinkNode(setB, InitLocationCopy(record.formB, record.copyB, sideB));
    if (target != nullptr) {
        AttachChildLink(*line, target);
    }
}

void WriteHeader(const ReturnFileHeader& header, ByteWriter& out)
{
    const std::size_t lengthAt = out.size();
    out.U16(0);
    out.U8(0);
    out.U8(header.warnAfterOpen);
    out.U16(kClientFileYear);
    out.U16(kClientFileVersion);
    out.FixedText(header.clientName, 41);
    out.FixedText(header.description, 41);
    out.U32(header.sin);
    out.U8(header.side);
    out.FixedText(header.otherFile, 128);
    out.FixedText(header.printFormatFile, 128);
    out.FixedText("", 9);  // the password itself is never stored
    out.U8(header.clientStatus);
    out.U8(header.t1Status);
    out.U8(header.tp1Status);
    out.U8(header.sendTicked);
    out.FixedText(header.idText, 14);
    if (!header.passwordHash.empty() && header.passwordHash.size() <= 255) {
        out.U8(kExtensionPasswordHash);
        out.U8(static_cast<std::uint8_t>(header.passwordHash.size()));
        for (char c : header.passwordHash) {
            out.U8(static_cast<std::uint8_t>(c));
        }
    }
    out.PatchU16(lengthAt, static_cast<std::uint16_t>(out.size() - lengthAt));
}

// The fields of a header this program can read that hold what no writer
// puts there: a damaged header (its bytes shifted, or overwritten by other
// bytes of the file), refused before anything of it is used, its password
// above all. `password` holds the 9 bytes of the password field.
Expected<void> CheckHeaderFields(const ReturnFileHeader& header, std::span<const std::uint8_t> password,
                                 const std::string& name)
{
    struct Range {
        std::size_t offset;
        const char* field;
        std::uint8_t value;
        std::uint8_t highest;
    };
    const Range ranges[] = {
        {1, "warning flag", header.warnAfterOpen, 1}, {358, "client status", header.clientStatus, 6},
        {359, "T1 status", header.t1Status, 5},       {360, "TP1 status", header.tp1Status, 5},
        {361, "send ticked", header.sendTicked, 1},
    };
    for (const Range& range : ranges) {
        if (range.value > range.highest) {
            return Corrupt(name, "header", kMagicSize + 2 + range.offset, range.field, std::to_string(range.value));
        }
    }
    // Up to 8 characters and a NUL: nine characters are no password.
    if (std::find(password.begin(), password.end(), 0) == password.end()) {
        return Corrupt(name, "header", kMagicSize + 2 + 349, "password", "no NUL in its 9 bytes");
    }
    if (!header.passwordHash.empty() && !header.passwordHash.starts_with(crypto_pwhash_STRPREFIX)) {
        return Corrupt(name, "header", kMagicSize + 2 + 378, "password hash", "not an Argon2id hash");
    }
    return {};
}

}  // namespace

int WhyClientFileCannotTakeCopy(std::uint16_t form, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    if (slot == nullptr || !IsWrittenForm(form, *slot)) return 0;
    if (slot->copies.size() >= limits::kCopiesPerFormMax) return kCopyLimitReached;
    if (ClientFileCells(set) + slot->cellsPerCopy > limits::kCellsPerClientFileMax) return kCellLimitReached;
    return 0;
}

int WhyClientFileCannotKeepForm(std::uint16_t form, const FormSet& set)
{
    const FormSlot* slot = FormSlotOf(form, set);
    if (slot == nullptr || slot->shared != 0) return 0;
    if (slot->quebec != 0) return kNotKeptQuebecForm;
    return IsReadableForm(form, set) && !GetFormCode(form).empty() ? 0 : kNotKeptForm;
}

std::uint8_t ScrambleByte(std::uint8_t byte)
{
    return kScramble.forward[byte];
}

std::uint8_t UnscrambleByte(std::uint8_t byte)
{
    return kScramble.inverse[byte];
}

bool IsSupportedClientFile(const ReturnFileHeader& header)
{
    return header.year == kClientFileYear && header.version >= kOldestClientFileVersion &&
           header.version <= kClientFileVersion;
}

Expected<ReturnFileHeader> DecodeClientFileHeader(std::span<const std::uint8_t> bytes, const std::string& name,
                                                  std::size_t* sectionsOffset)
{
    if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        return Corrupt(name, "magic", 0, "magic", "not a client file");
    }
    ByteReader in(bytes, kMagicSize);
    std::uint16_t length = 0;
    if (!in.U16(length)) {
        return Corrupt(name, "header", kMagicSize, "length", "truncated");
    }
    if (length < 2 + kHeaderFieldsV103 || !limits::FitsIn(kMagicSize, length, bytes.size())) {
        return Corrupt(name, "header", kMagicSize, "length", "header length " + std::to_string(length));
    }
    ByteReader fields(bytes.subspan(0, kMagicSize + length), kMagicSize + 2);
    ReturnFileHeader header;
    std::string password;
    fields.U8(header.reserved);
    fields.U8(header.warnAfterOpen);
    fields.U16(header.year);
    fields.U16(header.version);
    fields.FixedText(41, header.clientName);
    fields.FixedText(41, header.description);
    fields.U32(header.sin);
    fields.U8(header.side);
    fields.FixedText(128, header.otherFile);
    fields.FixedText(128, header.printFormatFile);
    fields.FixedText(9, password);
    fields.U8(header.clientStatus);
    fields.U8(header.t1Status);
    fields.U8(header.tp1Status);
    fields.U8(header.sendTicked);
    for (char c : password) {
        header.legacyPassword.push_back(static_cast<char>(UnscrambleByte(static_cast<std::uint8_t>(c))));
    }
    if (fields.remaining() > 0 && !fields.FixedText(14, header.idText)) {
        return Corrupt(name, "header", fields.offset(), "identification text", "truncated");
    }
    std::uint8_t kind = 0;
    std::uint8_t size = 0;
    std::string hash;
    if (fields.remaining() >= 2 && fields.U8(kind) && fields.U8(size) && kind == kExtensionPasswordHash) {
        if (!fields.Bytes(size, hash)) {
            return Corrupt(name, "header", fields.offset(), "password hash", "truncated");
        }
        header.passwordHash = hash;
    }
    if (header.side > 1) {
        return Corrupt(name, "header", kMagicSize + 2 + 92, "side", "side " + std::to_string(header.side));
    }
    if (IsSupportedClientFile(header)) {
        auto consistent = CheckHeaderFields(header, bytes.subspan(kMagicSize + 2 + 349, 9), name);
        if (!consistent) {
            return consistent.error();
        }
    }
    if (sectionsOffset != nullptr) {
        *sectionsOffset = kMagicSize + length;
    }
    return header;
}

Expected<std::vector<ClientLinkRecord>> DecodeClientFileSections(std::span<const std::uint8_t> bytes,
                                                                 const std::string& name, std::size_t offset,
                                                                 std::uint16_t version, FormSet& set,
                                                                 KeptClientRecords* kept)
{
    ByteReader in(bytes, offset);
    std::uint16_t count = 0;
    if (!in.U16(count)) {
        return Corrupt(name, "sections", offset, "section count", "truncated");
    }
    std::vector<ClientLinkRecord> links;
    bool formsRead = false;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t at = in.offset();
        std::uint8_t kind = 0;
        std::uint32_t length = 0;
        if (!in.U8(kind) || !in.U32(length)) {
            return Corrupt(name, "section", at, "section header", "truncated");
        }
        if (length < 5 || !limits::FitsIn(at, length, bytes.size())) {
            return Corrupt(name, "section", at, "length", "section length " + std::to_string(length));
        }
        const auto body = bytes.subspan(at + 5, length - 5);
        in.Skip(length - 5);
        if (kind == kSectionForms) {
            if (formsRead) {
                return Corrupt(name, "section", at, "kind", "a second forms section");
            }
            formsRead = true;
            auto result = ReadFormsSection(body, at + 5, version, set, name, kept);
            if (!result) {
                return result.error();
            }
        } else if (kind == kSectionLinks) {
            auto result = ReadLinksSection(body, at + 5, set, name, kept);
            if (!result) {
                return result.error();
            }
            links.insert(links.end(), result->begin(), result->end());
        } else {
            // Versions 103 to 105 have these two kinds only.
            return Corrupt(name, "section", at, "kind", std::to_string(kind));
        }
    }
    // The sections fill the file: bytes after them mean that a length or
    // the count before them is wrong (bytes shifted, lost or added).
    if (in.remaining() != 0) {
        return Corrupt(name, "sections", in.offset(), "section count",
                       std::to_string(in.remaining()) + " bytes after the last section");
    }
    return links;
}

std::vector<std::uint8_t> EncodeClientFile(const ReturnFileHeader& header, const FormSet& set, std::string* refusal,
                                           const KeptClientRecords* kept)
{
    // The bytes are made in memory and given out only when whole: a refused
    // save gives nothing.
    ByteWriter out;
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        out.U8(static_cast<std::uint8_t>(kMagic[i]));
    }
    WriteHeader(header, out);
    out.U16(2);
    for (std::uint8_t kind : {kSectionForms, kSectionLinks}) {
        const std::size_t start = out.size();
        out.U8(kind);
        out.U32(0);
        if (kind == kSectionForms) {
            std::string why;
            if (!WriteFormsSection(set, kept, out, why)) {
                if (refusal != nullptr) {
                    *refusal = std::move(why);
                }
                return {};
            }
        } else {
            WriteLinksSection(set, kept, out);
        }
        out.PatchU32(start + 1, static_cast<std::uint32_t>(out.size() - start));
    }
    return out.Take();
}

void LinkCopiesWithinSide(const ClientFileData& file)
{
    if (!file.set) {
        return;
    }
    const auto side = static_cast<std::int16_t>(file.header.side);
    for (const ClientLinkRecord& record : file.links) {
        if (record.sideB == file.header.side) {
            LinkRecord(record, *file.set, side, *file.set);
        }
    }
}

void LinkCopiesAcrossSides(const ClientFileData& a, const ClientFileData& b)
{
    if (!a.set || !b.set) {
        return;
    }
    for (const auto& [file, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const auto side = static_cast<std::int16_t>(file->header.side);
        for (const ClientLinkRecord& record : file->links) {
            if (record.sideB != file->header.side && record.sideB == other->header.side) {
                LinkRecord(record, *file->set, side, *other->set);
            }
        }
    }
}

void InvertLinkSides(std::vector<ClientLinkRecord>& links)
{
    for (ClientLinkRecord& record : links) {
        record.sideB = record.sideB == 0 ? 1 : 0;
    }
}

std::optional<ReturnFileHeader> PeekClientFileHeader(const std::string& path)
{
    // Only the header is read: the magic, its u16 length and the record.
    const FileBytes file = ReadFileHead(path, kMagicSize + 0xFFFF);
    if (file.status != FileReadStatus::kOk) {
        return std::nullopt;
    }
    auto header = DecodeClientFileHeader(file.bytes, path);
    if (!header || !IsSupportedClientFile(*header)) {
        return std::nullopt;
    }
    ReturnFileHeader result = std::move(header.value());
    if (result.HasPassword()) {
        result.sin = 0;
    }
    return result;
}

bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return name.find("..") == std::string_view::npos;
}

std::string NormalizePassword(std::string_view typed)
{
    std::string result;
    for (char c : typed.substr(0, 8)) {
        result.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return result;
}

std::string HashPassword(std::string_view typed)
{
    if (!SodiumReady()) {
        return {};
    }
    const std::string normalized = NormalizePassword(typed);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, normalized.data(), normalized.size(), g_opsLimit, g_memLimit) != 0) {
        return {};
    }
    std::string result(hash);
    sodium_memzero(hash, sizeof hash);
    return result;
}

bool CheckPassword(const ReturnFileHeader& header, std::string_view typed)
{
    const std::string normalized = NormalizePassword(typed);
    if (!header.passwordHash.empty()) {
        if (!SodiumReady() || header.passwordHash.size() >= crypto_pwhash_STRBYTES) {
            return false;
        }
        char hash[crypto_pwhash_STRBYTES] = {};
        std::memcpy(hash, header.passwordHash.data(), header.passwordHash.size());
        return crypto_pwhash_str_verify(hash, normalized.data(), normalized.size()) == 0;
    }
    if (!header.legacyPassword.empty()) {
        return normalized.size() == header.legacyPassword.size() &&
               sodium_memcmp(normalized.data(), header.legacyPassword.data(), normalized.size()) == 0;
    }
    return true;
}

void SetPasswordHashLimits(unsigned long long opsLimit, std::size_t memLimit)
{
    g_opsLimit = opsLimit;
    g_memLimit = memLimit;
}

void SetInteractivePasswordHashLimits()
{
    SetPasswordHashLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

void SetMinimalPasswordHashLimits()
{
    SetPasswordHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

std::vector<std::uint8_t> EncodePreparerProfile(const FormCopy& profile)
{
    ByteWriter out;
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        out.U8(static_cast<std::uint8_t>(kMagic[i]));
    }
    out.U8(0);
    WriteCellEntries(profile, out);
    return out.Take();
}

Expected<void> DecodePreparerProfile(std::span<const std::uint8_t> bytes, const std::string& name, FormCopy& profile)
{
    if (bytes.size() < kMagicSize + 1 || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        return Corrupt(name, "magic", 0, "magic", "not a preparer profile");
    }
    // Read into a scratch copy first so that a truncated file changes nothing.
    FormCopy scratch;
    for (const FormCell& cell : profile.cells) {
        FormCell fresh;
        fresh.type = cell.type;
        scratch.cells.push_back(fresh);
    }
    ByteReader in(bytes, kMagicSize + 1);
    if (!ReadCellEntries(in, &scratch, 0, name, false)) {
        return Corrupt(name, "profile", in.offset(), "cells", "truncated cell entries");
    }
    for (std::size_t i = 0; i < profile.cells.size(); ++i) {
        profile.cells[i] = std::move(scratch.cells[i]);
    }
    return {};
}

}  // namespace quillon
