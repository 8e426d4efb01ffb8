// The layout classes, their registry, the text-form tokenizer and each
// class's text and binary records. Texts are Windows ANSI in memory and PC
// bytes in both file forms.
#include "printing/layout/layout_objects.h"

#include "core/text/charset.h"
#include "core/files/data_stream.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "printing/layout/layout_document.h"

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace quillon {

namespace {

// Turns layout objects into text and binary records and back. A tag, name or type id picks a
// descriptor from a constant table, and its factory makes an empty object, which then takes its
// fields from the tokenizer or the stream. Visible objects read their common fields first and
// leave the rest to their class's own reader; links and extra field information go to the caller
// as separate sub-objects. Faults in text records are reported through one shared error sink. A
// record's fields have no names, so its reader and writer must keep the same order.
LayoutErrorSink& ErrorSink()
{
    static LayoutErrorSink sink;
    return sink;
}

// Gives each class a plain function of one common signature, so a descriptor can hold its address
// and no object is built until the factory is called.
template <class T>
std::unique_ptr<XGObject> Make()
{
    return std::make_unique<T>();
}

// Lengths are compared first, so a word does not match the beginning of a longer one. Two empty
// views are equal without a call to strncasecmp, as their data pointers may be null.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

// The separate declaration carries the format attribute, which GCC does not accept in this place
// on a definition. With it the compiler checks the arguments against the format string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // vsnprintf stays within the buffer, so a piece longer than 1099 characters is cut there. The
    // limit holds for each call, not for a whole record, because the writers append several
    // pieces.
    char buffer[1100];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

// ---- Errors ----

LayoutErrorSink SetLayoutErrorSink(LayoutErrorSink sink)
{
    // The old sink is moved out before the new one goes in, and it is returned so that the caller
    // can install it again afterwards.
    LayoutErrorSink previous = std::move(ErrorSink());
    ErrorSink() = std::move(sink);
    return previous;
}

void XGError(const char* format, ...)
{
    char buffer[1100];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // With a sink installed the message goes there alone; the message box is used only while the
    // sink is empty.
    if (ErrorSink()) {
        ErrorSink()(buffer);
    } else {
        ShowPlainMessage(buffer);
    }
}

// ---- Descriptors and registry ----

const ClassDescriptor XGObject::kDescriptor{"XGObject",      "XGOB",  xg_type::kObject, sizeof(XGObject),
                                            &Make<XGObject>, nullptr, nullptr};
// The pointer to the base descriptor links the classes into a chain that IsKindOf follows upwards.
// The descriptors use only each other's addresses, so the order in which they are initialized does
// not matter.
const ClassDescriptor XGHead::kDescriptor{
    "XGHead", "HEAD", xg_type::kHead, sizeof(XGHead), &Make<XGHead>, &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGExclusionBand::kDescriptor{
    "XGExclusionBand",      "BAND", xg_type::kExclusionBand, sizeof(XGExclusionBand), &Make<XGExclusionBand>,
    &XGObject::kDescriptor, nullptr};
// Its base is the exclusion band, so a kind test for kExclusionBand accepts a repeated band too.
// Code that must tell the two apart has to compare the exact type id.
const ClassDescriptor XGRepeatedBand::kDescriptor{"XGRepeatedBand",
                                                  "REPT",
                                                  xg_type::kRepeatedBand,
                                                  sizeof(XGRepeatedBand),
                                                  &Make<XGRepeatedBand>,
                                                  &XGExclusionBand::kDescriptor,
                                                  nullptr};
const ClassDescriptor XGCompressedBand::kDescriptor{"XGCompressedBand",
                                                    "COMP",
                                                    xg_type::kCompressedBand,
                                                    sizeof(XGCompressedBand),
                                                    &Make<XGCompressedBand>,
                                                    &XGExclusionBand::kDescriptor,
                                                    nullptr};
const ClassDescriptor XGCell::kDescriptor{
    "XGCell", "CELL", xg_type::kCell, sizeof(XGCell), &Make<XGCell>, &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGInterLink::kDescriptor{
    "XGInterLink",          "LINK", xg_type::kInterLink, sizeof(XGInterLink), &Make<XGInterLink>,
    &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGFont::kDescriptor{
    "XGFont", "FONT", xg_type::kFont, sizeof(XGFont), &Make<XGFont>, &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGBitmap::kDescriptor{
    "XGBitmap", "BITM", xg_type::kBitmap, sizeof(XGBitmap), &Make<XGBitmap>, &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGVisibleObject::kDescriptor{
    "XGVisibleObject",      "VOBJ", xg_type::kVisible, sizeof(XGVisibleObject), &Make<XGVisibleObject>,
    &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGPageEnd::kDescriptor{
    "XGPageEnd", "PGEN", xg_type::kPageEnd, sizeof(XGPageEnd), &Make<XGPageEnd>, &XGVisibleObject::kDescriptor,
    nullptr};
const ClassDescriptor XGEntryField::kDescriptor{"XGEntryField",
                                                "ENTF",
                                                xg_type::kEntryField,
                                                sizeof(XGEntryField),
                                                &Make<XGEntryField>,
                                                &XGVisibleObject::kDescriptor,
                                                nullptr};
const ClassDescriptor XGFieldExtraInfo::kDescriptor{
    "XGFieldExtraInfo",     "INFO", xg_type::kFieldExtraInfo, sizeof(XGFieldExtraInfo), &Make<XGFieldExtraInfo>,
    &XGObject::kDescriptor, nullptr};
const ClassDescriptor XGText::kDescriptor{
    "XGText", "TEXT", xg_type::kText, sizeof(XGText), &Make<XGText>, &XGVisibleObject::kDescriptor, nullptr};
const ClassDescriptor XGLine::kDescriptor{
    "XGLine", "LINE", xg_type::kLine, sizeof(XGLine), &Make<XGLine>, &XGVisibleObject::kDescriptor, nullptr};
// A box counts as a line and, through the line, as a visible object. Its readers and writers rely
// on the same relation and let the line handle the pen fields first.
const ClassDescriptor XGBox::kDescriptor{
    "XGBox", "BOX", xg_type::kBox, sizeof(XGBox), &Make<XGBox>, &XGLine::kDescriptor, nullptr};
const ClassDescriptor XGPicture::kDescriptor{
    "XGPicture", "PICT", xg_type::kPicture, sizeof(XGPicture), &Make<XGPicture>, &XGVisibleObject::kDescriptor,
    nullptr};

namespace {

// Registration order; the last registered is searched first.
constexpr std::array<const ClassDescriptor*, 17> kRegistrationOrder{
    &XGObject::kDescriptor,         &XGHead::kDescriptor,
    &XGExclusionBand::kDescriptor,  &XGRepeatedBand::kDescriptor,
    &XGCompressedBand::kDescriptor, &XGCell::kDescriptor,
    &XGInterLink::kDescriptor,      &XGFont::kDescriptor,
    &XGBitmap::kDescriptor,         &XGVisibleObject::kDescriptor,
    &XGPageEnd::kDescriptor,        &XGEntryField::kDescriptor,
    &XGFieldExtraInfo::kDescriptor, &XGText::kDescriptor,
    &XGLine::kDescriptor,           &XGBox::kDescriptor,
    &XGPicture::kDescriptor};

// Searches from the end of the table, so if two entries ever matched, the later one would win. A
// table without a match gives null, which the CreateBy functions pass on as an empty pointer.
template <class Match>
const ClassDescriptor* FindClass(Match match)
{
    for (auto it = kRegistrationOrder.rbegin(); it != kRegistrationOrder.rend(); ++it) {
        if (match(**it)) return *it;
    }
    return nullptr;
}

}  // namespace

void RegisterLayoutClasses()
{
    // The registry is the constant table above; nothing to do at start-up.
}

std::unique_ptr<XGObject> CreateObject(const ClassDescriptor& descriptor)
{
    return descriptor.factory();
}

// Case is ignored. An unknown name gives null without an error message, so reporting it is up to
// the caller.
std::unique_ptr<XGObject> CreateByName(std::string_view name)
{
    const ClassDescriptor* d = FindClass([&](const ClassDescriptor& c) { return EqualNoCase(c.name, name); });
    return d ? CreateObject(*d) : nullptr;
}

// Tags are compared whole and without regard to case: "box" finds the box class, while "BO" finds
// nothing.
std::unique_ptr<XGObject> CreateByTag(std::string_view tag)
{
    const ClassDescriptor* d = FindClass([&](const ClassDescriptor& c) { return EqualNoCase(c.tag, tag); });
    return d ? CreateObject(*d) : nullptr;
}

// The id is the number that XGObject::WriteBinary puts at the head of a record, which makes this
// the way from a binary record back to its class.
std::unique_ptr<XGObject> CreateByTypeId(std::int16_t id)
{
    const ClassDescriptor* d = FindClass([&](const ClassDescriptor& c) { return c.typeId == id; });
    return d ? CreateObject(*d) : nullptr;
}

// Follows the base pointers from the descriptor up to the root, whose base is null. The descriptor
// itself counts, so a box is a kind of box, line, visible object and object, but a line is no kind
// of box.
bool IsKindOf(std::int16_t typeId, const ClassDescriptor& descriptor)
{
    for (const ClassDescriptor* d = &descriptor; d; d = d->base) {
        if (d->typeId == typeId) return true;
    }
    return false;
}

bool IsKindOfName(std::string_view name, const ClassDescriptor& descriptor)
{
    for (const ClassDescriptor* d = &descriptor; d; d = d->base) {
        if (EqualNoCase(d->name, name)) return true;
    }
    return false;
}

bool XGObject::IsKindOf(std::int16_t id) const
{
    // The qualified name is needed because the member function hides the free one of the same
    // name; without it the call would look only among the members.
    return quillon::IsKindOf(id, GetClassDescriptor());
}

// ---- Tokenizer ----

std::uint16_t LayoutTokenizer::ReadRecordLine()
{
    tokens_.clear();
    next_ = 0;
    // End of file is final: once it is reached, later calls return it again with no tokens.
    if (state_ == tokenizer_state::kEndOfFile) return state_;
    if (position_ >= text_.size()) {
        state_ = tokenizer_state::kEndOfFile;
        return state_;
    }
    // Each record starts with a fresh state, so an error in one record does not spoil the next and
    // reading can go on after a rejected line.
    state_ = tokenizer_state::kOk;
    std::string record;
    while (position_ < text_.size()) {
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(position_, end - position_);
        position_ = end < text_.size() ? end + 1 : end;
        // Physical lines are counted, so an error in a record joined from several lines names the
        // last of them.
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        record.append(line);
        // A backslash at the end joins the next line to this one: "ab\" followed by "cd" becomes
        // "abcd". The length tested is that of the record collected so far, backslash included, so
        // a record of one or two characters is not continued.
        if (record.size() >= 3 && record.back() == '\\') {
            record.pop_back();
            continue;
        }
        break;
    }
    // A record longer than the buffer is cut at its size.
    if (record.size() > kLayoutRecordLimit - 1) record.resize(kLayoutRecordLimit - 1);
    SplitTokens(record);
    return state_;
}

// Separators only end tokens, so several in a row, such as a comma and a tab, produce no empty
// tokens. That is why the writers can add tabs and spaces for looks and why brackets and braces
// need no matching here.
void LayoutTokenizer::SplitTokens(const std::string& record)
{
    static constexpr std::string_view kSeparators = "\t ,=()[]{}";
    std::string current;
    bool inToken = false;
    auto finish = [&] {
        // The flag decides, not the length, so that "" yields an empty token. Without it an empty
        // text would vanish and the fields after it would move up by one.
        if (inToken) tokens_.push_back(current);
        current.clear();
        inToken = false;
    };
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (c == '"') {
            finish();
            inToken = true;
            for (++i; i < record.size() && record[i] != '"'; ++i) {
                // A backslash inside quotes takes the next character literally, so an escaped
                // quote does not end the string. A lone backslash at the very end of the record is
                // kept as it is.
                if (record[i] == '\\' && i + 1 < record.size()) ++i;
                current.push_back(record[i]);
            }
            finish();
        } else if (c == '<') {
            finish();
            inToken = true;
            // The opening bracket stays as the token's first character, while the closing one is
            // dropped. Everything between is kept whole, separators included: a<Lm[12]> gives the
            // two tokens "a" and "<Lm[12]". The link reader recognizes its group by that first
            // character.
            current.push_back('<');
            for (++i; i < record.size() && record[i] != '>'; ++i) current.push_back(record[i]);
            finish();
        } else if (kSeparators.find(c) != std::string_view::npos) {
            finish();
        } else {
            current.push_back(c);
            inToken = true;
        }
    }
    // The last token has no separator behind it and is stored here.
    finish();
}

// An exhausted record gives an empty string, just as a quoted empty text does. Only the state
// tells them apart, so readers check it before they judge the token.
std::string LayoutTokenizer::NextToken()
{
    if (next_ >= tokens_.size()) {
        SetState(tokenizer_state::kEndOfRecord);
        return {};
    }
    return tokens_[next_++];
}

// A first character that is neither a digit nor a minus is taken as a prefix and skipped: "z5"
// gives 5 with prefix 'z', and "5" gives 5 with a blank. A caller that passes no pointer skips the
// prefix without noticing it. A missing token returns 0 and sets the state.
long LayoutTokenizer::ReadInteger(char* prefix)
{
    if (prefix) *prefix = ' ';
    if (next_ >= tokens_.size()) {
        SetState(tokenizer_state::kIntegerMissing);
        return 0;
    }
    const std::string& token = tokens_[next_++];
    std::size_t start = 0;
    if (!token.empty() && !std::isdigit(static_cast<unsigned char>(token[0])) && token[0] != '-') {
        if (prefix) *prefix = token[0];
        start = 1;
    }
    const char* text = token.c_str() + start;
    // Decimal, or 0x hexadecimal and 0 octal (colours).
    long value = std::strtol(text, nullptr, 0);
    return value;
}

std::uint16_t LayoutTokenizer::ReadRectangle(Rect& rect)
{
    // A star means the same rectangle as before. It is returned as a value of its own and not
    // stored in the state, and the rectangle is left alone, so the caller has to supply the copy.
    if (next_ < tokens_.size() && tokens_[next_] == "*") {
        ++next_;
        return tokenizer_state::kStar;
    }
    std::int16_t v[4] = {};
    for (std::int16_t& value : v) {
        if (next_ >= tokens_.size()) {
            SetState(tokenizer_state::kRectangleIncomplete);
            return state_;
        }
        value = static_cast<std::int16_t>(ReadInteger());
    }
    // The rectangle is assigned only after all four numbers were there; an incomplete one leaves
    // the caller's value as it was.
    rect = Rect{v[0], v[1], v[2], v[3]};
    return state_;
}

// The result is the object of the sentence "Error reading ... at line", so a new entry must be a
// noun phrase that fits it.
const char* DescribeTokenizerError(std::uint16_t state)
{
    switch (state) {
        case tokenizer_state::kEndOfRecord:
            return "a string";
        case tokenizer_state::kIntegerMissing:
            return "an integer value";
        case tokenizer_state::kRectangleIncomplete:
            return "a rectangle";
        default:
            return "a token";
    }
}

Rect ColumnsLinesToUnits(const Rect& r)
{
    return Rect{static_cast<std::int16_t>(r.left * 6), static_cast<std::int16_t>(r.top * 10),
                static_cast<std::int16_t>(r.right * 6), static_cast<std::int16_t>(r.bottom * 10)};
}

// Division drops the remainder, so only multiples of 6 and 10 survive the way there and back: a
// left edge of 65 gives column 10, which converts to 60 again.
Rect UnitsToColumnsLines(const Rect& r)
{
    return Rect{static_cast<std::int16_t>(r.left / 6), static_cast<std::int16_t>(r.top / 10),
                static_cast<std::int16_t>(r.right / 6), static_cast<std::int16_t>(r.bottom / 10)};
}

namespace {

// A failed record: the tokenizer's own error, then false.
bool TokenizerFailed(LayoutTokenizer& t)
{
    // End of file is no fault of the record and passes as success. For any other error the message
    // is shown here, so a caller that gets true should just give up and not report it again.
    const std::uint16_t s = t.state();
    if (s == tokenizer_state::kOk || s == tokenizer_state::kEndOfFile) return false;
    XGError("Error reading %s at line %d", DescribeTokenizerError(s), t.line());
    return true;
}

// A cell named FORM[12]: the form code token and the cell number.
bool ReadCellName(LayoutTokenizer& t, std::uint16_t& form, std::uint16_t& cell)
{
    const std::string code = t.NextToken();
    const long number = t.ReadInteger();
    // Fails silently; the callers add a message that names the cell.
    if (t.state() != tokenizer_state::kOk) return false;
    std::uint16_t f = FindFormNumber(code);
    // A form the registry knows by number only is written as its number.
    if (f == 0xFFFF && !code.empty() && code.size() <= 5 && code.find_first_not_of("0123456789") == std::string::npos) {
        f = static_cast<std::uint16_t>(std::atoi(code.c_str()));
    }
    // 0xFFFF marks a form that was not found, by code or by number. The outputs are written only
    // after this test, so a failed read leaves the caller's form and cell unchanged.
    if (f == 0xFFFF || number < 0 || number > 0xFFFF) return false;
    form = f;
    cell = static_cast<std::uint16_t>(number);
    return true;
}

std::string CodeOf(std::uint16_t form)
{
    // A form without a code is written as its number, the spelling that ReadCellName accepts as
    // its fallback.
    const std::string_view code = GetFormCode(form);
    return code.empty() ? std::to_string(form) : std::string(code);
}

std::string ReadTextToken(LayoutTokenizer& t)
{
    return OemToAnsi(t.NextToken());
}

std::string WrittenText(const std::string& text)
{
    std::string oem = AnsiToOem(text);
    for (char& c : oem) {
        // A double quote in the text would end the quoted string in the record, so it is replaced
        // by an apostrophe. The text read back therefore differs in that character.
        if (c == '"') c = '\'';
    }
    return oem;
}

// Reads a number with an optional 'c' in front, so "c255" and "0xFF" both give 255. When the token
// is missing it returns false without a message, and the caller has to run TokenizerFailed; a
// badly formed token is reported here with the caller's format, which must take a string and a
// line number.
bool ReadColour(LayoutTokenizer& t, std::uint32_t& colour, const char* message)
{
    std::string token = t.NextToken();
    if (t.state() != tokenizer_state::kOk) return false;
    std::size_t start = 0;
    if (!token.empty() && (token[0] == 'c' || token[0] == 'C')) {
        start = 1;
    } else if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0]))) {
        XGError(message, token.c_str(), t.line());
        return false;
    }
    colour = static_cast<std::uint32_t>(std::strtoul(token.c_str() + start, nullptr, 0));
    return true;
}

bool ReadBinaryText(DataStream& stream, std::string& text)
{
    // The text is assigned only after a successful read, converted from PC bytes to the ANSI form
    // kept in memory.
    StringObject s;
    if (!stream.ReadString(s)) return false;
    text = OemToAnsi(s.view());
    return true;
}

bool WriteBinaryText(DataStream& stream, const std::string& text)
{
    return stream.WriteString(AnsiToOem(text));
}

}  // namespace

// ---- XGObject ----

bool XGObject::ReadBinary(DataStream&)
{
    return true;
}

bool XGObject::ReadText(LayoutTokenizer&, SubObjects&)
{
    return true;
}

bool XGObject::WriteText(std::string& out, const LayoutDocument&) const
{
    // The tag opens every text record. Derived writers call this first and then append their
    // fields; GetClassDescriptor() supplies the tag of the actual class.
    out += Printf("%s\t", GetClassDescriptor().tag);
    return true;
}

bool XGObject::WriteBinary(DataStream& stream) const
{
    // The type id is the first byte of a binary record. The ReadBinary functions do not read it,
    // so it has to be taken from the stream before the object is made and asked to read the rest.
    return stream.WriteByte(static_cast<std::uint8_t>(typeId()));
}

// ---- Bands ----

bool XGExclusionBand::ReadText(LayoutTokenizer& t, SubObjects&)
{
    const long n = t.ReadInteger();
    const long m = t.ReadInteger();
    top = static_cast<std::int16_t>(10 * n - 9);
    bottom = static_cast<std::int16_t>(10 * m);
    text = ReadTextToken(t);
    return !TokenizerFailed(t);
}

bool XGExclusionBand::WriteText(std::string& out, const LayoutDocument& document) const
{
    XGObject::WriteText(out, document);
    // Reverses the reader's arithmetic: top 21 gives (21 + 9) / 10 = 3 and bottom 50 gives 5.
    out += Printf(",\t%d,\t%d,\t\"%s\"", (top + 9) / 10, bottom / 10, WrittenText(text).c_str());
    return true;
}

bool XGCompressedBand::ReadText(LayoutTokenizer& t, SubObjects&)
{
    const long n = t.ReadInteger();
    const long m = t.ReadInteger();
    // The same conversion as for the exclusion band, but no text follows, so asking for one here
    // would fail every record at its end.
    top = static_cast<std::int16_t>(10 * n - 9);
    bottom = static_cast<std::int16_t>(10 * m);
    return !TokenizerFailed(t);
}

bool XGCompressedBand::WriteText(std::string& out, const LayoutDocument& document) const
{
    // A compressed band is written without the exclusion band's text.
    XGObject::WriteText(out, document);  // NOLINT(bugprone-parent-virtual-call)
    out += Printf(",\t%d,\t%d", (top + 9) / 10, bottom / 10);
    return true;
}

// ---- Cells ----

bool XGCell::ReadText(LayoutTokenizer& t, SubObjects&)
{
    // Only the first letter counts and case is ignored. A missing token is reported by the
    // tokenizer, a wrong letter by the message below.
    const std::string letter = t.NextToken();
    if (TokenizerFailed(t)) return false;
    const char c = letter.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    if (c == 'S')
        kind = 1;
    else if (c == 'R')
        kind = 2;
    else if (c == 'L')
        kind = 3;
    else {
        XGError("Bad caracter for entry field type (must be R, S or L): %c at line %d",
                letter.empty() ? ' ' : letter[0], t.line());
        return false;
    }
    if (!ReadCellName(t, form, cell)) {
        XGError("Error reading cell form number and offset at line %d", t.line());
        return false;
    }
    // The text form has no copy number, so a cell read from it refers to copy 0.
    copy = 0;
    return true;
}

bool XGCell::WriteText(std::string& out, const LayoutDocument& document) const
{
    XGObject::WriteText(out, document);
    // The letters stand at the index of their kind, matching the numbers given in ReadText; kinds
    // outside the table are written as a blank.
    static constexpr char kLetters[] = " SRL";
    out += Printf(",\t%c,\t%s[%d]", kLetters[kind <= 3 ? kind : 0], CodeOf(form).c_str(), cell);
    return true;
}

// ---- Interlinks ----

bool XGInterLink::ReadBinary(DataStream& stream)
{
    if (!stream.ReadShort(objectId)) return false;
    for (InterLinkDirection& link : links) {
        std::uint8_t mode = 0;
        if (!stream.ReadByte(mode) || !stream.ReadShort(link.target)) return false;
        // A mode byte above 2 is read as no link, but its target is still taken from the stream so
        // that the following links stay aligned.
        link.mode = mode <= 2 ? static_cast<LinkMode>(mode) : LinkMode::kNone;
    }
    return true;
}

bool XGInterLink::WriteBinary(DataStream& stream) const
{
    bool ok = XGObject::WriteBinary(stream) && stream.WriteShort(objectId);
    for (const InterLinkDirection& link : links) {
        // Once a write has failed, the && keeps the remaining links from being written, and the
        // failure is returned at the end.
        ok = ok && stream.WriteByte(static_cast<std::uint8_t>(link.mode)) && stream.WriteShort(link.target);
    }
    return ok;
}

// ---- Fonts ----

namespace {
// The words are indexed by the numeric value of the typeface, so their order must follow the
// enumeration.
constexpr std::array<const char*, 6> kTypefaceWords{"Modern", "Roman", "Swiss", "Script", "Symbol", "Windings"};
}

bool XGFont::ReadBinary(DataStream& stream)
{
    // All seven bytes are read before any field is set, so a stream that ends early leaves the
    // font as it was.
    std::uint8_t b[7] = {};
    for (std::uint8_t& v : b) {
        if (!stream.ReadByte(v)) return false;
    }
    number = b[0];
    pitch = b[1];
    typeface = static_cast<Typeface>(b[2] <= 5 ? b[2] : 0);
    // Only the lowest bit of each style byte is tested. The writer stores 255 for a style that is
    // on, which has that bit set, and 0 for one that is off.
    style =
        static_cast<std::uint16_t>(((b[3] & 1) ? font_style::kBold : 0) | ((b[4] & 1) ? font_style::kUnderline : 0) |
                                   ((b[5] & 1) ? font_style::kItalic : 0));
    size = b[6];
    return true;
}

bool XGFont::WriteBinary(DataStream& stream) const
{
    const std::uint8_t bytes[7] = {number,
                                   pitch,
                                   static_cast<std::uint8_t>(typeface),
                                   static_cast<std::uint8_t>((style & font_style::kBold) ? 255 : 0),
                                   static_cast<std::uint8_t>((style & font_style::kUnderline) ? 255 : 0),
                                   static_cast<std::uint8_t>((style & font_style::kItalic) ? 255 : 0),
                                   static_cast<std::uint8_t>(size)};
    return XGObject::WriteBinary(stream) && stream.WriteBytes(bytes, sizeof bytes);
}

bool XGFont::ReadText(LayoutTokenizer& t, SubObjects&)
{
    number = static_cast<std::uint8_t>(t.ReadInteger());
    const std::string family = t.NextToken();
    if (TokenizerFailed(t)) return false;
    // An index past the end gives a blank, so the second letter can be tested without a separate
    // length check.
    const auto letter = [&](std::size_t i) {
        return i < family.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(family[i]))) : ' ';
    };
    // The family is recognized by its length and its first one or two letters, not by full
    // spelling. The bounds fit the words written by WriteText, from "Roman" with 5 letters to
    // "Windings" with 8.
    bool known = family.size() >= 5 && family.size() <= 8;
    if (known) {
        switch (letter(0)) {
            case 'M':
                typeface = Typeface::kModern;
                break;
            case 'R':
                typeface = Typeface::kRoman;
                break;
            case 'W':
                typeface = Typeface::kWindings;
                break;
            case 'S':
                // Three families begin with S, so the second letter decides: C for Script, W for
                // Swiss, Y for Symbol.
                if (letter(1) == 'C')
                    typeface = Typeface::kScript;
                else if (letter(1) == 'W')
                    typeface = Typeface::kSwiss;
                else if (letter(1) == 'Y')
                    typeface = Typeface::kSymbol;
                else
                    known = false;
                break;
            default:
                known = false;
        }
    }
    if (!known) {
        XGError("Bad token for font family : %s at line %d", family.c_str(), t.line());
        return false;
    }
    // Bits are only added below, so the style has to start empty.
    style = 0;
    struct StyleWord {
        char on;
        std::uint16_t bit;
        const char* message;
    };
    static constexpr StyleWord kStyles[] = {
        {'B', font_style::kBold, "Bad token for BOLD style : %s at line %d"},
        {'U', font_style::kUnderline, "Bad token for UNDERLINE style : %s at line %d"},
        {'I', font_style::kItalic, "Bad token for ITALIC style : %s at line %d"}};
    for (const StyleWord& s : kStyles) {
        const std::string token = t.NextToken();
        if (TokenizerFailed(t)) return false;
        if (token.size() != 1 || std::toupper(static_cast<unsigned char>(token[0])) != s.on) {
            XGError(s.message, token.c_str(), t.line());
            return false;
        }
        if (token[0] == s.on) style |= s.bit;
    }
    char prefix = ' ';
    const long p = t.ReadInteger(&prefix);
    if (TokenizerFailed(t)) return false;
    // The prefixes P and H are optional, and a wrong one shows that the fields are out of order.
    // ReadInteger resets the prefix at each call, so the one from the pitch does not carry over to
    // the height.
    if (prefix != ' ' && prefix != 'P' && prefix != 'p') {
        XGError("Bad prefix  for PITCH : %c%ld at line %d", prefix, p, t.line());
        return false;
    }
    pitch = static_cast<std::uint8_t>(p);
    const long h = t.ReadInteger(&prefix);
    if (TokenizerFailed(t)) return false;
    if (prefix != ' ' && prefix != 'H' && prefix != 'h') {
        XGError("Bad prefix  for POINT HEIGHT : %c%ld at line %d", prefix, h, t.line());
        return false;
    }
    size = static_cast<std::uint16_t>(h);
    return true;
}

bool XGFont::WriteText(std::string& out, const LayoutDocument& document) const
{
    XGObject::WriteText(out, document);
    out += Printf(",\t%d,\t", number);
    // The remainder keeps the index inside the table whatever number the typeface holds.
    out += kTypefaceWords[static_cast<std::size_t>(typeface) % kTypefaceWords.size()];
    out += Printf(",\t%c,\t%c,\t%c,\t%d,\t%d", (style & font_style::kBold) ? 'B' : 'b',
                  (style & font_style::kUnderline) ? 'U' : 'u', (style & font_style::kItalic) ? 'I' : 'i', pitch, size);
    return true;
}

// Builds new font objects on every call, and the list owns them. The numbers have gaps, so a font
// must be looked up by its number and not by its position: the seventh entry is font 10.
FontList BuildDefaultFontList()
{
    struct Row {
        std::uint8_t number;
        Typeface typeface;
        std::uint8_t pitch;
        std::uint16_t style;
        std::uint16_t size;
    };
    using enum Typeface;
    constexpr std::uint16_t B = font_style::kBold, U = font_style::kUnderline, C = font_style::kCompressed;
    // In these rows Modern has a pitch of 10, while Swiss and Roman have a pitch of 0.
    static constexpr Row kRows[] = {
        {.number = 0, .typeface = kModern, .pitch = 10, .style = 0, .size = 10},
        {.number = 1, .typeface = kModern, .pitch = 10, .style = B, .size = 10},
        {.number = 2, .typeface = kModern, .pitch = 10, .style = C, .size = 10},
        {.number = 3, .typeface = kModern, .pitch = 10, .style = C | B, .size = 10},
        {.number = 4, .typeface = kModern, .pitch = 10, .style = U, .size = 10},
        {.number = 5, .typeface = kModern, .pitch = 10, .style = U | B, .size = 10},
        {.number = 10, .typeface = kSwiss, .pitch = 0, .style = 0, .size = 10},
        {.number = 11, .typeface = kSwiss, .pitch = 0, .style = B, .size = 10},
        {.number = 14, .typeface = kRoman, .pitch = 0, .style = B, .size = 12},
        {.number = 15, .typeface = kRoman, .pitch = 0, .style = B, .size = 14},
        {.number = 16, .typeface = kRoman, .pitch = 0, .style = B, .size = 18},
        {.number = 17, .typeface = kModern, .pitch = 10, .style = 0, .size = 10},
        {.number = 18, .typeface = kModern, .pitch = 10, .style = B, .size = 10},
        {.number = 20, .typeface = kSwiss, .pitch = 0, .style = B, .size = 8},
        {.number = 21, .typeface = kSwiss, .pitch = 0, .style = B, .size = 8},
        {.number = 30, .typeface = kSwiss, .pitch = 0, .style = B, .size = 6},
        {.number = 31, .typeface = kSwiss, .pitch = 0, .style = B, .size = 6},
        {.number = 250, .typeface = kModern, .pitch = 10, .style = 0, .size = 10},
        {.number = 251, .typeface = kModern, .pitch = 10, .style = B, .size = 10},
        {.number = 252, .typeface = kRoman, .pitch = 0, .style = B, .size = 48},
    };
    FontList list;
    for (const Row& row : kRows) {
        auto font = std::make_unique<XGFont>();
        font->number = row.number;
        font->typeface = row.typeface;
        font->pitch = row.pitch;
        font->style = row.style;
        font->size = row.size;
        list.push_back(std::move(font));
    }
    return list;
}

// ---- Visible objects ----

bool XGVisibleObject::ReadText(LayoutTokenizer& t, SubObjects& subObjects)
{
    char prefix = ' ';
    const long number = t.ReadInteger(&prefix);
    if (TokenizerFailed(t)) return false;
    if (prefix != ' ' && prefix != '#') {
        XGError("Prefix for object ID should be '#' at line %d", t.line());
        return false;
    }
    id = static_cast<std::uint16_t>(number);

    const std::string visibility = t.NextToken();
    if (TokenizerFailed(t)) return false;
    const char v =
        visibility.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(visibility[0])));
    // The visibility must be exactly one letter: X puts the object on both layers, D on layer 0
    // and G on layer 1. The later fields depend on it, as objects on both layers carry a second
    // rectangle.
    if (visibility.size() != 1 || (v != 'X' && v != 'D' && v != 'G')) {
        XGError("Bad token for visibility : %c at line %d", visibility.empty() ? ' ' : visibility[0], t.line());
        return false;
    }
    // A plain assignment clears whatever the flags held before, so the Z-order can simply be added
    // with an OR further down.
    flags = v == 'X' ? (xg_flag::kLayer0 | xg_flag::kLayer1) : v == 'D' ? xg_flag::kLayer0 : xg_flag::kLayer1;

    const std::string link = t.NextToken();
    if (TokenizerFailed(t)) return false;
    // "a-" is a single token, since the minus is no separator, and means that the object has no
    // links. A bare "a" must be followed by a group in angle brackets.
    if (link != "a-" && link != "A-") {
        if (link != "a" && link != "A") {
            XGError("Bad token for interlink : %c at line %d", link.empty() ? ' ' : link[0], t.line());
            return false;
        }
        const std::string group = t.NextToken();
        if (TokenizerFailed(t)) return false;
        if (group.empty() || group[0] != '<') {
            XGError("Bad token for interlink : %c at line %d", group.empty() ? ' ' : group[0], t.line());
            return false;
        }
        auto interlink = std::make_unique<XGInterLink>();
        interlink->objectId = id;
        std::size_t i = 1;
        // The group is a run of direction, mode and optional target without separators.
        // "<Lm[12]Ts[7]" makes the left link a move with target 12 and the top link a stretch with
        // target 7. Directions that are not mentioned keep the values of a new link object.
        while (i < group.size()) {
            const char direction = static_cast<char>(std::toupper(static_cast<unsigned char>(group[i])));
            static constexpr std::string_view kDirections = "LTRB";
            // The position in "LTRB" is also the index into links, so the letters, the array and
            // the letters in WriteText must keep the same order.
            const std::size_t d = kDirections.find(direction);
            if (d == std::string_view::npos || i + 1 >= group.size()) {
                // The links read so far are kept; the rest of the group is passed over.
                XGError("Bad token for Interlink direction : %s at line %d", group.substr(i).c_str(), t.line());
                break;
            }
            const char mode = group[i + 1];
            i += 2;
            long target = 0;
            if (i < group.size() && group[i] == '[') {
                char* end = nullptr;
                target = std::strtol(group.c_str() + i + 1, &end, 10);
                // strtol reports where the number ended, and the scan resumes there. The closing
                // bracket is skipped if present, so the next round starts at a direction letter.
                i = static_cast<std::size_t>(end - group.c_str());
                if (i < group.size() && group[i] == ']') ++i;
            }
            // M selects move; every other character in this place means stretch.
            interlink->links[d].mode = (mode == 'm' || mode == 'M') ? LinkMode::kMove : LinkMode::kStretch;
            interlink->links[d].target = static_cast<std::uint16_t>(target);
        }
        // The link becomes an object of its own, tied to this one only by objectId. WriteText
        // finds it again through the document under the same id.
        subObjects.push_back(std::move(interlink));
    }

    const long z = t.ReadInteger(&prefix);
    if (TokenizerFailed(t)) return false;
    // The order is limited to one digit, 0 to 9, because it shares the flags byte with the layer
    // bits.
    if ((prefix != ' ' && prefix != 'z' && prefix != 'Z') || z < 0 || z > 9) {
        XGError("Error in  Z-order token: %c%ld at line %d", prefix, z, t.line());
        return false;
    }
    flags = static_cast<std::uint8_t>(flags | z);

    if (!ReadColour(t, colour, "Bad prefix for  color : %s at line %d")) {
        // Reports a missing token only. If the colour was badly formed, ReadColour has already
        // spoken, the state is still fine and this call says nothing.
        TokenizerFailed(t);
        return false;
    }

    Rect first{};
    if (t.ReadRectangle(first) != tokenizer_state::kOk) {
        // A star in place of the first rectangle comes back as kStar while the state stays good.
        // Setting the state here turns it into an error, because there is nothing to copy from.
        t.SetState(tokenizer_state::kRectangleIncomplete);
        TokenizerFailed(t);
        return false;
    }
    const int firstLayer = FirstLayer();
    // Only layer 0 may be given in columns and lines. The conversion comes before the second
    // rectangle is read, so a star there copies units: {2,3,10,4} becomes {12,30,60,40} on both
    // layers.
    if (firstLayer == 0 && Layer0InColumns()) first = ColumnsLinesToUnits(first);
    RectOn(firstLayer) = first;
    if (OnBothLayers()) {
        Rect second{};
        const std::uint16_t s = t.ReadRectangle(second);
        if (s == tokenizer_state::kStar) {
            second = first;
        } else if (s != tokenizer_state::kOk) {
            TokenizerFailed(t);
            return false;
        }
        RectOn(1) = second;
    }
    // Hands over to the class for the fields that follow the common ones; the final check catches
    // an error that it left in the state without returning false.
    if (!ReadOwnText(t, subObjects)) return false;
    return !TokenizerFailed(t);
}

