// The compiled-layout loader.
//
// Entry layout (little-endian, offsets from the entry's first byte):
//   0 "FF"; 2 u16 directory size (6 bytes an entry); 4 no-laser byte;
//   5 u16 width; 7 u16 height; 9 help byte; 10..27 reserved;
//   28 directory {u8 section, u8 sub-number 0, u32 offset}.
// A section at offset s: two skipped bytes, u16 data length, the data.
// Items are numbered texts, cells, lines, boxes, areas; sections 9 to 14
// add attributes to items named by number, later records winning.
#include "printing/layout/print_layout.h"

#include "core/settings/resource_files.h"

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {

// Bounds-checked little-endian reads from a span.
class Bytes {
public:
    // Keeps only a view: the entry's bytes must outlive this object and every span it hands out.
    explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // Compares n with what is left instead of adding at + n, so a huge offset cannot wrap round.
    // With 10 bytes, at 8 and n 4 give 4 <= 2, false; at 10 with n 0 is still true.
    bool Has(std::size_t at, std::size_t n) const { return at <= data_.size() && n <= data_.size() - at; }
    // A read past the end gives 0 here and in the wider reads below, so a count taken from an
    // absent section comes out as zero items.
    std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? data_[at] : 0; }
    std::uint16_t U16(std::size_t at) const
    {
        return Has(at, 2) ? static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)) : 0;
    }
    // Keeps the bit pattern, so FF FF reads as -1; item numbers read this way can be negative, and
    // the lookups have to reject them.
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const
    {
        // All four bytes are checked first, so a value half inside the span reads as 0 and not as
        // its lower half.
        return Has(at, 4) ? static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16) : 0;
    }
    // Does no check of its own: the caller must have had Has(at, n) answer true, because subspan
    // past the end is undefined.
    std::span<const std::uint8_t> Slice(std::size_t at, std::size_t n) const { return data_.subspan(at, n); }

private:
    std::span<const std::uint8_t> data_;
};

// A view into the entry, not a copy. The loader copies what it needs into the layout's vectors, so
// the entry's bytes may go once loading has returned.
struct Section {
    std::span<const std::uint8_t> data;
    Bytes bytes() const { return Bytes(data); }
    // Rounds down, so a trailing partial record is dropped: 25 bytes of 10-byte records count as
    // 2.
    std::size_t count(std::size_t recordSize) const { return data.size() / recordSize; }
};

// The sections named by the directory; a missing one is empty.
struct Directory {
    Section sections[kLayoutSectionCount];
};

// Returns false only when the directory itself does not fit. A bad section just sets the problem
// text and stays empty, so the load goes on and gives a partial layout; with several bad sections
// the last message stands.
bool ReadDirectory(const Bytes& entry, Directory& directory, std::string& problem)
{
    const std::size_t size = entry.U16(2);
    if (!entry.Has(kLayoutHeaderSize, size)) {
        problem = "the section directory runs past the end of the layout";
        return false;
    }
    // Only whole entries are read: a directory size of 20 gives entries at 28, 34 and 40, and the
    // 2 bytes left over are ignored.
    for (std::size_t at = kLayoutHeaderSize; at + kLayoutDirectoryEntrySize <= kLayoutHeaderSize + size;
         at += kLayoutDirectoryEntrySize) {
        const std::uint8_t number = entry.U8(at);
        const std::uint32_t offset = entry.U32(at + 2);
        // The first section with data wins for a repeated number; an entry that was empty or
        // rejected can still be filled by a later one. Numbers of 25 and above would index past
        // the array.
        if (number >= kLayoutSectionCount || !directory.sections[number].data.empty()) continue;
        // The four bytes before the data must fit before the length in them can be believed.
        if (!entry.Has(offset, 4)) {
            problem = "section " + std::to_string(number) + " lies outside the layout and is left out";
            continue;
        }
        const std::size_t length = entry.U16(offset + 2);
        if (!entry.Has(offset + 4, length)) {
            problem = "section " + std::to_string(number) + " runs past the end of the layout and is left out";
            continue;
        }
        directory.sections[number].data = entry.Slice(offset + 4, length);
    }
    return true;
}

