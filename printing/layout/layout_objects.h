// The layout object model: the registered classes of a page layout (fonts,
// bands, cells, page ends, entry fields, texts, lines, boxes, pictures,
// interlinks, field information), their class registry, the tokenizer of
// the line-oriented text form and each class's text and binary records.
// Drawing and editing behaviour is in layout_drawing.cpp.
#pragma once

#include "core/text/geometry.h"
#include "core/base/list_node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class DataStream;
class LayoutDocument;
class PrintPort;
class XGObject;

// Type ids of the binary form (and of IsKindOf).
namespace xg_type {
inline constexpr std::int16_t kObject = 1;
inline constexpr std::int16_t kHead = 2;
inline constexpr std::int16_t kVisible = 10;
inline constexpr std::int16_t kEntryField = 11;
inline constexpr std::int16_t kText = 12;
inline constexpr std::int16_t kLine = 13;
inline constexpr std::int16_t kBox = 14;
inline constexpr std::int16_t kPicture = 15;
inline constexpr std::int16_t kPageEnd = 40;
inline constexpr std::int16_t kExclusionBand = 50;
inline constexpr std::int16_t kRepeatedBand = 52;
inline constexpr std::int16_t kCompressedBand = 54;
inline constexpr std::int16_t kCell = 60;
inline constexpr std::int16_t kFieldExtraInfo = 80;
inline constexpr std::int16_t kInterLink = 85;
inline constexpr std::int16_t kFont = 90;
inline constexpr std::int16_t kBitmap = 95;
}  // namespace xg_type

struct ClassDescriptor {
    const char* name;
    const char* tag;
    std::int16_t typeId;
    std::uint16_t size;
    std::unique_ptr<XGObject> (*factory)();
    const ClassDescriptor* base;
    const ClassDescriptor* next;
};

// Every layout error goes here: by default a plain error box; the layout
// compiler and tests collect them instead. Returns the previous sink.
using LayoutErrorSink = std::function<void(const std::string&)>;
LayoutErrorSink SetLayoutErrorSink(LayoutErrorSink sink);
// Formats the message printf-style and hands it to the sink.
void XGError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- The text-form tokenizer ----

namespace tokenizer_state {
inline constexpr std::uint16_t kOk = 0;
inline constexpr std::uint16_t kEndOfFile = 1;
inline constexpr std::uint16_t kEndOfRecord = 2;
inline constexpr std::uint16_t kIntegerMissing = 3;
inline constexpr std::uint16_t kRectangleIncomplete = 4;
inline constexpr std::uint16_t kStar = 5;  // ReadRectangle's result for "*"
}  // namespace tokenizer_state

inline constexpr std::size_t kLayoutRecordLimit = 1000;

class LayoutTokenizer {
public:
    explicit LayoutTokenizer(std::string_view text) : text_(text) {}

    // Reads the next record (joining lines that end in a backslash) and
    // splits it; the state, 1 at the end of the text.
    std::uint16_t ReadRecordLine();
    // The next token; "" and state 2 at the end of the record.
    std::string NextToken();
    // A number with an optional one-letter prefix (' ' when none).
    long ReadInteger(char* prefix = nullptr);
    // Four integers; kStar for "*", kRectangleIncomplete when one is missing.
    std::uint16_t ReadRectangle(Rect& rect);
    // True when tokens remain in the record.
    bool HasToken() const { return next_ < tokens_.size(); }

    int line() const { return line_; }
    std::uint16_t state() const { return state_; }
    // The first error of a record sticks; nothing changes at the end of the text.
    void SetState(std::uint16_t state)
    {
        if (state_ == tokenizer_state::kOk) state_ = state;
    }
    void ClearState(std::uint16_t state)
    {
        if (state_ == state) state_ = tokenizer_state::kOk;
    }

private:
    void SplitTokens(const std::string& record);

    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 0;
    std::uint16_t state_ = tokenizer_state::kOk;
    std::vector<std::string> tokens_;
    std::size_t next_ = 0;
};

// "a string", "an integer value", "a rectangle" for states 2 to 4.
const char* DescribeTokenizerError(std::uint16_t state);

// ---- The classes ----

// Objects created while another is read (interlinks, field information).
using SubObjects = std::vector<std::unique_ptr<XGObject>>;

class XGObject : public ListNode {
public:
    static const ClassDescriptor kDescriptor;
    virtual const ClassDescriptor& GetClassDescriptor() const { return kDescriptor; }
    // Binary form: the type id byte was read by the caller.
    virtual bool ReadBinary(DataStream& stream);
    virtual bool ReadText(LayoutTokenizer& tokenizer, SubObjects& subObjects);
    virtual bool WriteText(std::string& out, const LayoutDocument& document) const;
    virtual bool WriteBinary(DataStream& stream) const;