bool XGVisibleObject::WriteText(std::string& out, const LayoutDocument& document) const
{
    XGObject::WriteText(out, document);
    const char visibility = OnBothLayers() ? 'X' : OnLayer(0) ? 'D' : 'G';
    out += Printf("#%u,%c,", id, visibility);
    if (const XGInterLink* link = document.InterLinkOf(id)) {
        out += "\ta<";
        static constexpr char kDirections[] = "LTRB";
        for (int d = 0; d < 4; ++d) {
            // Directions without a link are left out, so an interlink with no active direction is
            // written as an empty group.
            if (link->links[d].mode == LinkMode::kNone) continue;
            out += Printf("%c%c[%d]", kDirections[d], link->links[d].mode == LinkMode::kMove ? 'm' : 's',
                          link->links[d].target);
        }
        out += ">";
    } else {
        out += "a-";
    }
    out += Printf(",z%d,c%lu,", zOrder(), static_cast<unsigned long>(colour));
    const auto writeRect = [&](const Rect& r) { out += Printf("{%4d,%4d,%4d,%4d}", r.left, r.top, r.right, r.bottom); };
    if (OnLayer(0)) writeRect(Layer0InColumns() ? UnitsToColumnsLines(rects[0]) : rects[0]);
    if (OnLayer(1)) {
        // The comparison uses the stored rectangles, in units, before any conversion to columns.
        // Equal ones are written as a star, which the reader turns into a copy.
        if (OnBothLayers() && rects[0] == rects[1]) {
            out += ",\t{*}";
        } else {
            if (OnBothLayers()) out += ",\t";
            writeRect(rects[1]);
        }
    }
    WriteOwnText(out, document);
    return true;
}

