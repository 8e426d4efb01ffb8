// LayoutDocument: its lists, and the reading and writing of its text form
// and binary form.
#include "printing/layout/layout_document.h"

#include "core/files/data_stream.h"
#include "core/files/file_bytes.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace quillon {

// Holds a layout as lists of objects and converts it from and to a text form and a binary form.
// Both readers create each object from its tag or type id, let it read itself, and pass it to
// Place, which picks the list by type. Visible objects are appended, while fonts, bitmaps, bands
// and the rest go in at the front, so those lists run from newest to oldest and code that needs
// file order must walk them backwards. The writers go through the lists from front to back.
LayoutDocument::LayoutDocument() : fonts(BuildDefaultFontList()) {}

LayoutDocument::~LayoutDocument() = default;

// Empties the lists only: page size, flags and origin keep their values. The default fonts from
// the constructor go as well.
void LayoutDocument::ClearDocumentLists()
{
    fonts.clear();
    bitmaps.clear();
    visibles.clear();
    bands.clear();
    others.clear();
}

// Takes ownership and moves the rectangles of both layers by the current origin, so the stored
// positions already include it.
void LayoutDocument::AddVisibleObject(std::unique_ptr<XGVisibleObject> object)
{
    for (Rect& r : object->rects) OffsetRect(r, origin.h, origin.v);
    visibles.push_back(std::move(object));
}

void LayoutDocument::Place(std::unique_ptr<XGObject> object)
{
    if (object->IsKindOf(xg_type::kVisible)) {
        std::unique_ptr<XGVisibleObject> visible(static_cast<XGVisibleObject*>(object.release()));
        AddVisibleObject(std::move(visible));
        const XGVisibleObject& added = *visibles.back();
        // A layer 1 object that reaches below the page makes the page longer: with length 660, a
        // bottom at 700 sets it to 700. The check uses the rectangle after the origin was added,
        // and it never shortens the page.
        if (added.OnLayer(1) && added.rects[1].bottom > static_cast<std::int32_t>(pageLength)) {
            pageLength = static_cast<std::uint16_t>(added.rects[1].bottom);
        }
    } else if (object->IsKindOf(xg_type::kFont)) {
        // Fonts that are read stand before the default ones, the latest first.
        fonts.insert(fonts.begin(), std::unique_ptr<XGFont>(static_cast<XGFont*>(object.release())));
    } else if (object->IsKindOf(xg_type::kBitmap)) {
        bitmaps.insert(bitmaps.begin(), std::move(object));
    } else if (object->IsKindOf(xg_type::kExclusionBand)) {
        bands.insert(bands.begin(), std::move(object));
    } else {
        others.insert(others.begin(), std::move(object));
    }
}

// Reads record by record and stops at the first one that fails. Objects placed before that stay in
// the document, so the caller must check the result.
bool LayoutDocument::ReadLayoutText(std::string_view text)
{
    LayoutTokenizer tokenizer(text);
    while (tokenizer.ReadRecordLine() != tokenizer_state::kEndOfFile) {
        const std::string tag = tokenizer.NextToken();
        if (tag.empty()) continue;  // a blank record
        // Tags and head words match in any letter case, and an unknown head word is skipped
        // without a message.
        if (strcasecmp(tag.c_str(), "HEAD") == 0) {
            while (tokenizer.HasToken()) {
                const std::string word = tokenizer.NextToken();
                if (strcasecmp(word.c_str(), "DRAFTONLY") == 0) {
                    draftOnly = true;
                } else if (strcasecmp(word.c_str(), "WIDTH") == 0) {
                    // The head counts columns of 6 units and rows of 10: WIDTH 80 gives 480 and
                    // LENGTH 66 gives 660.
                    pageWidth = static_cast<std::uint16_t>(6 * tokenizer.ReadInteger());
                } else if (strcasecmp(word.c_str(), "LENGTH") == 0) {
                    pageLength = static_cast<std::uint16_t>(10 * tokenizer.ReadInteger());
                } else if (strcasecmp(word.c_str(), "HELP") == 0) {
                    help = true;
                }
            }
            continue;
        }
        std::unique_ptr<XGObject> object = CreateByTag(tag);
        if (!object) {
            XGError("Unknown Object type : %s -- aborting", tag.c_str());
            return false;
        }
        SubObjects subObjects;
        if (!object->ReadText(tokenizer, subObjects)) {
            XGError("An error has occured reading the file -- aborting");
            return false;
        }
        Place(std::move(object));
        // One record can yield further objects. They go straight to this list without passing
        // through Place, and the last of them ends up first.
        for (auto& sub : subObjects) others.insert(others.begin(), std::move(sub));
    }
    return true;
}

