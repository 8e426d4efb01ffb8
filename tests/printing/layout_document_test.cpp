// The layout object model: the text form read and written back, its error
// messages with line numbers, and the binary form.
#include "printing/layout/layout_document.h"

#include "core/files/data_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Collects the layout errors while it lives.
class ErrorLog {
public:
    ErrorLog()
    {
        // The call installs the new sink and returns the one it replaces, which is kept for the
        // destructor. The lambda holds this, so a log has to stay where it was built: a copy would
        // have its own messages while the sink went on filling the first one's.
        previous_ = SetLayoutErrorSink([this](const std::string& m) { messages.push_back(m); });
    }
    // The replaced sink is put back before messages is destroyed, so no later layout error reaches
    // a dead object, and logs in nested scopes unwind in the right order.
    ~ErrorLog() { SetLayoutErrorSink(std::move(previous_)); }
    std::vector<std::string> messages;

private:
    LayoutErrorSink previous_;
};

// The reference points into the document, so d must outlive it. Pass a document that holds a
// visible: EXPECT_EQ records a wrong count without returning, and front() needs a non-empty
// vector.
const XGVisibleObject& Only(const LayoutDocument& d)
{
    EXPECT_EQ(d.visibles.size(), 1u);
    return *d.visibles.front();
}

TEST(LayoutTextForm, ReadsAndWritesBackTheRecords)
{
    ErrorLog log;
    LayoutDocument d;
    ASSERT_TRUE(
        d.ReadLayoutText("HEAD WIDTH 80 LENGTH 66\n"
                         "TEXT #1,X,a-,z0,c0,{10, 2, 30, 3}, {*}, L,L,f0,f0,\"A\",\"B\",\"*\",\"*\"\n"));
    // The text form counts in characters, 6 units to a column and 10 to a row: 80 columns give 480
    // and 66 rows give 660. Layer 0 texts are scaled the same way, so {10, 2, 30, 3} is held as
    // {60, 20, 180, 30}.
    EXPECT_EQ(d.pageWidth, 480);
    EXPECT_EQ(d.pageLength, 660);
    const auto& text = static_cast<const XGText&>(Only(d));
    EXPECT_EQ(text.rects[0], (Rect{60, 20, 180, 30}));
    EXPECT_EQ(text.rects[1], text.rects[0]);
    // Strings sit in pairs by layer: texts[0] and texts[1] are layer 0's, texts[2] and texts[3]
    // layer 1's. The stars in the record repeat the layer 0 strings, so A and B turn up again
    // here.
    EXPECT_EQ(text.texts[2], "A");
    EXPECT_EQ(text.texts[3], "B");
    // Writing divides back to characters, puts a star again where layer 1 equals layer 0, and
    // leaves the HEAD record out.
    EXPECT_EQ(d.LayoutText(), "TEXT\t#1,X,a-,z0,c0,{  10,   2,  30,   3},\t{*},\tL,L,f0,f0,\"A\",\"B\",\"*\",\"*\"\n");

    LayoutDocument lines;
    // A D or G record belongs to one layer and carries one rectangle, where the X record above has
    // two.
    ASSERT_TRUE(
        lines.ReadLayoutText("LINE #3,D,a-,z0,c0,{12, 35, 460, 35}, 1, SOLID\n"
                             "BOX #4,G,a-,z2,c255,{0,0,100,50},2,DASH,light_gray,C0x808080\n"
                             "TEXT #5,D,a-,z0,c0,{1,1,9,1},R,f1,\"say \\\"hi\\\"\",\"x\"\n"));
    ASSERT_EQ(lines.visibles.size(), 3u);
    EXPECT_EQ(lines.visibles[0]->rects[0], (Rect{12, 35, 460, 35}));  // lines and boxes keep layout units
    const auto& box = static_cast<const XGBox&>(*lines.visibles[1]);
    EXPECT_EQ(box.fillStyle, 2);
    // The colour is read here in hexadecimal but written in decimal: 0x808080 comes out below as
    // c8421504.
    EXPECT_EQ(box.fillColour, 0x808080u);
    EXPECT_EQ(box.penStyle, 2);
    EXPECT_EQ(box.zOrder(), 2);
    EXPECT_EQ(box.colour, 255u);
    EXPECT_EQ(static_cast<const XGText&>(*lines.visibles[2]).texts[0], "say \"hi\"");
    // The text written is not the text read: fields are padded, and double quotes inside a string
    // become single ones.
    EXPECT_EQ(lines.LayoutText(),
              "LINE\t#3,D,a-,z0,c0,{  12,  35, 460,  35},\t1,\tSOLID\n"
              "BOX\t#4,G,a-,z2,c255,{   0,   0, 100,  50},\t2,\tDASH,\tlight_gray,\tc8421504\n"
              "TEXT\t#5,D,a-,z0,c0,{   1,   1,   9,   1},\tR,f1,\"say 'hi'\",\"x\"\n");
    EXPECT_TRUE(log.messages.empty());
}