bool XGVisibleObject::ReadBinary(DataStream& stream)
{
    std::uint32_t c = 0;
    // The flags must be read before the rectangles, since FirstLayer() and OnBothLayers() depend
    // on them and decide how many rectangles follow and where they go.
    if (!stream.ReadShort(id) || !stream.ReadByte(flags) || !stream.ReadLong(c)) return false;
    colour = c;
    const auto readRect = [&](Rect& r) {
        std::int16_t v[4] = {};
        for (std::int16_t& x : v) {
            if (!stream.ReadShort(x)) return false;
        }
        r = Rect{v[0], v[1], v[2], v[3]};
        return true;
    };
    Rect first{};
    if (!readRect(first)) return false;
    RectOn(FirstLayer()) = first;
    if (OnBothLayers()) {
        std::int16_t marker = 0;
        if (!stream.ReadShort(marker)) return false;
        // The first short of the second rectangle does double duty: -1 stands for a rectangle
        // equal to the first, and nothing more follows it; any other value is the left edge, with
        // three more shorts behind it.
        if (marker == -1) {
            rects[1] = first;
        } else {
            std::int16_t v[3] = {};
            for (std::int16_t& x : v) {
                if (!stream.ReadShort(x)) return false;
            }
            rects[1] = Rect{marker, v[0], v[1], v[2]};
        }
    }
    return ReadOwnBinary(stream);
}