// Walks the tables in numbering order, taking off each table's size as it passes. With 3 texts and
// 2 cells, number 4 becomes 1 after the texts and names cells[1]. The pointer goes into a vector,
// so it holds only until that table is resized.
LayoutItemHeader* ItemByNumber(PrintLayout& layout, std::int32_t number)
{
    if (number < 0) return nullptr;
    auto n = static_cast<std::size_t>(number);
    if (n < layout.texts.size()) return &layout.texts[n];
    n -= layout.texts.size();
    if (n < layout.cells.size()) return &layout.cells[n];
    n -= layout.cells.size();
    if (n < layout.lines.size()) return &layout.lines[n];
    n -= layout.lines.size();
    if (n < layout.boxes.size()) return &layout.boxes[n];
    n -= layout.boxes.size();
    if (n < layout.areas.size()) return &layout.areas[n];
    return nullptr;
}

// Finds a pen owner by item number; a box is returned as its LayoutLine base. Needs textsAndCells
// to be set already. With 5 texts and cells and 4 lines, number 10 gives n = 5, past the lines,
// and so boxes[1]. Numbers of texts, cells and areas give null.
LayoutLine* LineOrBox(PrintLayout& layout, std::int32_t number)
{
    const std::int32_t first = layout.textsAndCells;
    const auto n = number - first;
    if (n < 0) return nullptr;
    if (static_cast<std::size_t>(n) < layout.lines.size()) return &layout.lines[static_cast<std::size_t>(n)];
    const auto b = static_cast<std::size_t>(n) - layout.lines.size();
    return b < layout.boxes.size() ? &layout.boxes[b] : nullptr;
}

// Reads records of varying length: a 16-bit value, a length byte, then the characters. A length of
// 0 makes an empty label and moves on by 3 bytes.
void ReadLabels(const Section& section, std::vector<LayoutLabel>& labels)
{
    const Bytes b = section.bytes();
    std::size_t at = 0;
    while (b.Has(at, 3)) {
        LayoutLabel label;
        label.value = b.I16(at);
        const std::size_t length = std::min<std::size_t>(b.U8(at + 2), 7);
        // A text that runs past the section ends the reading; the labels gathered so far are kept.
        if (!b.Has(at + 3, length)) break;
        const auto chars = b.Slice(at + 3, length);
        label.text.assign(chars.begin(), chars.end());
        labels.push_back(std::move(label));
        at += 3 + length;
    }
}

struct Rect4 {
    std::int16_t v[4] = {};
};

}  // namespace

PrintLayout::PrintLayout() : scratch(1024, 0) {}

PrintLayout::~PrintLayout() = default;

// Hands out a pointer into the text buffer of the current language, good until that buffer
// changes. A language that was not loaded has an empty buffer and yields "", as does a text whose
// offset lies at the buffer's end because there were fewer strings than texts.
const char* PrintLayout::TextString(std::size_t i) const
{
    const std::vector<char>& buffer = textBuffer[Language()];
    if (i >= texts.size() || buffer.empty()) return "";
    const std::size_t offset = texts[i].offset[Language()];
    return offset < buffer.size() ? buffer.data() + offset : "";
}

// Null when there is no such cell or its slot starts outside the buffer, so callers must test the
// result. The slot has room for the cell's width in characters plus the NUL.
char* PrintLayout::CellSlot(std::size_t i)
{
    return i < cells.size() && cells[i].slot < cellText.size() ? cellText.data() + cells[i].slot : nullptr;
}

// The page offsets 1500, 500 and 2500 are all multiples of 500, so the remainder brings back a
// form below 500: page 2 of form 12 in English is 12 + 1500 + 500 + 2500 = 4512, and 4512 % 500 =
// 12. A number such as 800 stays as it is.
std::uint16_t BaseFormOfPage(std::uint16_t number)
{
    return number < 1024 ? number : static_cast<std::uint16_t>(number % 500);
}