    bool IsKindOf(std::int16_t typeId) const;
    std::int16_t typeId() const { return GetClassDescriptor().typeId; }
};

class XGHead : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
};

class XGExclusionBand : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    bool WriteText(std::string& out, const LayoutDocument& document) const override;

    std::int16_t top = 0;
    std::int16_t bottom = 0;
    std::string text;
};

class XGRepeatedBand : public XGExclusionBand {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
};

class XGCompressedBand : public XGExclusionBand {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    bool WriteText(std::string& out, const LayoutDocument& document) const override;
};

class XGCell : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    bool WriteText(std::string& out, const LayoutDocument& document) const override;
    bool WriteBinary(DataStream&) const override { return true; }  // not in the binary form

    std::uint16_t form = 0;
    std::uint16_t copy = 0;
    std::uint16_t cell = 0;
    std::uint16_t kind = 0;  // 1 S, 2 R, 3 L
};

enum class LinkMode : std::uint16_t { kNone = 0, kMove = 1, kStretch = 2 };

struct InterLinkDirection {
    LinkMode mode = LinkMode::kNone;
    std::uint16_t target = 0;
};

class XGInterLink : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadBinary(DataStream& stream) override;
    bool WriteBinary(DataStream& stream) const override;

    std::uint16_t objectId = 0;
    InterLinkDirection links[4];  // left, top, right, bottom
};

enum class Typeface : std::uint16_t { kModern = 0, kRoman = 1, kSwiss = 2, kScript = 3, kSymbol = 4, kWindings = 5 };

namespace font_style {
inline constexpr std::uint16_t kBold = 1;
inline constexpr std::uint16_t kUnderline = 2;
inline constexpr std::uint16_t kItalic = 4;
inline constexpr std::uint16_t kCompressed = 8;
}  // namespace font_style

class XGFont : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadBinary(DataStream& stream) override;
    bool ReadText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    bool WriteText(std::string& out, const LayoutDocument& document) const override;
    bool WriteBinary(DataStream& stream) const override;

    std::uint16_t deviceObject = 0;  // 1 when a device made its own font for it
    std::uint32_t deviceFont = 0;
    std::uint8_t number = 0;
    std::uint8_t pitch = 0;  // characters per inch; 0 proportional
    Typeface typeface = Typeface::kModern;
    std::uint16_t style = 0;
    std::uint16_t size = 0;  // points
};

// A font list in search order (the port's or the document's).
using FontList = std::vector<std::unique_ptr<XGFont>>;
// The 20 fonts every port starts with.
FontList BuildDefaultFontList();

class XGBitmap : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
};

// Layers: 0 (letter D), 1 (letter G); X both.
namespace xg_flag {
inline constexpr std::uint8_t kZOrderMask = 0x0F;
inline constexpr std::uint8_t kLayer0 = 0x10;
inline constexpr std::uint8_t kLayer1 = 0x20;
}  // namespace xg_flag

class XGVisibleObject : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadBinary(DataStream& stream) override;
    bool ReadText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    bool WriteText(std::string& out, const LayoutDocument& document) const override;
    bool WriteBinary(DataStream& stream) const override;

    virtual bool Intersects(int layer, const Rect& r) const;
    virtual bool HitTest(int layer, Point point) const;
    virtual void Draw(PrintPort& port, int layer) const;

    bool OnLayer(int layer) const { return (flags & (layer == 0 ? xg_flag::kLayer0 : xg_flag::kLayer1)) != 0; }
    bool OnBothLayers() const { return OnLayer(0) && OnLayer(1); }
    int FirstLayer() const { return OnLayer(0) ? 0 : 1; }
    int zOrder() const { return flags & xg_flag::kZOrderMask; }
    Rect& RectOn(int layer) { return rects[layer == 0 ? 0 : 1]; }
    const Rect& RectOn(int layer) const { return rects[layer == 0 ? 0 : 1]; }

    void SetLeftEdge(int layer, std::int16_t v, bool stretch);
    void SetTopEdge(int layer, std::int16_t v, bool stretch);
    void SetRightEdge(int layer, std::int16_t v, bool stretch);
    void SetBottomEdge(int layer, std::int16_t v, bool stretch);
    std::int16_t ObjectWidthOnLayer(int layer) const;

    std::uint16_t id = 0;
    std::uint8_t flags = 0;
    std::uint32_t colour = 0;
    Rect rects[2];
    std::uint16_t selected = 0;

protected:
    // Whether rectangles of layer 0 are in columns and lines (all but lines and boxes).
    virtual bool Layer0InColumns() const { return true; }
    // The class's own fields after the visible part.
    virtual bool ReadOwnText(LayoutTokenizer&, SubObjects&) { return true; }
    virtual void WriteOwnText(std::string&, const LayoutDocument&) const {}
    virtual bool ReadOwnBinary(DataStream&) { return true; }
    virtual bool WriteOwnBinary(DataStream&) const { return true; }
};