bool XGVisibleObject::WriteBinary(DataStream& stream) const
{
    const Rect& first = RectOn(FirstLayer());
    bool ok =
        XGObject::WriteBinary(stream) && stream.WriteShort(id) && stream.WriteByte(flags) && stream.WriteLong(colour);
    const auto writeRect = [&](const Rect& r) {
        return stream.WriteShort(r.left) && stream.WriteShort(r.top) && stream.WriteShort(r.right) &&
               stream.WriteShort(r.bottom);
    };
    ok = ok && writeRect(first);
    if (OnBothLayers()) {
        // Equal rectangles shrink to a single -1, which saves three shorts and is what ReadBinary
        // tests for.
        ok = ok && (rects[0] == rects[1] ? stream.WriteShort(std::int16_t{-1}) : writeRect(rects[1]));
    }
    return ok && WriteOwnBinary(stream);
}

// ---- Entry fields ----

namespace {

// The index of a name is the format code kept in the object and in binary records, so new names
// may only go at the end. For example, "dmy" is 23 and "wordy_date" is 33.
constexpr std::array<const char*, 34> kFormatNames{"string",
                                                   "postal_code",
                                                   "yes_no",
                                                   "check_box",
                                                   "telephone",
                                                   "dollar",
                                                   "dollar_no_cents",
                                                   "dollar_not_neg",
                                                   "hi_precision",
                                                   "decimal_integer",
                                                   "integer",
                                                   "integer_not_neg",
                                                   "SIN",
                                                   "radio_0",
                                                   "radio_1",
                                                   "radio_2",
                                                   "radio_3",
                                                   "radio_4",
                                                   "radio_5",
                                                   "radio_6",
                                                   "radio_7",
                                                   "radio_8",
                                                   "radio_9",
                                                   "dmy",
                                                   "dMy",
                                                   "dmY",
                                                   "ymd",
                                                   "Ymd",
                                                   "dm",
                                                   "md",
                                                   "ym",
                                                   "my",
                                                   "yyymd",
                                                   "wordy_date"};

// Each word stands for one bit of fieldFlags. The same table serves reading and writing, so a word
// added here works in both directions.
constexpr LayoutWord kFlagWords[] = {
    {"overridable", 1}, {"calculated", 2},   {"roll_forward", 4}, {"dont_print_if_zero", 16}, {"bold_text", 32},
    {"many", 64},       {"compressed", 128}, {"underlined", 256}, {"crossed", 512},           {"strip_dashes", 1024}};

// These words set bits in editFlags. The first two also take a target cell behind them, which ends
// up in an extra information record.
constexpr LayoutWord kInfoWords[] = {{"expand", 1},           {"quebec_if_different", 2}, {"help_topic", 8},
                                     {"provincial", 16},      {"cell_type_string", 256},  {"cell_type_real", 512},
                                     {"cell_type_long", 1024}};

struct FamilyWord {
    const char* word;
    std::uint8_t base;
};
// Formats from 64 up consist of a family and a number from 0 to 63. "popup(5)" is 128 + 5 = 133,
// and the writer subtracts the base again.
constexpr FamilyWord kFamilies[] = {{"string_table", 64}, {"popup", 128}, {"popup_description", 192}};

}  // namespace