// Empties the tables and buffers but leaves the location, language, mode and variant flags alone;
// ReloadLayout reads them after this call.
void FreeLayoutContents(PrintLayout& layout)
{
    layout.texts.clear();
    layout.cells.clear();
    layout.lines.clear();
    layout.boxes.clear();
    layout.areas.clear();
    layout.textsAndCells = 0;
    layout.pageBreaks.clear();
    layout.expandLinks.clear();
    layout.reverseExpandLinks.clear();
    layout.conditions.clear();
    layout.interlinks.clear();
    for (int i = 0; i < 2; ++i) {
        layout.textBuffer[i].clear();
        layout.labels[i].clear();
    }
    layout.cellText.clear();
}

// Strings carry no index: text i owns the i-th string of the buffer. For "AB", "C" and the closing
// NUL the offsets are 0, 3 and 5. Removing a text without its string would therefore shift the
// strings of all texts after it.
void RecomputeTextOffsets(PrintLayout& layout)
{
    for (int language = 0; language < 2; ++language) {
        const std::vector<char>& buffer = layout.textBuffer[language];
        std::size_t at = 0;
        for (LayoutText& text : layout.texts) {
            text.offset[language] = static_cast<std::uint16_t>(std::min<std::size_t>(at, 0xFFFF));
            if (at < buffer.size()) {
                const void* end = std::memchr(buffer.data() + at, 0, buffer.size() - at);
                // Without a further NUL the position goes to the buffer's end, where TextString
                // answers "" for the remaining texts.
                at = end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer.data()) + 1 : buffer.size();
            }
        }
    }
}

// Lays the slots end to end: widths 5 and 8 give slots 0 and 6 and a buffer of 15 bytes. Needed
// again whenever cells are removed or their widths change.
void RecomputeCellSlots(PrintLayout& layout)
{
    std::size_t at = 0;
    for (LayoutCell& cell : layout.cells) {
        cell.slot = static_cast<std::uint16_t>(std::min<std::size_t>(at, 0xFFFF));
        at += cell.width + 1u;
    }
    // Clears every slot as well as sizing the buffer, so values formatted earlier are gone and
    // must be formatted again.
    layout.cellText.assign(at, 0);
}

