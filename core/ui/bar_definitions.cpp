// Readers and encoders of the status-bar and button-bar definitions; the
// layouts are in bar_definitions.h. Every count and length is checked
// against the bytes left before it is used.
#include "core/ui/bar_definitions.h"

#include "core/text/charset.h"

namespace quillon {
namespace {

// Converts status-bar and button-bar definitions between structures in memory and their byte form.
// Each encoder writes its fields in the order the matching decoder reads them, so a layout change
// has to be made on both sides. The decoders move a Reader forward over the caller's bytes; its
// number reads check nothing themselves, so room must be established with Has or a length test
// first. The first fault ends a decode with an error from Fail, and nothing partly read is
// returned. Strings are OEM in the bytes and ANSI in the structures.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    // Compares n with the bytes left instead of adding it to at_, so a huge n cannot overflow. The
    // first test keeps the subtraction from wrapping below zero.
    [[nodiscard]] bool Has(std::size_t n) const { return at_ <= bytes_.size() && n <= bytes_.size() - at_; }
    [[nodiscard]] std::size_t At() const { return at_; }
    [[nodiscard]] bool AtEnd() const { return at_ == bytes_.size(); }
    std::uint8_t U8() { return bytes_[at_++]; }
    // Low byte first: the bytes 34 12 (hex) give 0x1234. Needs Has(2) beforehand.
    std::uint16_t U16()
    {
        const auto v = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    // The reported offset is that of the next unread byte, so a value refused after it was read
    // lies before that offset.
    ReadError Fail(const std::string& record, const std::string& field, const std::string& detail) const
    {
        return MakeReadError(name_, record, static_cast<std::int64_t>(at_), field, detail);
    }
    // A length byte and that many OEM bytes, as ANSI.
    std::optional<std::string> String()
    {
        // Nothing is returned both for a cut string and for one over the limit, so callers report
        // the two with one message. The length byte may already be consumed by then.
        if (!Has(1)) return std::nullopt;
        const std::size_t n = U8();
        if (n > kStatusTextLimit || !Has(n)) return std::nullopt;
        std::string oem(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                        bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return OemToAnsi(oem);
    }

private:
    std::span<const std::uint8_t> bytes_;
    // A reference, like the span above: the caller's name and bytes must outlive the Reader.
    const std::string& name_;
    std::size_t at_ = 0;
};

// Keeps the low 16 bits, low byte first. -1 becomes FF FF, which a decoder that casts to int16_t
// turns back into -1.
void Put16(std::vector<std::uint8_t>& out, int v)
{
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

void PutString(std::vector<std::uint8_t>& out, const std::string& ansi)
{
    // Cut to the limit that Reader::String enforces; the length byte then counts the converted
    // text.
    const std::string oem = AnsiToOem(ansi.substr(0, std::min(ansi.size(), kStatusTextLimit)));
    out.push_back(static_cast<std::uint8_t>(oem.size()));
    out.insert(out.end(), oem.begin(), oem.end());
}

}  // namespace

std::vector<std::uint8_t> EncodeStatusBar(std::span<const StatusPaneDefinition> panes)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(panes.size()));
    for (const StatusPaneDefinition& p : panes) {
        Put16(out, p.id);
        out.push_back(p.kind);
        out.push_back(p.flags);
        // Panes of any other kind end after these four bytes, and the decoder stops at the same
        // point.
        if (p.kind != 1) continue;
        // A fill pane stores no width, so the flags must be written before this field for the
        // decoder to know whether to expect it.
        if (!(p.flags & pane_flag::kFill)) Put16(out, p.halfWiiWidth);
        if (p.flags & pane_flag::kPredefined) {
            out.push_back(static_cast<std::uint8_t>(p.texts.size()));
            for (const StatusPaneText& t : p.texts) {
                Put16(out, t.id);
                PutString(out, t.text);
            }
        }
        if (p.flags & pane_flag::kFreeText) {
            Put16(out, p.freeValue);
            PutString(out, p.freeText);
        }
    }
    return out;
}

// A count of zero is valid and gives an empty list, provided that no bytes follow it.
Expected<std::vector<StatusPaneDefinition>> DecodeStatusBar(std::span<const std::uint8_t> bytes,
                                                            const std::string& name)
{
    Reader in(bytes, name);
    if (!in.Has(1)) return in.Fail("status bar", "pane count", "missing");
    const std::size_t count = in.U8();
    std::vector<StatusPaneDefinition> panes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string record = "pane " + std::to_string(i);
        StatusPaneDefinition p;
        // Covers id (2 bytes), kind and flags (1 each), so the three reads below need no test of
        // their own.
        if (!in.Has(4)) return in.Fail(record, "id", "the definition ends inside the pane");
        p.id = in.U16();
        p.kind = in.U8();
        p.flags = in.U8();
        if (p.kind == 1) {
            if (!(p.flags & pane_flag::kFill)) {
                if (!in.Has(2)) return in.Fail(record, "width", "missing");
                p.halfWiiWidth = in.U16();
            }
            if (p.flags & pane_flag::kPredefined) {
                if (!in.Has(1)) return in.Fail(record, "text count", "missing");
                const std::size_t texts = in.U8();
                for (std::size_t t = 0; t < texts; ++t) {
                    StatusPaneText text;
                    if (!in.Has(2)) return in.Fail(record, "text id", "missing");
                    text.id = in.U16();
                    auto s = in.String();
                    if (!s) return in.Fail(record, "text", "a string that is cut or longer than 80 characters");
                    text.text = std::move(*s);
                    p.texts.push_back(std::move(text));
                }
            }
            // Tested independently of kPredefined: a pane may carry both, and the free text then
            // follows the predefined ones.
            if (p.flags & pane_flag::kFreeText) {
                if (!in.Has(2)) return in.Fail(record, "free value", "missing");
                p.freeValue = in.U16();
                auto s = in.String();
                if (!s) return in.Fail(record, "free text", "a string that is cut or longer than 80 characters");
                p.freeText = std::move(*s);
            }
        }
        panes.push_back(std::move(p));
    }
    // Leftover bytes are refused, since they mean that the pane count and the data disagree.
    if (!in.AtEnd())
        return in.Fail("status bar", "end", std::to_string(bytes.size() - in.At()) + " bytes after the last pane");
    return panes;
}