std::string_view FieldFormatName(std::uint8_t code)
{
    // Codes beyond the table give an empty name, not an error.
    return code < kFormatNames.size() ? kFormatNames[code] : "";
}

// Case matters here, unlike with tags and pen styles, because "dmy", "dMy" and "dmY" are three
// different formats.
int FieldFormatCode(std::string_view name)
{
    for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
        if (name == kFormatNames[i]) return static_cast<int>(i);
    }
    return -1;
}

bool XGEntryField::ReadOwnText(LayoutTokenizer& t, SubObjects& subObjects)
{
    char prefix = ' ';
    const long n = t.ReadInteger(&prefix);
    if (TokenizerFailed(t)) return false;
    if (prefix != ' ' && prefix != 'L' && prefix != 'l') {
        XGError("Bad prefix  for LENGTH (should be 'L') at line %d", t.line());
        return false;
    }
    length = static_cast<std::uint8_t>(n);
    if (!ReadCellName(t, form, cell)) {
        XGError("Error reading cell form number and offset at line %d", t.line());
        return false;
    }
    copy = 0;
    bool haveFormat = false;
    const auto setFormat = [&](int code) {
        // A second format only causes a message; the later one replaces the earlier one and the
        // field is still accepted.
        if (haveFormat) {
            XGError("More than one field format specified for a field -- last one taken at line %d", t.line());
        }
        haveFormat = true;
        format = static_cast<std::uint8_t>(code);
    };
    // After the length and the cell, words may come in any order until the record is used up. Each
    // is tried as a format, then as a family, a flag and an information word.
    while (t.HasToken()) {
        const std::string word = t.NextToken();
        if (const int code = FieldFormatCode(word); code >= 0) {
            setFormat(code);
            continue;
        }
        bool matched = false;
        for (const FamilyWord& family : kFamilies) {
            if (word == family.word) {
                const long k = t.ReadInteger();
                if (TokenizerFailed(t)) return false;
                // The mask keeps the number within its family: 70 would become 6 and not spill
                // over into the next one.
                setFormat(family.base + static_cast<int>(k & 63));
                if (family.base == 128) editFlags |= edit_flag::kPopup;
                matched = true;
            }
        }
        for (const LayoutWord& flag : kFlagWords) {
            // The matched mark stops a word from being taken twice by different tables.
            if (!matched && word == flag.word) {
                fieldFlags |= flag.bit;
                matched = true;
            }
        }
        for (const LayoutWord& info : kInfoWords) {
            if (matched || word != info.word) continue;
            matched = true;
            editFlags |= info.bit;
            // Both words refer to another cell, which an editFlags bit cannot hold. The extra
            // record carries this field's own form and cell as its key, so the document can find
            // it for the field later.
            if (info.bit == edit_flag::kExpand || info.bit == edit_flag::kQuebecIfDifferent) {
                auto extra = std::make_unique<XGFieldExtraInfo>();
                extra->kind = info.bit;
                extra->form = form;
                extra->cell = cell;
                if (!ReadCellName(t, extra->targetForm, extra->targetCell)) {
                    XGError("Error reading cell form number and offset at line %d", t.line());
                    return false;
                }
                subObjects.push_back(std::move(extra));
            }
        }
        // A word that matches nothing is passed over.
    }
    // A missing format is reported, but the field is kept with kNoFieldFormat, so one incomplete
    // record does not make the read fail.
    if (!haveFormat) {
        XGError("No field format specified for a field  at line %d", t.line());
        format = kNoFieldFormat;
    }
    // Running out of words is the normal end of a field. The mark is cleared because the closing
    // check in XGVisibleObject::ReadText would otherwise reject the record.
    t.ClearState(tokenizer_state::kEndOfRecord);
    return true;
}

