// The layout compiler. Mapping from the document to the compiled entry:
// layer 0 is mode 0 (preprinted forms), layer 1 the laser mode; an object
// on one layer only is hidden in the other mode; a text whose layer-1
// strings differ from its layer-0 strings becomes two items. Texts take
// x from their rectangle by alignment and y from its bottom; a cell's y is
// its rectangle's bottom less 2. Page ends give page breaks, bands the
// conditions (kind 0 BAND, 1 REPT, 2 COMP), interlinks and Expand words
// their sections. Texts and cells are stored in ascending y.
#include "printing/layout/layout_compiler.h"

#include "core/files/file_bytes.h"
#include "core/text/charset.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace quillon {

// Turns a layout document into the bytes of a compiled entry. CompileLayoutDocument gathers the
// visible objects into four tables (texts, cells, lines, boxes), sorts the first two, numbers the
// items through the tables in that order, and fills one SectionBytes per section;
// EncodeLayoutSections then joins the non-empty sections behind a header and a directory. The pass
// that gives the numbers and the pass that writes the records must walk the tables in the same
// order, because records refer to items by number. Source text comes in through ReadSource, and
// CompileLayoutPage cuts the parsed document down to one page before the same compilation.
SectionBytes& SectionBytes::U8(std::uint32_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
}