TEST(LayoutTextForm, EntryFieldsBandsAndInterlinks)
{
    ErrorLog log;
    LayoutDocument d;
    ASSERT_TRUE(d.ReadLayoutText(
        "BAND , 12, 15, \"(towidt26 = 1)\"\n"
        "ENTF #2,X,a<Lm[1]Bs[7]>,z1,c0,{42, 3, 54, 3}, {*},L12,towjac[001], dollar, overridable, calculated, \\\n"
        "   expand(towtre[004]), help_topic\n"
        "ENTF #3,D,a-,z0,c0,{1,1,2,1},L2,towidt[5], dollar, yes_no, unknown_word\n"
        "ENTF #4,D,a-,z0,c0,{1,1,2,1},L2,towidt[6], popup(3)\n"
        "ENTF #5,D,a-,z0,c0,{1,1,2,1},L2,towidt[7]\n"));
    // Both messages are warnings, as the read above still returned true. In #3 dollar and yes_no
    // compete and yes_no, the later, is taken; unknown_word brings no message.
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"More than one field format specified for a field -- last one taken at line 4",
                                        "No field format specified for a field  at line 6"}));
    ASSERT_EQ(d.bands.size(), 1u);
    const auto& band = static_cast<const XGExclusionBand&>(*d.bands[0]);
    // Rows count from 1: row 12 starts one unit past the end of row 11, at 111, and row 15 ends at
    // 150.
    EXPECT_EQ(band.top, 111);
    EXPECT_EQ(band.bottom, 150);
    const auto& field = static_cast<const XGEntryField&>(*d.visibles[0]);
    EXPECT_EQ(field.length, 12);
    EXPECT_EQ(field.format, 5);
    EXPECT_EQ(field.fieldFlags, 3);
    EXPECT_EQ(field.editFlags, 1 | 8);
    EXPECT_EQ(static_cast<const XGEntryField&>(*d.visibles[1]).format, 2);
    // A popup is stored as 128 plus its number, in the same member as the plain formats, so
    // popup(3) gives 131.
    EXPECT_EQ(static_cast<const XGEntryField&>(*d.visibles[2]).format, 128 + 3);
    EXPECT_EQ(static_cast<const XGEntryField&>(*d.visibles[2]).editFlags, edit_flag::kPopup);
    EXPECT_EQ(static_cast<const XGEntryField&>(*d.visibles[3]).format, kNoFieldFormat);
    // InterLinkOf takes the object's id. Each edge has a fixed place in links, whatever the order
    // in the record: L is 0, R is 2, B is 3. So Bs[7], written second, is found at 3.
    const XGInterLink* link = d.InterLinkOf(2);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->links[0].mode, LinkMode::kMove);
    EXPECT_EQ(link->links[0].target, 1);
    EXPECT_EQ(link->links[3].mode, LinkMode::kStretch);
    // The target of expand(towtre[004]) is kept outside the field, in an extra record looked up by
    // the field's form and cell.
    const auto extra = d.ExtraInfoOf(field.form, field.cell);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0]->targetCell, 4);

    const std::string text = d.LayoutText();
    EXPECT_NE(text.find("BAND\t,\t12,\t15,\t\"(towidt26 = 1)\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ENTF\t#2,X,\ta<Lm[1]Bs[7]>,z1,c0,{  42,   3,  54,   3},\t{*},L12,towjac[001], dollar,"
                        "\toverridable,\tcalculated,\texpand(towtre[004]),\thelp_topic\n"),
              std::string::npos)
        << text;
    // Cell numbers are written with three digits: towidt[6] was read, towidt[006] comes out.
    EXPECT_NE(text.find("L2,towidt[006], popup(3)\n"), std::string::npos) << text;

    // What is written reads back to the same text.
    log.messages.clear();
    LayoutDocument again;
    ASSERT_TRUE(again.ReadLayoutText(text));
    EXPECT_EQ(again.LayoutText(), text);
}