std::vector<std::uint8_t> EncodeButtonBar(const ButtonBarDefinition& bar)
{
    std::vector<std::uint8_t> out;
    Put16(out, static_cast<int>(bar.items.size()));
    Put16(out, bar.bitmap);
    Put16(out, bar.style);
    Put16(out, bar.height);
    // The fifth header word is written as zero; the decoder steps over it without looking at its
    // value.
    Put16(out, 0);
    for (const BarItem& item : bar.items) {
        // Seven words, 14 bytes per item. The two closing zeros must stay, because the decoder's
        // length test counts them.
        for (const int v :
             {int{item.id}, static_cast<int>(item.kind), int{item.value}, int{item.width}, int{item.picture}, 0, 0})
            Put16(out, v);
    }
    return out;
}

Expected<ButtonBarDefinition> DecodeButtonBar(std::span<const std::uint8_t> bytes, const std::string& name)
{
    Reader in(bytes, name);
    if (!in.Has(10)) return in.Fail("button bar", "header", "shorter than its 10 bytes");
    ButtonBarDefinition bar;
    // Read as signed, so FF FF arrives as -1 and is refused below instead of passing for 65535
    // items.
    const auto count = static_cast<std::int16_t>(in.U16());
    bar.bitmap = static_cast<std::int16_t>(in.U16());
    bar.style = in.U16();
    bar.height = static_cast<std::int16_t>(in.U16());
    (void)in.U16();
    if (count < 0) return in.Fail("button bar", "item count", std::to_string(count) + " is negative");
    if (bar.style < 1 || bar.style > 3)
        return in.Fail("button bar", "style", std::to_string(bar.style) + " is not 1, 2 or 3");
    if (bar.height < 0) return in.Fail("button bar", "height", std::to_string(bar.height) + " is negative");
    // The length must match exactly, which is why the item loop reads without calling Has: 3 items
    // need 10 + 3 * 14 = 52 bytes. The negative count has to be refused before this, as the cast
    // to size_t would turn it into a huge number.
    if (bytes.size() != 10 + static_cast<std::size_t>(count) * 14)
        return in.Fail("button bar", "length",
                       std::to_string(bytes.size()) + " bytes for " + std::to_string(count) + " items");
    for (int i = 0; i < count; ++i) {
        const std::string record = "item " + std::to_string(i);
        BarItem item;
        item.id = static_cast<std::int16_t>(in.U16());
        const auto kind = static_cast<std::int16_t>(in.U16());
        item.value = static_cast<std::int16_t>(in.U16());
        item.width = static_cast<std::int16_t>(in.U16());
        item.picture = static_cast<std::int16_t>(in.U16());
        (void)in.U16();
        (void)in.U16();
        // Checked as a plain number before the cast to BarItemKind. The whole item has been read
        // by now, so a fault in item 0 is reported at offset 24, the end of that item.
        if (kind < 0 || kind > 3) return in.Fail(record, "kind", std::to_string(kind) + " is not 0 to 3");
        // Only width and picture must not be negative; id and value keep whatever sign they have.
        if (item.width < 0 || item.picture < 0) return in.Fail(record, "width", "a negative width or picture index");
        item.kind = static_cast<BarItemKind>(kind);
        bar.items.push_back(item);
    }
    return bar;
}

}  // namespace quillon