// Stores the low byte first and drops everything above 16 bits, so 0x12345 goes out as 45 23.
SectionBytes& SectionBytes::U16(std::uint32_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

// The low half goes first, so 0x00112233 is stored as 33 22 11 00.
SectionBytes& SectionBytes::U32(std::uint32_t v)
{
    return U16(v & 0xFFFF).U16(v >> 16);
}

SectionBytes& SectionBytes::Bytes(std::string_view s)
{
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
}

// Makes two passes over the sections, first for the directory and then for the bodies. Both must
// skip the same empty sections in the same order, or the offsets would point at the wrong bodies.
std::vector<std::uint8_t> EncodeLayoutSections(const CompiledLayoutHeader& header,
                                               const std::vector<std::uint8_t> (&sections)[kLayoutSectionCount])
{
    int present = 0;
    for (const auto& s : sections) present += s.empty() ? 0 : 1;
    SectionBytes out;
    out.U8('F').U8('F').U16(static_cast<std::uint32_t>(present * kLayoutDirectoryEntrySize)).U8(header.noLaser);
    out.U16(header.width).U16(header.height).U8(header.help);
    // The fields above take 10 bytes (two letters, a word, a byte, two words, a byte); zeros fill
    // the rest of the header.
    for (int i = 10; i < static_cast<int>(kLayoutHeaderSize); ++i) out.U8(0);
    // The first body starts right after the directory. This holds only while
    // kLayoutDirectoryEntrySize matches the 6 bytes written per entry below: index, zero byte and
    // 32-bit offset.
    std::uint32_t offset = static_cast<std::uint32_t>(kLayoutHeaderSize + present * kLayoutDirectoryEntrySize);
    for (int i = 0; i < kLayoutSectionCount; ++i) {
        if (sections[i].empty()) continue;
        out.U8(static_cast<std::uint32_t>(i)).U8(0).U32(offset);
        // Each body is preceded by 4 bytes, two zeros and its 16-bit length, so after a section of
        // 10 bytes the next offset is 14 higher. The offset points at those 4 bytes, not at the
        // content.
        offset += static_cast<std::uint32_t>(4 + sections[i].size());
    }
    std::vector<std::uint8_t> bytes = out.bytes();
    for (const auto& s : sections) {
        if (s.empty()) continue;
        const std::size_t length = s.size();
        bytes.push_back(0);
        bytes.push_back(0);
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.push_back(static_cast<std::uint8_t>(length >> 8));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return bytes;
}

namespace {

// The room a printed page leaves above its first line: two text rows.
constexpr std::int32_t kPageTopMargin = 20;

ReadError CompileError(const std::string& detail)
{
    return MakeReadError("", "", -1, "", detail);
}

// A text to be written, with its position per mode: index 0 is mode 0, index 1 the laser mode. The
// source pointer is borrowed from the document, which must outlive the item.
struct TextItem {
    const XGText* source = nullptr;
    int layer = 0;  // which layer's strings; -1 both
    std::uint8_t visibility = 0;
    std::int16_t x[2] = {}, y[2] = {};
    // Set when the two positions differ; only then does the item get a laser position record.
    bool laserDiffers = false;
};

struct CellItem {
    const XGEntryField* source = nullptr;
    std::uint8_t visibility = 0;
    std::int16_t x[2] = {}, y[2] = {};
    bool laserDiffers = false;
};

// Serves lines and boxes alike. It keeps whole rectangles, since all four edges are written for
// each mode.
struct GraphicItem {
    const XGVisibleObject* source = nullptr;
    std::uint8_t visibility = 0;
    Rect r[2];
    bool laserDiffers = false;
};

// Gives 0 for an object on both layers, and such an object gets no visibility record. An object on
// layer 1 only gives kHiddenInMode0.
std::uint8_t VisibilityOf(const XGVisibleObject& o)
{
    return static_cast<std::uint8_t>((o.OnLayer(0) ? 0 : kHiddenInMode0) | (o.OnLayer(1) ? 0 : kHiddenInLaser));
}

// The rectangle of each mode: an object on one layer only keeps that one in both.
void ModeRects(const XGVisibleObject& o, Rect (&r)[2])
{
    r[0] = o.OnLayer(0) ? o.rects[0] : o.rects[1];
    r[1] = o.OnLayer(1) ? o.rects[1] : o.rects[0];
}

// Any alignment other than 'R' or 'C' counts as left. The centre rounds down: left 10 and right 31
// give 10 + 21 / 2 = 20.
std::int16_t TextX(const Rect& r, std::uint16_t align)
{
    if (align == 'R') return r.right;
    if (align == 'C') return static_cast<std::int16_t>(r.left + (r.right - r.left) / 2);
    return r.left;
}

}  // namespace

Expected<std::vector<std::uint8_t>> CompileLayoutDocument(const LayoutDocument& document)
{
    using namespace layout_section;
    std::vector<TextItem> texts;
    std::vector<CellItem> cells;
    std::vector<GraphicItem> lines, boxes;
    std::vector<std::int16_t> pageBreaks;

    for (const auto& object : document.visibles) {
        Rect r[2];
        ModeRects(*object, r);
        switch (object->typeId()) {
            case xg_type::kText: {
                const auto& text = static_cast<const XGText&>(*object);
                // Adds one item for the text. Layer -1 means that one pair of strings serves both
                // modes; 0 or 1 picks the strings of that layer.
                const auto add = [&](int layer, std::uint8_t visibility) {
                    TextItem item;
                    item.source = &text;
                    item.layer = layer;
                    item.visibility = visibility;
                    for (int m = 0; m < 2; ++m) {
                        // The alignment for a mode comes from that mode's layer if the text is on
                        // it, otherwise from the other layer, just as ModeRects chooses the
                        // rectangle.
                        const int l = text.OnLayer(m) ? m : 1 - m;
                        item.x[m] = TextX(r[m], text.aligns[l]);
                        item.y[m] = r[m].bottom;
                    }
                    item.laserDiffers = item.x[0] != item.x[1] || item.y[0] != item.y[1];
                    texts.push_back(item);
                };
                // Entries 0 and 1 are the French and English strings of layer 0, entries 2 and 3
                // those of layer 1. An item can hold only one such pair, so a difference in either
                // language needs two items, each hidden in the other's mode.
                if (text.OnBothLayers() && (text.texts[2] != text.texts[0] || text.texts[3] != text.texts[1])) {
                    add(0, kHiddenInLaser);
                    add(1, kHiddenInMode0);
                } else {
                    add(-1, VisibilityOf(text));
                }
                break;
            }
            case xg_type::kEntryField: {
                CellItem item;
                item.source = static_cast<const XGEntryField*>(object.get());
                item.visibility = VisibilityOf(*object);
                for (int m = 0; m < 2; ++m) {
                    item.x[m] = r[m].left;
                    item.y[m] = static_cast<std::int16_t>(r[m].bottom - 2);
                }
                item.laserDiffers = item.x[0] != item.x[1] || item.y[0] != item.y[1];
                cells.push_back(item);
                break;
            }
            case xg_type::kLine:
            case xg_type::kBox: {
                GraphicItem item;
                item.source = object.get();
                item.visibility = VisibilityOf(*object);
                item.r[0] = r[0];
                item.r[1] = r[1];
                item.laserDiffers = !(r[0] == r[1]);
                (object->typeId() == xg_type::kLine ? lines : boxes).push_back(item);
                break;
            }
            case xg_type::kPageEnd:
                // A page end on layer 1 gives its position there, even if it stands on layer 0 as
                // well.
                pageBreaks.push_back(object->RectOn(object->OnLayer(1) ? 1 : 0).top);
                break;
            default:
                break;  // pictures draw nothing
        }
    }
    // Sorting must come before the numbering below, because an item's number is its place in the
    // sorted tables. The sort is stable, so texts at the same height keep their document order;
    // only the mode 0 height counts, not the laser one.
    std::stable_sort(texts.begin(), texts.end(), [](const TextItem& a, const TextItem& b) { return a.y[0] < b.y[0]; });
    std::stable_sort(cells.begin(), cells.end(), [](const CellItem& a, const CellItem& b) { return a.y[0] < b.y[0]; });
    std::sort(pageBreaks.begin(), pageBreaks.end());

    const std::size_t itemCount = texts.size() + cells.size() + lines.size() + boxes.size();
    // Item numbers are stored as signed 16-bit values, so the total is checked before any number
    // is given.
    if (itemCount > 0x7FFF) return CompileError("the layout has more than 32767 items");

    // Item numbers by object id, for interlinks (the first item of an object).
    std::map<std::uint16_t, std::int16_t> itemOf;
    std::int16_t number = 0;
    // The count goes up even when the id is already in the map, so the second half of a split text
    // still uses a number while the id keeps its first one. With 3 texts and 2 cells, the cells
    // are 3 and 4 and the first line is 5.
    for (const TextItem& t : texts) itemOf.emplace(t.source->id, number++);
    for (const CellItem& c : cells) itemOf.emplace(c.source->id, number++);
    for (const GraphicItem& g : lines) itemOf.emplace(g.source->id, number++);
    for (const GraphicItem& g : boxes) itemOf.emplace(g.source->id, number++);

    SectionBytes s[kLayoutSectionCount];
    s[kTextCount].U16(static_cast<std::uint32_t>(texts.size()));
    for (const TextItem& t : texts) {
        const int layer = t.layer < 0 ? 0 : t.layer;
        // Finds the first string of the pair to write: 0 for layer 0, 2 for layer 1. An item for
        // both modes takes the first layer its text is on, so a text on layer 1 only uses strings
        // 2 and 3.
        const int base = (t.layer < 0 ? t.source->FirstLayer() : layer) == 0 ? 0 : 2;
        // Every text adds one zero-terminated string to each language section, even an empty one,
        // so that the nth string belongs to the nth text.
        s[kFrenchTexts].Bytes(AnsiToOem(t.source->texts[base])).U8(0);
        s[kEnglishTexts].Bytes(AnsiToOem(t.source->texts[base + 1])).U8(0);
    }
    for (const CellItem& c : cells) {
        const XGEntryField& f = *c.source;
        // A record is 10 bytes and holds no item number; its place in the section ties it to its
        // cell, so this loop must follow the sorted order.
        s[kCells].U8(f.format).U8(f.length).U16(f.fieldFlags).U16(f.editFlags).U16(f.form).U16(f.cell);
    }
    s[kLineCount].U16(static_cast<std::uint32_t>(lines.size()));
    for (const GraphicItem& g : boxes) {
        // The cast holds because only objects of type kBox were put in this table.
        const auto& box = static_cast<const XGBox&>(*g.source);
        s[kBoxes].U8(box.penWidth).U8(box.penStyle).U8(box.fillStyle).U32(box.fillColour);
    }
    // Counting starts again from 0 and must repeat the order used for itemOf, or the attribute
    // records and interlinks would name different items.
    number = 0;
    // Writes records only for values other than zero. It reads the running number by reference, so
    // it must be called before the number is raised for the next item.
    const auto itemAttributes = [&](const XGVisibleObject& o, std::uint8_t visibility) {
        if (visibility) s[kVisibility].I16(number).U8(visibility);
        if (o.colour) s[kColours].I16(number).U32(o.colour);
    };
    for (const TextItem& t : texts) {
        s[kPositions].I16(t.x[0]).I16(t.y[0]);
        if (t.laserDiffers)
            s[kLaserPositions]
                .I16(number)
                .U16(static_cast<std::uint16_t>(t.x[1]))
                .U16(static_cast<std::uint16_t>(t.y[1]));
        itemAttributes(*t.source, t.visibility);
        const XGText& x = *t.source;
        const auto layerOf = [&](int m) { return x.OnLayer(m) ? m : 1 - m; };
        s[kTextFonts].I16(number).U8(x.fonts[layerOf(0)]).U8(x.fonts[layerOf(1)]);
        s[kTextAligns].I16(number).U8(x.aligns[layerOf(0)]).U8(x.aligns[layerOf(1)]);
        ++number;
    }
    for (const CellItem& c : cells) {
        s[kPositions].I16(c.x[0]).I16(c.y[0]);
        if (c.laserDiffers)
            s[kLaserPositions]
                .I16(number)
                .U16(static_cast<std::uint16_t>(c.x[1]))
                .U16(static_cast<std::uint16_t>(c.y[1]));
        itemAttributes(*c.source, c.visibility);
        ++number;
    }
    // Lines come before boxes, as in the numbering.
    for (const auto* table : {&lines, &boxes}) {
        for (const GraphicItem& g : *table) {
            s[kRectangles].I16(g.r[0].left).I16(g.r[0].top).I16(g.r[0].right).I16(g.r[0].bottom);
            if (g.laserDiffers) {
                s[kLaserRectangles].I16(number).U16(static_cast<std::uint16_t>(g.r[1].left));
                s[kLaserRectangles]
                    .U16(static_cast<std::uint16_t>(g.r[1].top))
                    .U16(static_cast<std::uint16_t>(g.r[1].right));
                s[kLaserRectangles].U16(static_cast<std::uint16_t>(g.r[1].bottom));
            }
            itemAttributes(*g.source, g.visibility);
            // Boxes are cast to XGLine here too, which needs XGBox to derive from XGLine.
            const auto& line = static_cast<const XGLine&>(*g.source);
            if (line.penWidth) s[kPenWidths].I16(number).U8(line.penWidth);
            if (line.penStyle) s[kPenStyles].I16(number).U8(line.penStyle);
            ++number;
        }
    }

    // Expand links from the field information of entry fields.
    for (const auto& o : document.others) {
        if (!o->IsKindOf(xg_type::kFieldExtraInfo)) continue;
        const auto& info = static_cast<const XGFieldExtraInfo&>(*o);
        // Field information of any other kind is passed over and does not reach the compiled
        // entry.
        if (info.kind != edit_flag::kExpand) continue;
        s[kExpandLinks].U16(info.form).U16(info.cell).U16(info.targetForm).U16(info.targetCell);
    }

    // Conditions, in the order the bands stand in the file.
    std::vector<const XGExclusionBand*> bands;
    // LayoutDocument::Place puts each new band at the front of its list, so walking it backwards
    // restores the file order.
    for (auto it = document.bands.rbegin(); it != document.bands.rend(); ++it) {
        bands.push_back(static_cast<const XGExclusionBand*>(it->get()));
    }
    if (!bands.empty()) {
        s[kConditions].U16(static_cast<std::uint32_t>(bands.size()));
        for (const XGExclusionBand* band : bands) {
            const std::string text = AnsiToOem(band->text);
            // The length is checked on the OEM text, which is what gets stored, while the message
            // shows the text as the document holds it.
            if (text.size() > 49) {
                return CompileError("the condition \"" + band->text + "\" is longer than 49 characters");
            }
            const std::uint32_t kind = band->typeId() == xg_type::kRepeatedBand     ? 1
                                       : band->typeId() == xg_type::kCompressedBand ? 2
                                                                                    : 0;
            s[kConditions].U16(static_cast<std::uint16_t>(band->top)).U16(static_cast<std::uint16_t>(band->bottom));
            s[kConditions].U8(kind).U8(static_cast<std::uint32_t>(text.size())).Bytes(text);
        }
    }

    // Interlinks, in file order.
    for (auto it = document.others.rbegin(); it != document.others.rend(); ++it) {
        if (!(*it)->IsKindOf(xg_type::kInterLink)) continue;
        const auto& link = static_cast<const XGInterLink&>(**it);
        // The lookup is tested only inside the loop, for a direction in use. A link whose four
        // directions are all kNone is passed over even if its object is unknown.
        const auto target = itemOf.find(link.objectId);
        for (int d = 0; d < 4; ++d) {
            if (link.links[d].mode == LinkMode::kNone) continue;
            const auto source = itemOf.find(link.links[d].target);
            if (target == itemOf.end() || source == itemOf.end()) {
                return CompileError("the interlink of object #" + std::to_string(link.objectId) + " names object #" +
                                    std::to_string(link.links[d].target) + ", which the layout does not have");
            }
            // The record holds the linked object's number, the number of the object this direction
            // names, the direction from 0 to 3, and then 1 for a stretch or 0 for any other mode.
            s[kInterlinks].I16(target->second).I16(source->second).U8(static_cast<std::uint32_t>(d));
            s[kInterlinks].U8(link.links[d].mode == LinkMode::kStretch ? 1 : 0);
        }
    }
    for (std::int16_t y : pageBreaks) s[kPageBreaks].I16(y);

    std::vector<std::uint8_t> sections[kLayoutSectionCount];
    // Sections that nothing was written to stay empty and get no directory entry. The text and
    // line counts are written even when zero, so those two are present in every entry.
    for (int i = 0; i < kLayoutSectionCount; ++i) sections[i] = s[i].bytes();
    CompiledLayoutHeader header;
    header.noLaser = document.draftOnly ? 1 : 0;
    header.width = document.pageWidth;
    header.height = document.pageLength;
    header.help = document.help ? 1 : 0;
    return EncodeLayoutSections(header, sections);
}

namespace {

// Reads a source, its messages collected as the compiler reports them.
Expected<void> ReadSource(std::string_view utf8Text, const std::string& name, LayoutDocument& document)
{
    std::string problems;
    // The sink refers to the local string, so the previous sink must be put back before this
    // function returns.
    const LayoutErrorSink previous =
        SetLayoutErrorSink([&](const std::string& message) { problems += name + ": " + message + "\n"; });
    const bool read = document.ReadLayoutText(AnsiToOem(Utf8ToAnsi(utf8Text)));
    SetLayoutErrorSink(previous);
    // Warnings of the reader (a second field format, a missing one) refuse a source too.
    if (!read || !problems.empty()) {
        // Each message ended in a newline; the last one is cut so that the detail does not end in
        // a blank line.
        if (!problems.empty() && problems.back() == '\n') problems.pop_back();
        return MakeReadError(name, "", -1, "", problems);
    }
    return {};
}

// Puts the source name in front of the compiler's message, which by itself does not say which
// source it concerns.
Expected<std::vector<std::uint8_t>> Compiled(const LayoutDocument& document, const std::string& name)
{
    Expected<std::vector<std::uint8_t>> compiled = CompileLayoutDocument(document);
    if (!compiled) return MakeReadError(name, "", -1, "", name + ": " + compiled.error().detail);
    return compiled;
}

}  // namespace

Expected<std::vector<std::uint8_t>> CompileLayoutSource(std::string_view utf8Text, const std::string& name)
{
    LayoutDocument document;
    if (Expected<void> read = ReadSource(utf8Text, name, document); !read) return read.error();
    return Compiled(document, name);
}

Expected<void> CompileLayoutFile(const std::filesystem::path& source, const std::filesystem::path& output)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) return MakeReadError(source.string(), "", -1, "", source.string() + ": the file cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The path serves as the source name, so each message of the reader starts with it.
    Expected<std::vector<std::uint8_t>> compiled = CompileLayoutSource(text, source.string());
    if (!compiled) return compiled.error();
    if (!WriteFileAtomically(output.string(), *compiled)) {
        return MakeReadError(output.string(), "", -1, "", output.string() + ": the compiled layout cannot be written");
    }
    return {};
}

// Cuts the parsed document down in place: it keeps the objects of one page, moves them up, copies
// layer 1 over layer 0, drops the bands and links that no longer apply, and compiles what is left.
Expected<std::vector<std::uint8_t>> CompileLayoutPage(std::string_view utf8Text, const std::string& name, int page)
{
    LayoutDocument document;
    if (Expected<void> read = ReadSource(utf8Text, name, document); !read) return read.error();
    std::vector<std::int32_t> ends;
    for (const auto& o : document.visibles) {
        // Only page ends on layer 1 count, since the page is cut from that layer.
        if (o->IsKindOf(xg_type::kPageEnd) && o->OnLayer(1)) ends.push_back(o->rects[1].top);
    }
    std::sort(ends.begin(), ends.end());
    // Without page ends, page 2 runs from 660 to 1320.
    std::int32_t start = 660 * (page - 1), end = 660 * page;
    if (!ends.empty()) {
        // With page ends at 700 and 1400, page 1 is 0 to 700, page 2 is 700 to 1400 and page 3 is
        // 1400 to 0x7FFF. Page 4 starts and ends at 0x7FFF, so it holds nothing.
        start = page == 1                                  ? 0
                : page - 2 < static_cast<int>(ends.size()) ? ends[static_cast<std::size_t>(page - 2)]
                                                           : 0x7FFF;
        end = page - 1 < static_cast<int>(ends.size()) ? ends[static_cast<std::size_t>(page - 1)] : 0x7FFF;
    }
    // An object belongs to the page its top lies on, with the start included and the end not, so
    // one that crosses a page end stays whole on the earlier page. Page ends go too, which leaves
    // the result without page breaks.
    std::erase_if(document.visibles, [&](const std::unique_ptr<XGVisibleObject>& o) {
        return !o->OnLayer(1) || o->IsKindOf(xg_type::kPageEnd) || o->rects[1].top < start || o->rects[1].top >= end;
    });
    // A later page keeps the top margin of a page: where its first line
    // (a text's baseline, a cell's or a rule's foot) would stand closer to
    // the top than that, the page moves down to it.
    std::int32_t shift = start;
    if (page > 1 && !document.visibles.empty()) {
        std::int32_t first = end;
        for (const auto& o : document.visibles) first = std::min<std::int32_t>(first, o->rects[1].bottom);
        // The shift is never more than the page start. With start 660, a first foot at 670 gives
        // min(660, 650) = 650 and lands at 20; a first foot at 700 gives 660 and lands at 40.
        shift = std::min(start, first - kPageTopMargin);
    }
    for (auto& o : document.visibles) {
        OffsetRect(o->rects[1], 0, static_cast<std::int16_t>(-shift));
        // The page is the same in both modes: layer 1 throughout.
        o->rects[0] = o->rects[1];
        // With both layer flags set, VisibilityOf gives 0 and the object shows in both modes.
        o->flags = static_cast<std::uint8_t>(o->flags | xg_flag::kLayer0 | xg_flag::kLayer1);
        if (o->typeId() == xg_type::kText) {
            auto& text = static_cast<XGText&>(*o);
            // Layer 0 must get the strings of layer 1, or CompileLayoutDocument would find them
            // different and split the text into two items.
            text.texts[0] = text.texts[2];
            text.texts[1] = text.texts[3];
            text.fonts[0] = text.fonts[1];
            text.aligns[0] = text.aligns[1];
        }
    }
    std::erase_if(document.bands, [&](const std::unique_ptr<XGObject>& b) {
        const auto& band = static_cast<const XGExclusionBand&>(*b);
        return band.top < start || band.top >= end;
    });
    // Bands move by the same amount as the objects, so they still cover the same rows.
    for (auto& b : document.bands) {
        auto& band = static_cast<XGExclusionBand&>(*b);
        band.top = static_cast<std::int16_t>(band.top - shift);
        band.bottom = static_cast<std::int16_t>(band.bottom - shift);
    }
    // Runs after the objects have been cut, because CompileLayoutDocument refuses a link to an
    // object that is gone. One missing object in a direction in use drops the whole link,
    // including its other directions.
    std::erase_if(document.others, [&](const std::unique_ptr<XGObject>& o) {
        if (!o->IsKindOf(xg_type::kInterLink)) return false;
        const auto& link = static_cast<const XGInterLink&>(*o);
        if (!document.FindObjectById(link.objectId)) return true;
        for (const InterLinkDirection& d : link.links) {
            if (d.mode != LinkMode::kNone && !document.FindObjectById(d.target)) return true;
        }
        return false;
    });
    // The result is one page whatever length the source had, and clearing draftOnly makes the
    // header's noLaser 0.
    document.pageLength = 660;
    document.draftOnly = false;
    return Compiled(document, name);
}

}  // namespace quillon
