// The form lists of the resource files: records of fixed size, encoded and
// read field by field (the layout table is in form_lists.h), and the title
// and label look-ups over the program's one instance.
#include "core/settings/form_lists.h"

#include "core/settings/resource_files.h"
#include "core/text/charset.h"

#include <algorithm>

namespace quillon {
namespace {

// Writes exactly `field` bytes. The text is cut to field - 1 so that at least one NUL follows: a
// field of 4 stores "ABCDE" as "ABC" and a zero. This relies on the conversion not lengthening the
// text, or the padding count would wrap.
void PutText(std::vector<std::uint8_t>& out, const std::string& ansi, std::size_t field)
{
    const std::string oem = AnsiToOem(ansi.substr(0, std::min(ansi.size(), field - 1)));
    out.insert(out.end(), oem.begin(), oem.end());
    out.insert(out.end(), field - oem.size(), 0);
}

// Negative markers are stored in two's complement: -2 becomes FE FF, which GetForm turns back into
// -2.
void PutForm(std::vector<std::uint8_t>& out, std::int16_t form)
{
    const auto v = static_cast<std::uint16_t>(form);
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A text field that need not hold a NUL: it ends at its first NUL or its end.
std::string GetText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t field)
{
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(field), std::uint8_t{0});
    return OemToAnsi(std::string(begin, end));
}

std::int16_t GetForm(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Shared by both lists; `tree` selects the record size and whether level and number are present.
// One bad record refuses the whole list, so a caller never gets part of one.
Expected<std::vector<FormListEntry>> Decode(std::span<const std::uint8_t> bytes, const std::string& name, bool tree)
{
    const std::size_t size = tree ? kFormTreeRecordSize : kFormExtraRecordSize;
    // Makes every step of the loop a whole record, which is why the field reads below need no
    // bounds checks. Zero bytes pass and give an empty list.
    if (bytes.size() % size != 0) {
        return MakeReadError(
            name, tree ? "form tree" : "extra forms", static_cast<std::int64_t>(bytes.size()), "length",
            std::to_string(bytes.size()) + " bytes is not a whole number of " + std::to_string(size) + "-byte records");
    }
    std::vector<FormListEntry> entries;
    entries.reserve(bytes.size() / size);
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        const std::string record = "record " + std::to_string(entries.size());
        FormListEntry e;
        e.form = GetForm(bytes, at);
        // Form numbers from -2 upwards pass, so the special values for headings and entries that
        // cannot be opened are kept.
        if (e.form < kNotOpenableForm) {
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "form",
                                 std::to_string(e.form) + " is below -2");
        }
        std::size_t p = at + 2;
        if (tree) {
            e.level = bytes[p];
            // Starting from -1 forces the first entry to level 0.
            const int previous = entries.empty() ? -1 : entries.back().level;
            // A level may rise by one at most but fall by any amount: after level 1, levels 0, 1
            // and 2 are accepted and 3 is refused, as it would have no parent.
            if (e.level > previous + 1) {
                return MakeReadError(
                    name, record, static_cast<std::int64_t>(p), "level",
                    std::to_string(e.level) + " after " +
                        (entries.empty() ? std::string("the start") : "level " + std::to_string(previous)));
            }
            e.number = GetText(bytes, p + 1, kFormNumberField);
            p += 1 + kFormNumberField;
        }
        // `p` now stands at the label in both layouts. The padding that ends a record is not read;
        // the loop steps over it.
        e.label = GetText(bytes, p, kFormLabelField);
        e.title = GetText(bytes, p + kFormLabelField, kFormTitleField);
        entries.push_back(std::move(e));
    }
    return entries;
}

// The program's lists, or those of the other language once it is read.
FormLists& OtherLanguageLists()
{
    static FormLists lists;
    return lists;
}

// Reads the lists of the resource files' current language into `lists`;
// what could not be read goes to `note`.
template <typename Note>
void ReadFormLists(FormLists& lists, const Note& note)
{
    // Cleared first, so that a list which cannot be read ends up empty instead of keeping entries
    // of an earlier language.
    lists = FormLists{};
    // Set before reading and kept even when the reading fails, so that look-ups do not try the
    // same files again each time.
    lists.french = Resources().French();
    const auto read = [&note](std::uint16_t index, bool tree, std::vector<FormListEntry>& into) {
        const std::string name = "form list " + std::to_string(index);
        const auto bytes = Resources().Read(kFormListGroup, index);
        if (!bytes) {
            note(name + " is missing");
            return;
        }
        auto entries = tree ? DecodeFormTree(*bytes, name) : DecodeFormExtra(*bytes, name);
        if (!entries) {
            note(entries.error().Describe());
            return;
        }
        into = std::move(*entries);
    };
    // The two lists are independent: a problem with the tree is noted and the extra forms are
    // still read.
    read(0, true, lists.tree);
    read(1, false, lists.extra);
}