// Builds the layout in dependent steps: size the tables, number the items, place them, then apply
// the attribute sections, which name items by number. The location and base form are left to
// LoadPrintLayout.
void ReadLayoutSections(PrintLayout& layout, std::span<const std::uint8_t> data, int english, int laser,
                        int allVariants)
{
    using namespace layout_section;
    layout.english = static_cast<std::int16_t>(english);
    layout.laser = static_cast<std::int16_t>(laser);
    layout.allVariants = static_cast<std::int16_t>(allVariants);
    // The old problem and contents go before the first check, so an early return leaves an empty
    // layout and not a mix with the previous form.
    layout.problem.clear();
    FreeLayoutContents(layout);

    const Bytes entry(data);
    if (!entry.Has(0, kLayoutHeaderSize)) {
        layout.problem = "the layout is shorter than its header";
        return;
    }
    // The two bytes are equal, so the byte order does not matter here.
    if (entry.U16(0) != kLayoutMagic) {
        layout.problem = "the layout does not start with FF";
        return;
    }
    Directory directory;
    if (!ReadDirectory(entry, directory, layout.problem)) return;
    layout.noLaser = entry.U8(4);
    layout.width = entry.U16(5);
    layout.height = entry.U16(7);
    layout.help = entry.U8(9);
    // An entry that bars laser mode overrides the caller's wish. This must come before the mode is
    // taken below, so that the laser positions are skipped and Mode() agrees with what was loaded.
    if (layout.noLaser) layout.laser = 0;
    const int mode = layout.laser ? 1 : 0;
    const auto& sec = directory.sections;

    // Texts with their defaults.
    layout.texts.resize(sec[kTextCount].bytes().U16(0));
    // Only the requested language is read unless all variants are wanted; the other buffer then
    // stays empty, and changing language means loading again.
    for (int language = 0; language < 2; ++language) {
        if (language != (english ? 1 : 0) && !allVariants) continue;
        const auto& text = sec[language == 0 ? kFrenchTexts : kEnglishTexts].data;
        layout.textBuffer[language].assign(text.begin(), text.end());
        // A buffer always ends with a NUL so that every offset reads a string.
        layout.textBuffer[language].push_back(0);
    }

    // Cells.
    {
        const Bytes b = sec[kCells].bytes();
        // The number of cells follows from the section's length, while texts and lines have a
        // section that states their count.
        layout.cells.resize(sec[kCells].count(10));
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            LayoutCell& c = layout.cells[i];
            const std::size_t at = i * 10;
            c.format = b.U8(at);
            c.width = b.U8(at + 1);
            c.flags = b.U16(at + 2);
            c.editFlags = b.U16(at + 4);
            // The file holds only form and cell; the copy in the middle is left at 0.
            c.address = CellAddress{b.U16(at + 6), 0, b.U16(at + 8)};
        }
        RecomputeCellSlots(layout);
    }

    // Lines come as a bare count; their ends are read from the rectangles and their pens from the
    // pen sections further down.
    layout.lines.resize(sec[kLineCount].bytes().U16(0));
    {
        const Bytes b = sec[kBoxes].bytes();
        layout.boxes.resize(sec[kBoxes].count(7));
        for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
            LayoutBox& box = layout.boxes[i];
            // These pen values are defaults: a pen width or style record naming this box replaces
            // them later.
            box.penWidth = b.U8(i * 7);
            box.penStyle = b.U8(i * 7 + 1);
            box.fillStyle = b.U8(i * 7 + 2);
            box.fillColour = b.U32(i * 7 + 3);
        }
    }
    {
        const Bytes b = sec[kAreas].bytes();
        layout.areas.resize(sec[kAreas].count(2));
        for (std::size_t i = 0; i < layout.areas.size(); ++i) layout.areas[i].value = b.I16(i * 2);
    }
    // Also the number of the first line, which LineOrBox subtracts, so it has to be set before the
    // pen sections are read.
    layout.textsAndCells = static_cast<std::uint16_t>(layout.texts.size() + layout.cells.size());
    {
        // One count runs through all five tables, in the same order in which ItemByNumber
        // subtracts their sizes. Lookups go by position and not by this field, so erasing an item
        // makes the two disagree for those behind it.
        std::uint16_t n = 0;
        const auto number = [&](auto& table) {
            for (auto& item : table) item.number = n++;
        };
        number(layout.texts);
        number(layout.cells);
        number(layout.lines);
        number(layout.boxes);
        number(layout.areas);
    }

    // Positions of texts and cells, rectangles of lines, boxes and areas.
    const std::size_t pointCount = layout.textsAndCells;
    const std::size_t rectCount = layout.lines.size() + layout.boxes.size() + layout.areas.size();
    // Starts at zero, so an item with no position record lands at (0, 0).
    std::vector<std::int16_t> points(2 * pointCount, 0);
    std::vector<Rect4> rects(rectCount);
    {
        const Bytes b = sec[kPositions].bytes();
        // Takes the smaller of the two counts: surplus records are ignored and would otherwise
        // write past the vector.
        const std::size_t n = std::min(sec[kPositions].count(4), pointCount);
        for (std::size_t i = 0; i < n; ++i) {
            points[2 * i] = b.I16(i * 4);
            points[2 * i + 1] = b.I16(i * 4 + 2);
        }
        const Bytes r = sec[kRectangles].bytes();
        const std::size_t m = std::min(sec[kRectangles].count(8), rectCount);
        for (std::size_t i = 0; i < m; ++i) {
            for (int k = 0; k < 4; ++k) rects[i].v[k] = r.I16(i * 8 + 2 * static_cast<std::size_t>(k));
        }
    }
    // Laser sections hold only differences: a record names an item and gives its new place,
    // written over the common one. The common positions must be read first.
    if (mode == 1) {
        const Bytes b = sec[kLaserPositions].bytes();
        for (std::size_t i = 0; i < sec[kLaserPositions].count(6); ++i) {
            const std::int16_t index = b.I16(i * 6);
            if (index < 0 || static_cast<std::size_t>(index) >= pointCount) continue;
            points[2 * static_cast<std::size_t>(index)] = b.I16(i * 6 + 2);
            points[2 * static_cast<std::size_t>(index) + 1] = b.I16(i * 6 + 4);
        }
        const Bytes r = sec[kLaserRectangles].bytes();
        for (std::size_t i = 0; i < sec[kLaserRectangles].count(10); ++i) {
            // Rectangles are numbered after the texts and cells: with 5 of those, item 7 is
            // rects[2]. A number below 5 turns negative and is passed over.
            const std::int32_t index = r.I16(i * 10) - static_cast<std::int32_t>(pointCount);
            if (index < 0 || static_cast<std::size_t>(index) >= rectCount) continue;
            for (int k = 0; k < 4; ++k) {
                rects[static_cast<std::size_t>(index)].v[k] = r.I16(i * 10 + 2 + 2 * static_cast<std::size_t>(k));
            }
        }
    }
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        layout.texts[i].x = points[2 * i];
        layout.texts[i].y = points[2 * i + 1];
    }
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        // Cells follow the texts in the points, so with 3 texts the first cell takes point 3.
        const std::size_t p = layout.texts.size() + i;
        layout.cells[i].x = points[2 * p];
        layout.cells[i].y = points[2 * p + 1];
    }
    {
        // The index runs on across the three tables, so the calls below must keep the order lines,
        // boxes, areas used in the numbering.
        std::size_t r = 0;
        const auto place = [&](auto& item) {
            item.x1 = rects[r].v[0];
            item.y1 = rects[r].v[1];
            item.x2 = rects[r].v[2];
            item.y2 = rects[r].v[3];
            ++r;
        };
        for (auto& line : layout.lines) place(line);
        for (auto& box : layout.boxes) place(box);
        for (auto& area : layout.areas) place(area);
    }

    // Attributes; later records for one item win; records naming no item are passed over.
    {
        const Bytes b = sec[kColours].bytes();
        for (std::size_t i = 0; i < sec[kColours].count(6); ++i) {
            // The record is 6 bytes: the number, then a 32-bit colour. Any kind of item can be
            // named, areas included.
            if (LayoutItemHeader* item = ItemByNumber(layout, b.I16(i * 6))) item->colour = b.U32(i * 6 + 2);
        }
    }
    {
        const Bytes b = sec[kVisibility].bytes();
        for (std::size_t i = 0; i < sec[kVisibility].count(3); ++i) {
            if (LayoutItemHeader* item = ItemByNumber(layout, b.I16(i * 3))) item->visibility = b.U8(i * 3 + 2);
        }
    }
    for (int language = 0; language < 2; ++language) {
        if (language != (english ? 1 : 0) && !allVariants) continue;
        ReadLabels(sec[language == 0 ? kFrenchLabels : kEnglishLabels], layout.labels[language]);
    }
    {
        const Bytes b = sec[kTextAligns].bytes();
        for (std::size_t i = 0; i < sec[kTextAligns].count(4); ++i) {
            const std::int16_t index = b.I16(i * 4);
            // Texts are numbered from 0, so the item number serves directly as the index. Texts
            // without a record keep the alignment and font they were constructed with.
            if (index < 0 || static_cast<std::size_t>(index) >= layout.texts.size()) continue;
            layout.texts[static_cast<std::size_t>(index)].align[0] = b.U8(i * 4 + 2);
            layout.texts[static_cast<std::size_t>(index)].align[1] = b.U8(i * 4 + 3);
        }
        const Bytes f = sec[kTextFonts].bytes();
        for (std::size_t i = 0; i < sec[kTextFonts].count(4); ++i) {
            const std::int16_t index = f.I16(i * 4);
            if (index < 0 || static_cast<std::size_t>(index) >= layout.texts.size()) continue;
            layout.texts[static_cast<std::size_t>(index)].font[0] = f.U8(i * 4 + 2);
            layout.texts[static_cast<std::size_t>(index)].font[1] = f.U8(i * 4 + 3);
        }
    }
    // Needs both the text table at its final size and the buffers filled.
    RecomputeTextOffsets(layout);
    {
        const Bytes b = sec[kPenWidths].bytes();
        for (std::size_t i = 0; i < sec[kPenWidths].count(3); ++i) {
            // Goes through LineOrBox, as only lines and boxes have a pen; numbers of other items
            // are ignored.
            if (LayoutLine* line = LineOrBox(layout, b.I16(i * 3))) line->penWidth = b.U8(i * 3 + 2);
        }
        const Bytes s = sec[kPenStyles].bytes();
        for (std::size_t i = 0; i < sec[kPenStyles].count(3); ++i) {
            if (LayoutLine* line = LineOrBox(layout, s.I16(i * 3))) line->penStyle = s.U8(i * 3 + 2);
        }
    }
    {
        const Bytes b = sec[kPageBreaks].bytes();
        for (std::size_t i = 0; i < sec[kPageBreaks].count(2); ++i) layout.pageBreaks.push_back(b.I16(i * 2));
    }
    // Both link sections share one 8-byte record, so one loop fills the forward and the reverse
    // table.
    for (int which = 0; which < 2; ++which) {
        const Section& s = sec[which == 0 ? kExpandLinks : kReverseExpandLinks];
        const Bytes b = s.bytes();
        auto& links = which == 0 ? layout.expandLinks : layout.reverseExpandLinks;
        for (std::size_t i = 0; i < s.count(8); ++i) {
            links.push_back(ExpandLink{b.I16(i * 8), b.I16(i * 8 + 2), b.I16(i * 8 + 4), b.I16(i * 8 + 6)});
        }
    }
    {
        const Bytes b = sec[kConditions].bytes();
        const std::size_t count = b.U16(0);
        // Records vary in length and must be walked one by one, starting behind the 2-byte count.
        // If one is cut short, the conditions before it stay and the problem text is set.
        std::size_t at = 2;
        for (std::size_t i = 0; i < count; ++i) {
            if (!b.Has(at, 6)) {
                layout.problem = "the conditions are cut short";
                break;
            }
            LayoutCondition condition;
            condition.first = b.U16(at);
            condition.last = b.U16(at + 2);
            condition.kind = b.U8(at + 4);
            const std::size_t length = b.U8(at + 5);
            if (!b.Has(at + 6, length)) {
                layout.problem = "the conditions are cut short";
                break;
            }
            // At most 49 characters are kept, but the step to the next record uses the stored
            // length: for a length of 60, at grows by 66. Stepping by the shortened length would
            // land inside the text.
            const auto chars = b.Slice(at + 6, std::min<std::size_t>(length, 49));
            condition.text.assign(chars.begin(), chars.end());
            // Drops padding from the first NUL on, which std::string would otherwise keep as part
            // of the text.
            if (const auto nul = condition.text.find('\0'); nul != std::string::npos) condition.text.resize(nul);
            layout.conditions.push_back(std::move(condition));
            at += 6 + length;
        }
    }
    {
        const Bytes b = sec[kInterlinks].bytes();
        // Records are only stored here; the items they join are not moved until PrepareLayout
        // resolves them.
        for (std::size_t i = 0; i < sec[kInterlinks].count(6); ++i) {
            layout.interlinks.push_back(
                LayoutInterlink{b.I16(i * 6), b.I16(i * 6 + 2), b.U8(i * 6 + 4), b.U8(i * 6 + 5)});
        }
    }
}