// The binary form has no head, so the width and the flags keep the values they had; the length can
// still grow through Place.
bool LayoutDocument::ReadLayoutBinary(std::string_view bytes, const std::string& name)
{
    MemoryStream stream(bytes, name);
    while (stream.Remaining() > 0) {
        std::uint8_t id = 0;
        stream.ReadByte(id);
        // The type byte is read as signed, so 0xFF means type -1.
        std::unique_ptr<XGObject> object = CreateByTypeId(static_cast<std::int8_t>(id));
        if (!object) {
            XGError("Unknown Object type : %d -- aborting!", static_cast<int>(static_cast<std::int8_t>(id)));
            return false;
        }
        if (!object->ReadBinary(stream)) {
            XGError("An error has occured reading the file -- aborting");
            return false;
        }
        Place(std::move(object));
    }
    return true;
}

bool LayoutDocument::ReadLayoutFile(const std::filesystem::path& path, bool binary)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        XGError("Can't open file %s!", path.string().c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return binary ? ReadLayoutBinary(bytes, path.string()) : ReadLayoutText(bytes);
}

std::string LayoutDocument::LayoutText(bool withHead) const
{
    std::string out;
    if (withHead) {
        // The reverse of reading the head, in whole columns and rows: 480 becomes 80, and a length
        // of 665 is written as 66.
        out += "HEAD\tWIDTH " + std::to_string(pageWidth / 6) + " LENGTH " + std::to_string(pageLength / 10);
        if (help) out += " HELP";
        if (draftOnly) out += " DRAFTONLY";
        out += "\n";
    }
    const auto write = [&](const XGObject& object) {
        std::string line;
        object.WriteText(line, *this);
        out += line;
        out += "\n";
    };
    // Fonts and the objects in the others list get no records of their own here; WriteText is
    // given the document along with the line to fill.
    for (const auto& o : bands) write(*o);
    for (const auto& o : bitmaps) write(*o);
    for (const auto& o : visibles) write(*o);
    return out;
}

// Unlike the text form, this writes the others list too, after the visible objects. Fonts are left
// out here as well.
std::vector<std::uint8_t> LayoutDocument::LayoutBinary() const
{
    MemoryStream stream("layout");
    for (const auto& o : bands) o->WriteBinary(stream);
    for (const auto& o : bitmaps) o->WriteBinary(stream);
    for (const auto& o : visibles) o->WriteBinary(stream);
    for (const auto& o : others) o->WriteBinary(stream);
    return stream.TakeBytes();
}

bool LayoutDocument::WriteLayoutFile(const std::filesystem::path& path, bool binary) const
{
    std::FILE* file = std::fopen(path.string().c_str(), binary ? "wb" : "w");
    if (!file) {
        XGError("Can't open file %s!", path.string().c_str());
        return false;
    }
    bool ok = true;
    if (binary) {
        const std::vector<std::uint8_t> bytes = LayoutBinary();
        ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    } else {
        const std::string text = LayoutText();
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
    // The file is closed even after a short write. A failed close counts as a failure too, since
    // buffered data may reach the disk only then.
    return (std::fclose(file) == 0) && ok;
}

// Returns the first match, which is the link added last, or null if there is none. The document
// still owns the object.
const XGInterLink* LayoutDocument::InterLinkOf(std::uint16_t id) const
{
    for (const auto& o : others) {
        if (o->IsKindOf(xg_type::kInterLink)) {
            const auto* link = static_cast<const XGInterLink*>(o.get());
            if (link->objectId == id) return link;
        }
    }
    return nullptr;
}

// Collects all matches, the latest added first; the result is empty if there are none. The
// pointers are valid only as long as the document keeps those objects.
std::vector<const XGFieldExtraInfo*> LayoutDocument::ExtraInfoOf(std::uint16_t form, std::uint16_t cell) const
{
    std::vector<const XGFieldExtraInfo*> found;
    for (const auto& o : others) {
        if (o->IsKindOf(xg_type::kFieldExtraInfo)) {
            const auto* info = static_cast<const XGFieldExtraInfo*>(o.get());
            if (info->form == form && info->cell == cell) found.push_back(info);
        }
    }
    return found;
}

}  // namespace quillon