// Picks the lists that match the resource files' current language, which can differ from the one
// loaded at the start. The second set is read only when first needed.
const FormLists& ListsOfTheTextLanguage()
{
    const FormLists& program = ProgramFormLists();
    const bool french = Resources().French();
    // Before LoadFormLists has run no language is set, and the empty program lists are returned.
    if (!program.french || *program.french == french) return program;
    FormLists& other = OtherLanguageLists();
    // An unset language compares unequal to both values, so a cleared set is read here. Problems
    // are dropped, and the look-ups then find nothing.
    if (other.french != french) ReadFormLists(other, [](const std::string&) {});
    return other;
}

// The pointer leads into the static lists and is valid only until they are read again, so the
// callers below copy the text at once.
const FormListEntry* FindEntry(int form)
{
    // These values mark kinds of entries and not one form, so a search would return whichever
    // entry came first.
    if (form == kHeadingForm || form == kNotOpenableForm) return nullptr;
    const FormLists& lists = ListsOfTheTextLanguage();
    // The tree comes first, so its title and label win for a form that is in both lists.
    for (const auto* list : {&lists.tree, &lists.extra}) {
        const auto it =
            std::find_if(list->begin(), list->end(), [form](const FormListEntry& e) { return e.form == form; });
        if (it != list->end()) return &*it;
    }
    return nullptr;
}

}  // namespace

std::vector<std::uint8_t> EncodeFormTree(std::span<const FormListEntry> entries)
{
    std::vector<std::uint8_t> out;
    for (const FormListEntry& e : entries) {
        PutForm(out, e.form);
        out.push_back(e.level);
        PutText(out, e.number, kFormNumberField);
        PutText(out, e.label, kFormLabelField);
        PutText(out, e.title, kFormTitleField);
        // Zero padding up to the fixed record size that the decoder divides by.
        out.insert(out.end(), 3, 0);
    }
    return out;
}

std::vector<std::uint8_t> EncodeFormExtra(std::span<const FormListEntry> entries)
{
    std::vector<std::uint8_t> out;
    for (const FormListEntry& e : entries) {
        PutForm(out, e.form);
        PutText(out, e.label, kFormLabelField);
        PutText(out, e.title, kFormTitleField);
        out.insert(out.end(), 3, 0);
    }
    return out;
}

Expected<std::vector<FormListEntry>> DecodeFormTree(std::span<const std::uint8_t> bytes, const std::string& name)
{
    return Decode(bytes, name, true);
}

Expected<std::vector<FormListEntry>> DecodeFormExtra(std::span<const std::uint8_t> bytes, const std::string& name)
{
    return Decode(bytes, name, false);
}

// Relies on the list being in display order, with children directly after their parent: levels 0,
// 1, 1 give children to the first entry only. The last entry has none.
bool HasChildren(const std::vector<FormListEntry>& tree, std::size_t entry)
{
    return entry + 1 < tree.size() && tree[entry + 1].level > tree[entry].level;
}

FormLists& ProgramFormLists()
{
    static FormLists lists;
    return lists;
}

// Returns the problems one to a line, or an empty text when both lists were read. It can be called
// again to reload.
std::string LoadFormLists()
{
    std::string problems;
    ReadFormLists(ProgramFormLists(), [&problems](const std::string& problem) {
        if (!problems.empty()) problems.push_back('\n');
        problems.append(problem);
    });
    // Forgets the second language too, so that the next look-up reads it from the current resource
    // files.
    OtherLanguageLists() = FormLists{};
    return problems;
}

// An unknown form gives an empty text, the same as a form whose title is empty.
std::string GetFormTitle(int form)
{
    const FormListEntry* e = FindEntry(form);
    return e ? e->title : std::string();
}

std::string GetFormLabel(int form)
{
    const FormListEntry* e = FindEntry(form);
    return e ? e->label : std::string();
}

}  // namespace quillon