void XGEntryField::WriteOwnText(std::string& out, const LayoutDocument& document) const
{
    out += Printf(",L%d,%s[%03d], ", length, CodeOf(form).c_str(), cell);
    if (format >= 64 && format < 128)
        out += Printf("string_table(%d)", format - 64);
    else if (format >= 128 && format < 192)
        out += Printf("popup(%d)", format - 128);
    else if (format >= 192 && format != kNoFieldFormat)
        out += Printf("popup_description(%d)", format - 192);
    else
        out += std::string(FieldFormatName(format));
    for (const LayoutWord& flag : kFlagWords) {
        if (fieldFlags & flag.bit) out += Printf(",\t%s", flag.word);
    }
    for (const XGFieldExtraInfo* extra : document.ExtraInfoOf(form, cell)) {
        const char* word = "";
        for (const LayoutWord& info : kInfoWords) {
            if (info.bit == extra->kind) word = info.word;
        }
        if (extra->kind == 4) word = "";
        out += Printf(",\t%s", word);
        if (extra->kind == 1 || extra->kind == 2) {
            out += Printf("(%s[%03d])", CodeOf(extra->targetForm).c_str(), extra->targetCell);
        } else {
            out += Printf("(%d)", extra->value);
        }
    }
    // Information words without an extra record (help topic, provincial, cell types).
    for (const LayoutWord& info : kInfoWords) {
        // The two lower words belong to extra records and were handled by the loop above; the
        // bound keeps them from being written a second time.
        if (info.bit > edit_flag::kQuebecIfDifferent && (editFlags & info.bit)) out += Printf(",\t%s", info.word);
    }
}