TEST(LayoutTextForm, ErrorsNameTheLine)
{
    struct Case {
        const char* record;
        const char* message;
    };
    // Fields are read from left to right, and the first one refused gives the message. With
    // {1,1,1} that is not the rectangle: the L is already used up when the alignment is read, so
    // the f of f0 is refused.
    const Case cases[] = {
        {"WHAT #1", "Unknown Object type : WHAT -- aborting"},
        {"TEXT 1,Q,a-,z0,c0,{1,1,1,1},L,f0,\"a\",\"b\"", "Bad token for visibility : Q at line 2"},
        {"TEXT $1,D,a-,z0,c0,{1,1,1,1},L,f0,\"a\",\"b\"", "Prefix for object ID should be '#' at line 2"},
        {"TEXT 1,D,b,z0,c0,{1,1,1,1},L,f0,\"a\",\"b\"", "Bad token for interlink : b at line 2"},
        {"TEXT 1,D,a-,z10,c0,{1,1,1,1},L,f0,\"a\",\"b\"", "Error in  Z-order token: z10 at line 2"},
        {"TEXT 1,D,a-,z0,k0,{1,1,1,1},L,f0,\"a\",\"b\"", "Bad prefix for  color : k0 at line 2"},
        {"TEXT 1,D,a-,z0,c0,{1,1,1},L,f0,\"a\",\"b\"", "Bad caracter for alignement: f at line 2"},
        {"TEXT 1,D,a-,z0,c0,{1,1,1,1},Q,f0,\"a\",\"b\"", "Bad caracter for alignement: Q at line 2"},
        {"TEXT 1,D,a-,z0,c0,{1,1,1,1},L,g0,\"a\",\"b\"", "Bad prefix for font: g0 at line 2"},
        {"TEXT 1,D,a-,z0,c0,{1,1,1,1},L,f0,\"a\"", "Error reading a string at line 2"},
        {"TEXT 1,D,a-,z0,c0", "Error reading a rectangle at line 2"},
        {"LINE 1,D,a-,z0,c0,{1,1,1,1},1,WAVY", "Bad token for pen style : WAVY at line 2"},
        {"BOX 1,D,a-,z0,c0,{1,1,1,1},1,SOLID,striped,c0", "Bad token for brush style : striped at line 2"},
        {"BOX 1,D,a-,z0,c0,{1,1,1,1},1,SOLID,no_fill,x0", "Bad prefix for fill color : x0 at line 2"},
        {"ENTF 1,D,a-,z0,c0,{1,1,1,1},Q3,towidt[1],dollar", "Bad prefix  for LENGTH (should be 'L') at line 2"},
        {"ENTF 1,D,a-,z0,c0,{1,1,1,1},L3,nosuch[1],dollar", "Error reading cell form number and offset at line 2"},
        {"CELL Q,towidt[1]", "Bad caracter for entry field type (must be R, S or L): Q at line 2"},
        {"FONT 1,Helvetica,B,u,i,10,10", "Bad token for font family : Helvetica at line 2"},
        {"FONT 1,Modern,X,u,i,10,10", "Bad token for BOLD style : X at line 2"},
        {"FONT 1,Modern,B,X,i,10,10", "Bad token for UNDERLINE style : X at line 2"},
        {"FONT 1,Modern,B,u,X,10,10", "Bad token for ITALIC style : X at line 2"},
        {"FONT 1,Modern,B,u,i,Q10,10", "Bad prefix  for PITCH : Q10 at line 2"},
        {"FONT 1,Modern,B,u,i,10,Q10", "Bad prefix  for POINT HEIGHT : Q10 at line 2"},
        {"BAND 1", "Error reading an integer value at line 2"},
    };
    for (const Case& c : cases) {
        ErrorLog log;
        LayoutDocument d;
        EXPECT_FALSE(d.ReadLayoutText(std::string("HEAD WIDTH 80\n") + c.record + "\n")) << c.record;
        ASSERT_FALSE(log.messages.empty()) << c.record;
        EXPECT_EQ(log.messages.front(), c.message) << c.record;
        // A rfind from position 0 tests how the message starts. The unknown type message is left
        // out here because it announces the abort itself.
        if (std::string(c.message).rfind("Unknown", 0) != 0) {
            EXPECT_EQ(log.messages.back(), "An error has occured reading the file -- aborting") << c.record;
        }
    }
    // A bad interlink direction is reported; the links before it are kept.
    ErrorLog log;
    LayoutDocument d;
    EXPECT_TRUE(d.ReadLayoutText("TEXT 1,D,a<Lm[2]Xs[3]>,z0,c0,{1,1,1,1},L,f0,\"a\",\"b\"\n"));
    EXPECT_EQ(log.messages, std::vector<std::string>{"Bad token for Interlink direction : Xs[3] at line 1"});
    EXPECT_EQ(d.InterLinkOf(1)->links[0].target, 2);
}

