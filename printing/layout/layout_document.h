// A page layout as a document of layout objects: its lists, the reader and
// writer of its text form and binary form, and (layout_drawing.cpp) its
// drawing by layers, pagination, interlinks, hit tests and selection edits.
#pragma once

#include "printing/layout/layout_objects.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class LayoutDocument {
public:
    using ObjectList = std::vector<std::unique_ptr<XGObject>>;

    LayoutDocument();
    virtual ~LayoutDocument();
    LayoutDocument(const LayoutDocument&) = delete;
    LayoutDocument& operator=(const LayoutDocument&) = delete;

    // Text form (binary false) or binary form; false after a reported error.
    bool ReadLayoutFile(const std::filesystem::path& path, bool binary);
    bool WriteLayoutFile(const std::filesystem::path& path, bool binary) const;
    // The same on bytes in memory; `name` names the source in messages.
    bool ReadLayoutText(std::string_view text);
    bool ReadLayoutBinary(std::string_view bytes, const std::string& name);
    // The text form as WriteLayoutFile writes it; with `withHead` a HEAD
    // record first (width, length and flags, which the text form otherwise loses).
    std::string LayoutText(bool withHead = false) const;
    std::vector<std::uint8_t> LayoutBinary() const;

    void AddVisibleObject(std::unique_ptr<XGVisibleObject> object);
    void ClearDocumentLists();

    // ---- drawing and editing ----
    void DrawLayer(PrintPort& port, int layer, const Rect* r);
    void PrintDocument(PrintPort& port);
    void ApplyInterlinks(PrintPort& port, int layer);
    Rect MeasureLinkedRect(const XGVisibleObject& target, PrintPort& port, int layer) const;
    XGVisibleObject* FindObjectById(std::uint16_t id) const;
    XGVisibleObject* TopmostObjectAt(Point point, int layer) const;
    XGVisibleObject* NextObjectInRect(const Rect& r, int layer, const XGVisibleObject* after) const;
    XGVisibleObject* NextObjectOnLayer(const XGVisibleObject* object, int layer) const;
    XGVisibleObject* PreviousObjectOnLayer(const XGVisibleObject* object, int layer) const;
    XGVisibleObject* FirstSelectedObject() const;
    Rect SelectionBounds(int layer) const;
    Rect TakeSelectionBounds(int layer);
    void MoveScaleSelection(int layer, std::int16_t dx, std::int16_t dy, int xPercent, int yPercent);

    // The interlink of an object id and the field information of an entry
    // field, from the other-objects list (null / empty when none).
    const XGInterLink* InterLinkOf(std::uint16_t id) const;
    std::vector<const XGFieldExtraInfo*> ExtraInfoOf(std::uint16_t form, std::uint16_t cell) const;

    std::uint16_t pageWidth = 480;
    std::uint16_t pageLength = 660;
    bool draftOnly = false;
    bool help = false;
    Point origin{};

    FontList fonts;  // the default list, then fonts read (at the front)
    ObjectList bitmaps;
    std::vector<std::unique_ptr<XGVisibleObject>> visibles;  // in drawing order
    ObjectList bands;
    ObjectList others;  // cells, interlinks, field information, heads

private:
    void Place(std::unique_ptr<XGObject> object);
};

}  // namespace quillon