bool XGEntryField::ReadOwnBinary(DataStream& stream)
{
    // The order is that of WriteOwnBinary and differs from the text form: the format comes before
    // the length, and the copy number, which text records lack, stands between form and cell.
    return stream.ReadByte(format) && stream.ReadByte(length) && stream.ReadShort(fieldFlags) &&
           stream.ReadShort(editFlags) && stream.ReadShort(form) && stream.ReadShort(copy) && stream.ReadShort(cell);
}

bool XGEntryField::WriteOwnBinary(DataStream& stream) const
{
    return stream.WriteByte(format) && stream.WriteByte(length) && stream.WriteShort(fieldFlags) &&
           stream.WriteShort(editFlags) && stream.WriteShort(form) && stream.WriteShort(copy) &&
           stream.WriteShort(cell);
}

// ---- Field information ----

bool XGFieldExtraInfo::ReadBinary(DataStream& stream)
{
    if (!stream.ReadShort(kind) || !stream.ReadShort(form) || !stream.ReadShort(cell)) return false;
    // The kind decides what follows. Kinds 1 and 2 carry a target cell of three shorts, kind 4
    // carries one value, and the others end here. WriteBinary must make the same distinction, or
    // the next record would be read from the wrong place.
    if (kind == 1 || kind == 2) {
        return stream.ReadShort(targetForm) && stream.ReadShort(targetCell) && stream.ReadShort(targetCopy);
    }
    if (kind == 4) return stream.ReadShort(value);
    return true;
}

bool XGFieldExtraInfo::WriteBinary(DataStream& stream) const
{
    bool ok =
        XGObject::WriteBinary(stream) && stream.WriteShort(kind) && stream.WriteShort(form) && stream.WriteShort(cell);
    if (kind == 1 || kind == 2) {
        ok = ok && stream.WriteShort(targetForm) && stream.WriteShort(targetCell) && stream.WriteShort(targetCopy);
    } else if (kind == 4) {
        ok = ok && stream.WriteShort(value);
    }
    return ok;
}

// ---- Texts ----