class XGPageEnd : public XGVisibleObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    void Draw(PrintPort& port, int layer) const override;
};

inline constexpr std::uint8_t kNoFieldFormat = 255;

class XGEntryField : public XGVisibleObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    void Draw(PrintPort& port, int layer) const override;

    std::uint16_t form = 0;
    std::uint16_t copy = 0;
    std::uint16_t cell = 0;
    std::uint8_t format = kNoFieldFormat;
    std::uint8_t length = 0;
    std::uint16_t fieldFlags = 0;
    std::uint16_t editFlags = 0;

protected:
    bool ReadOwnText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    void WriteOwnText(std::string& out, const LayoutDocument& document) const override;
    bool ReadOwnBinary(DataStream& stream) override;
    bool WriteOwnBinary(DataStream& stream) const override;
};

class XGFieldExtraInfo : public XGObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    bool ReadBinary(DataStream& stream) override;
    bool WriteBinary(DataStream& stream) const override;

    std::uint16_t kind = 0;  // 1 expand, 2 quebec_if_different, 4 a number
    std::uint16_t form = 0;  // of its entry field
    std::uint16_t cell = 0;
    std::uint16_t targetForm = 0;  // kinds 1 and 2: the named cell
    std::uint16_t targetCopy = 0;
    std::uint16_t targetCell = 0;
    std::uint16_t value = 0;  // kind 4
};

class XGText : public XGVisibleObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    void Draw(PrintPort& port, int layer) const override;

    // The text of a layer in a language (0 the first, 1 the second).
    const std::string& TextOf(int layer, int language) const
    {
        return texts[(layer == 0 ? 0 : 2) + (language ? 1 : 0)];
    }

    std::uint8_t fonts[2] = {0, 0};
    std::uint16_t aligns[2] = {'L', 'L'};
    std::string texts[4];  // layer 0 first, second language; layer 1 first, second

protected:
    bool ReadOwnText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    void WriteOwnText(std::string& out, const LayoutDocument& document) const override;
    bool ReadOwnBinary(DataStream& stream) override;
    bool WriteOwnBinary(DataStream& stream) const override;
};

class XGLine : public XGVisibleObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    void Draw(PrintPort& port, int layer) const override;

    std::uint16_t penWidth = 0;
    std::uint16_t penStyle = 0;

protected:
    bool Layer0InColumns() const override { return false; }
    bool ReadOwnText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    void WriteOwnText(std::string& out, const LayoutDocument& document) const override;
    bool ReadOwnBinary(DataStream& stream) override;
    bool WriteOwnBinary(DataStream& stream) const override;
};

class XGBox : public XGLine {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
    void Draw(PrintPort& port, int layer) const override;

    std::uint16_t fillStyle = 0;
    std::uint32_t fillColour = 0;

protected:
    bool ReadOwnText(LayoutTokenizer& tokenizer, SubObjects& subObjects) override;
    void WriteOwnText(std::string& out, const LayoutDocument& document) const override;
};

class XGPicture : public XGVisibleObject {
public:
    static const ClassDescriptor kDescriptor;
    const ClassDescriptor& GetClassDescriptor() const override { return kDescriptor; }
};

// ---- The registry ----

// Registers every class (once; later calls do nothing).
void RegisterLayoutClasses();
std::unique_ptr<XGObject> CreateObject(const ClassDescriptor& descriptor);
std::unique_ptr<XGObject> CreateByName(std::string_view name);
std::unique_ptr<XGObject> CreateByTag(std::string_view tag);
std::unique_ptr<XGObject> CreateByTypeId(std::int16_t id);
bool IsKindOf(std::int16_t typeId, const ClassDescriptor& descriptor);
bool IsKindOfName(std::string_view name, const ClassDescriptor& descriptor);

// ---- Vocabulary of entry fields ----

// Field format names by code 0..33; "" past the end.
std::string_view FieldFormatName(std::uint8_t code);
// The code of a format name, -1 when none.
int FieldFormatCode(std::string_view name);

struct LayoutWord {
    const char* word;
    std::uint16_t bit;
};

namespace edit_flag {
inline constexpr std::uint16_t kExpand = 1;
inline constexpr std::uint16_t kQuebecIfDifferent = 2;
inline constexpr std::uint16_t kPopup = 4;
inline constexpr std::uint16_t kHelpTopic = 8;
inline constexpr std::uint16_t kProvincial = 16;
}  // namespace edit_flag

Rect ColumnsLinesToUnits(const Rect& rect);
Rect UnitsToColumnsLines(const Rect& rect);

}  // namespace quillon