TEST(LayoutBinaryForm, RoundTripsWhatItKeeps)
{
    ErrorLog log;
    LayoutDocument d;
    ASSERT_TRUE(d.ReadLayoutText(
        "FONT 40, Roman, b, u, I, 12, 14\n"
        "TEXT #1,X,a<Rs[2]>,z3,c7,{10, 2, 30, 3}, {5,5,50,50}, L,C,f0,f10,\"\x82\",\"B\",\"*\",\"other\"\n"
        "BOX #2,G,a-,z0,c0,{0,0,100,50},2,DOUBLE,opaque_fill,c99\n"
        "ENTF #3,D,a-,z0,c0,{1,1,2,1},L2,towidt[6], popup(3), quebec_if_different(towjac[3])\n"
        "PGEN #4,X,a-,z0,c0,{0,30,80,30},{*}\n"));
    const std::vector<std::uint8_t> bytes = d.LayoutBinary();
    LayoutDocument back;
    ASSERT_TRUE(
        back.ReadLayoutBinary(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "b"));
    ASSERT_EQ(back.visibles.size(), 4u);
    const auto& text = static_cast<const XGText&>(*back.visibles[0]);
    // The source gave this é as the OEM byte 82; its star copies the converted string to layer 1
    // as well.
    EXPECT_EQ(text.texts[0], "\xE9");  // é in memory (ANSI)
    EXPECT_EQ(text.texts[2], "\xE9");
    EXPECT_EQ(text.texts[3], "other");
    // Layer 1 rectangles are already in layout units, so {5,5,50,50} is not multiplied as the
    // layer 0 one is.
    EXPECT_EQ(text.rects[1], (Rect{5, 5, 50, 50}));
    EXPECT_EQ(text.aligns[1], 'C');
    EXPECT_EQ(text.fonts[1], 10);
    const auto& box = static_cast<const XGBox&>(*back.visibles[1]);
    EXPECT_EQ(box.penStyle, 3);
    EXPECT_EQ(box.fillStyle, 0);  // the fill is not in the binary form
    const auto& field = static_cast<const XGEntryField&>(*back.visibles[2]);
    EXPECT_EQ(field.format, 131);
    // quebec_if_different(towjac[3]) leaves two traces, an edit flag and an extra record with its
    // cell; the binary form has to bring back both.
    EXPECT_EQ(field.editFlags, edit_flag::kPopup | edit_flag::kQuebecIfDifferent);
    EXPECT_EQ(back.ExtraInfoOf(field.form, field.cell).size(), 1u);
    EXPECT_EQ(back.InterLinkOf(1)->links[2].mode, LinkMode::kStretch);
    EXPECT_EQ(back.fonts.size(), 20u);  // fonts are not in the binary form

    // A font's style bytes: italic alone reads back as italic, not underlined.
    MemoryStream stream("font");
    d.fonts.front()->WriteBinary(stream);
    // ReadBinary expects the stream past its first byte; without the seek its fields would be read
    // one byte out of place.
    stream.Seek(1, SeekOrigin::kStart);
    XGFont font;
    ASSERT_TRUE(font.ReadBinary(stream));
    EXPECT_EQ(font.style, font_style::kItalic);
    EXPECT_EQ(font.size, 14);
    EXPECT_EQ(font.typeface, Typeface::kRoman);

    std::vector<std::uint8_t> bad = bytes;
    // A byte after the last record is taken for the type of one more object, so 77 is reported as
    // unknown.
    bad.push_back(77);
    EXPECT_FALSE(back.ReadLayoutBinary(std::string_view(reinterpret_cast<const char*>(bad.data()), bad.size()), "b"));
    bad = bytes;
    bad.resize(bad.size() - 3);
    EXPECT_FALSE(back.ReadLayoutBinary(std::string_view(reinterpret_cast<const char*>(bad.data()), bad.size()), "b"));
    // The exact list also proves that the good reads above reported nothing.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Unknown Object type : 77 -- aborting!",
                                                      "An error has occured reading the file -- aborting"}));
}

}  // namespace
}  // namespace quillon