// A null location loads again from the one the layout already holds. The location, base form and
// page flag are set even when the resource is missing.
void LoadPrintLayout(PrintLayout& layout, const Location* where, int english, int laser, int allVariants)
{
    if (where) layout.where = *where;
    const std::uint16_t form = layout.where.form;
    layout.baseForm = BaseFormOfPage(form);
    // Marks a number in the range of single laser pages: 4512 sets the flag and has base form 12,
    // while 1200 reduces to 200 but leaves it clear.
    layout.onePage = (form >= 1500 && form <= 15000) ? 1 : 0;
    const std::optional<std::vector<std::uint8_t>> bytes = Resources().Read(resource_group::kLayouts, form);
    if (!bytes) {
        FreeLayoutContents(layout);
        // ReadLayoutSections is not reached on this path, so the flags are set here; otherwise the
        // layout would still report the previous language and mode.
        layout.english = static_cast<std::int16_t>(english);
        layout.laser = static_cast<std::int16_t>(laser);
        layout.allVariants = static_cast<std::int16_t>(allVariants);
        layout.problem = "there is no layout for form " + std::to_string(form);
        return;
    }
    ReadLayoutSections(layout, *bytes, english, laser, allVariants);
}

// Rebuilds the layout from the resource, so changes made to it in memory, such as lines removed by
// conditions, are undone and PrepareLayout has to run again.
void ReloadLayout(PrintLayout& layout)
{
    FreeLayoutContents(layout);
    const Location where = layout.where;
    LoadPrintLayout(layout, &where, layout.english, layout.laser, layout.allVariants);
}