bool XGText::ReadOwnText(LayoutTokenizer& t, SubObjects&)
{
    // Maps the order in the record to layers. An object on one layer has one set of values, which
    // goes to that layer; one on both has the values for layer 0 first and layer 1 second.
    const int layers[2] = {FirstLayer(), 1};
    const int count = OnBothLayers() ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const std::string a = t.NextToken();
        if (TokenizerFailed(t)) return false;
        const char c = a.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
        if (a.size() != 1 || (c != 'L' && c != 'C' && c != 'R')) {
            XGError("Bad caracter for alignement: %c at line %d", a.empty() ? ' ' : a[0], t.line());
            return false;
        }
        // The alignment is kept as the code of the capital letter, so 'l' and 'L' both store 'L'
        // and the writer can print it as a character.
        aligns[layers[i]] = static_cast<std::uint16_t>(static_cast<unsigned char>(c));
    }
    // Fonts follow only after all the alignments, so this is a second loop and not part of the
    // first.
    for (int i = 0; i < count; ++i) {
        char prefix = ' ';
        const long f = t.ReadInteger(&prefix);
        if (TokenizerFailed(t)) return false;
        if (prefix != ' ' && prefix != 'f' && prefix != 'F') {
            XGError("Bad prefix for font: %c%ld at line %d", prefix, f, t.line());
            return false;
        }
        fonts[layers[i]] = static_cast<std::uint8_t>(f);
    }
    // Each layer has a pair of strings: indexes 0 and 1 belong to layer 0, 2 and 3 to layer 1.
    const int base = FirstLayer() == 0 ? 0 : 2;
    texts[base] = ReadTextToken(t);
    texts[base + 1] = ReadTextToken(t);
    if (OnBothLayers()) {
        for (int i = 0; i < 2; ++i) {
            std::string s = ReadTextToken(t);
            // A star repeats the string at the same position of layer 0. Each of the two is tested
            // on its own, although the writer uses stars only when both are equal.
            texts[2 + i] = s == "*" ? texts[i] : s;
        }
    }
    return true;
}

void XGText::WriteOwnText(std::string& out, const LayoutDocument&) const
{
    out += ",\t";
    for (int layer = 0; layer < 2; ++layer) {
        if (OnLayer(layer)) out += Printf("%c,", static_cast<char>(aligns[layer]));
    }
    for (int layer = 0; layer < 2; ++layer) {
        if (OnLayer(layer)) out += Printf("f%d,", fonts[layer]);
    }
    const auto pair = [&](int base) {
        out += Printf("\"%s\",\"%s\"", WrittenText(texts[base]).c_str(), WrittenText(texts[base + 1]).c_str());
    };
    if (OnLayer(0)) pair(0);
    if (OnBothLayers()) {
        out += ",";
        // Stars are written only for a full match of the pair; if one string differs, both are
        // written out.
        if (texts[2] == texts[0] && texts[3] == texts[1])
            out += "\"*\",\"*\"";
        else
            pair(2);
    } else if (OnLayer(1)) {
        pair(2);
    }
}

bool XGText::ReadOwnBinary(DataStream& stream)
{
    const auto readLayer = [&](int layer) {
        std::uint8_t align = 0;
        // In binary the font comes before the alignment, and a layer is complete before the next
        // begins, unlike the text form, which groups by field.
        if (!stream.ReadByte(fonts[layer]) || !stream.ReadByte(align)) return false;
        aligns[layer] = align;
        const int base = layer == 0 ? 0 : 2;
        return ReadBinaryText(stream, texts[base]) && ReadBinaryText(stream, texts[base + 1]);
    };
    if (!readLayer(FirstLayer())) return false;
    if (OnBothLayers()) {
        if (!readLayer(1)) return false;
        // Stars can be resolved only now, because layer 0 must have been read. After this the
        // object holds real strings in all four places.
        for (int i = 0; i < 2; ++i) {
            if (texts[2 + i] == "*") texts[2 + i] = texts[i];
        }
    }
    return true;
}

bool XGText::WriteOwnBinary(DataStream& stream) const
{
    const auto writeLayer = [&](int layer, bool starred) {
        const int base = layer == 0 ? 0 : 2;
        const auto text = [&](int i) {
            // Each string is replaced by a star on its own if it equals its partner on layer 0.
            // The first layer is written with this switched off, since it would always equal
            // itself.
            return starred && texts[base + i] == texts[i] ? std::string("*") : texts[base + i];
        };
        return stream.WriteByte(fonts[layer]) && stream.WriteByte(static_cast<std::uint8_t>(aligns[layer])) &&
               WriteBinaryText(stream, text(0)) && WriteBinaryText(stream, text(1));
    };
    if (!writeLayer(FirstLayer(), false)) return false;
    return !OnBothLayers() || writeLayer(1, true);
}

// ---- Lines and boxes ----

namespace {
// The index of a word is the value stored in penStyle, and kFillStyles works the same way for
// fillStyle, so the order of both tables is part of the binary and in-memory format.
constexpr std::array<const char*, 5> kPenStyles{"SOLID", "DOTTED", "DASH", "DOUBLE", "HOLLOW"};
constexpr std::array<const char*, 3> kFillStyles{"no_fill", "opaque_fill", "light_gray"};

// Returns the index, ignoring case, or -1 for an unknown word, which the readers must catch before
// they convert the result to an unsigned style.
template <std::size_t N>
int WordIndex(const std::array<const char*, N>& words, std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (EqualNoCase(words[i], word)) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

bool XGLine::ReadOwnText(LayoutTokenizer& t, SubObjects&)
{
    penWidth = static_cast<std::uint16_t>(t.ReadInteger());
    const std::string word = t.NextToken();
    // One check covers both reads: a missing width or a missing style leaves an error in the
    // state.
    if (TokenizerFailed(t)) return false;
    const int style = WordIndex(kPenStyles, word);
    if (style < 0) {
        XGError("Bad token for pen style : %s at line %d", word.c_str(), t.line());
        return false;
    }
    penStyle = static_cast<std::uint16_t>(style);
    return true;
}

void XGLine::WriteOwnText(std::string& out, const LayoutDocument&) const
{
    // A style beyond the table is written as SOLID, so the record can still be read back.
    out += Printf(",\t%d,\t%s", penWidth, kPenStyles[penStyle < kPenStyles.size() ? penStyle : 0]);
}

bool XGLine::ReadOwnBinary(DataStream& stream)
{
    std::uint8_t style = 0;
    if (!stream.ReadShort(penWidth) || !stream.ReadByte(style)) return false;
    // The stream holds the style as one byte while the field is wider, so it is read into a byte
    // first. The value is not checked here; WriteOwnText guards its table access instead.
    penStyle = style;
    return true;
}

bool XGLine::WriteOwnBinary(DataStream& stream) const
{
    return stream.WriteShort(penWidth) && stream.WriteByte(static_cast<std::uint8_t>(penStyle));
}

bool XGBox::ReadOwnText(LayoutTokenizer& t, SubObjects& subObjects)
{
    // The line's width and style come first in the record, so its reader must run before the fill
    // fields are taken; it has already reported any error when it returns false.
    if (!XGLine::ReadOwnText(t, subObjects)) return false;
    const std::string word = t.NextToken();
    if (TokenizerFailed(t)) return false;
    const int fill = WordIndex(kFillStyles, word);
    if (fill < 0) {
        XGError("Bad token for brush style : %s at line %d", word.c_str(), t.line());
        return false;
    }
    fillStyle = static_cast<std::uint16_t>(fill);
    // The comma expression runs TokenizerFailed for its message and then yields false in any case,
    // so a missing colour is reported while a badly formed one is not reported twice.
    return ReadColour(t, fillColour, "Bad prefix for fill color : %s at line %d") || (TokenizerFailed(t), false);
}

void XGBox::WriteOwnText(std::string& out, const LayoutDocument& document) const
{
    XGLine::WriteOwnText(out, document);
    // The colour is written with the 'c' prefix that ReadColour skips, and a fill style outside
    // the table falls back to "no_fill".
    out += Printf(",\t%s,\tc%lu", kFillStyles[fillStyle < kFillStyles.size() ? fillStyle : 0],
                  static_cast<unsigned long>(fillColour));
}

}  // namespace quillon