// Formatted cell values are lost too, since loading lays out and clears the cell slots anew.
void ReloadLayoutText(PrintLayout& layout, int english)
{
    // Texts and labels come with the whole entry; reloading it in the other
    // language keeps every other table as the file gives it.
    const Location where = layout.where;
    LoadPrintLayout(layout, &where, english, layout.laser, layout.allVariants);
}

namespace {

// The first matching link wins. The target takes over the source's copy, so a link leads from copy
// 3 of one form to copy 3 of the other. On 0 the target is left untouched.
int FindLink(const std::vector<ExpandLink>& links, const CellAddress& source, CellAddress& target)
{
    for (const ExpandLink& link : links) {
        // Links are stored signed and addresses unsigned; casting the address gives equal bit
        // patterns equal values even above 32767.
        if (link.form == static_cast<std::int16_t>(source.form) &&
            link.line == static_cast<std::int16_t>(source.cell)) {
            target = CellAddress{static_cast<std::uint16_t>(link.targetForm), source.copy,
                                 static_cast<std::uint16_t>(link.targetLine)};
            return 1;
        }
    }
    return 0;
}

}  // namespace

int FindExpandLink(const PrintLayout& layout, const CellAddress& source, CellAddress& target)
{
    return FindLink(layout.expandLinks, source, target);
}

int FindReverseExpandLink(const PrintLayout& layout, const CellAddress& source, CellAddress& target)
{
    return FindLink(layout.reverseExpandLinks, source, target);
}

const LayoutItemHeader* FindLayoutItem(const PrintLayout& layout, std::uint16_t number)
{
    // The cast only lets const callers share ItemByNumber, which changes nothing; the result is
    // const again. A number past the last area gives null.
    return ItemByNumber(const_cast<PrintLayout&>(layout), number);
}

// A number past the last item also answers kArea, so use FindLayoutItem to learn whether the item
// exists.
LayoutItemKind LayoutItemKindOf(const PrintLayout& layout, std::uint16_t number)
{
    std::size_t n = number;
    if (n < layout.texts.size()) return LayoutItemKind::kText;
    n -= layout.texts.size();
    if (n < layout.cells.size()) return LayoutItemKind::kCell;
    n -= layout.cells.size();
    if (n < layout.lines.size()) return LayoutItemKind::kLine;
    n -= layout.lines.size();
    if (n < layout.boxes.size()) return LayoutItemKind::kBox;
    return LayoutItemKind::kArea;
}

}  // namespace quillon
