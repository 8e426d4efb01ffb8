// Printer definitions: the record body and file round trips, the user file
// that overrides the shipped one and is rewritten whole, the text form of
// control strings, and the page-form numbers.
#include "printing/jobs/printer_definitions.h"

#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Builds sample definitions, stores them in a scratch folder and checks what lookup and storing
// make of them; the text form of control strings and the slot and page helpers are tested without
// files. A definition is written to a body, the body is joined with its number in a record, and
// the records are encoded into one file; reading takes the same steps backwards. The definition
// folder and the printer slots are shared by the whole program, so tests that depend on them set
// them first.
PrinterDefinition Sample(std::uint16_t number, const std::string& name)
{
    PrinterDefinition d;
    d.number = number;
    d.name = name;
    d.type = 33;
    d.translationCount = kTranslationCount;
    SetDefinitionString(d, 0, "\x1b@");
    // Split because E would be read as part of the \x escape; the @ in string 0 is no hexadecimal
    // digit and needs no split.
    SetDefinitionString(d, 8,
                        "\x1b"
                        "E");
    SetDefinitionString(d, 12, std::string(300, 'x'));  // kept to 255
    d.translations[3].character = 0x82;
    // Controls and replacements share one index: up to 12 it names a control, and from 14 on a
    // translation's replacement, so 14 + 3 reaches translations[3].
    SetDefinitionString(d, 14 + 3, "e");
    return d;
}

// Writes a complete definition file, replacing one already there. It returns void because
// ASSERT_NE requires that, and a failed assertion leaves just this helper while the calling test
// runs on.
void WriteDefinitions(const std::filesystem::path& path, const std::vector<PrinterDefinition>& definitions)
{
    std::vector<DefinitionRecord> records;
    for (const auto& d : definitions) records.push_back({d.number, WritePrinterDefinition(d)});
    const auto bytes = EncodeDefinitionFile(records);
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Points the definition files at a fresh folder and puts the slots back to their defaults before
// each test. TearDown clears the folder setting so that later tests do not look in a folder that
// has been removed. Message boxes are caught in boxes_, where they can be counted.
class PrinterDefinitionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrinterDefinitionFolder(folder_.Path());
        ResetPrinterSlots();
    }
    void TearDown() override { SetPrinterDefinitionFolder({}); }
    testing::ScratchFolder folder_;
    testing::ScriptedMessageHost boxes_;
};

TEST(PrinterDefinition, BodyRoundTripsAndRefusesShortBodies)
{
    const PrinterDefinition d = Sample(60, "Draft printer");
    const auto body = WritePrinterDefinition(d);
    PrinterDefinition back;
    ASSERT_TRUE(ReadPrinterDefinition(back, false, body, "test"));
    EXPECT_EQ(back.type, 33);
    EXPECT_EQ(back.name, "Draft printer");
    EXPECT_EQ(back.controls, d.controls);
    EXPECT_EQ(back.controls[12].size(), 255u);
    EXPECT_EQ(back.translationCount, kTranslationCount);
    EXPECT_EQ(back.translations[3].character, 0x82);
    EXPECT_EQ(back.translations[3].replacement, "e");

    PrinterDefinition named;
    // Reading just the name must manage with the first 15 bytes, two single bytes and the 13 of
    // "Draft printer", and must leave the translations untouched.
    ASSERT_TRUE(ReadPrinterDefinition(named, true, std::span(body).first(1 + 1 + d.name.size()), "test"));
    EXPECT_EQ(named.name, "Draft printer");
    EXPECT_EQ(named.translationCount, 0);

    // The cuts give an empty body, one that ends inside the name and one that lacks its last byte.
    // Each error has to name the file passed in, so that the user knows which one is damaged.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, body.size() - 1}) {
        PrinterDefinition broken;
        const auto result = ReadPrinterDefinition(broken, false, std::span(body).first(cut), "printdef.drv");
        ASSERT_FALSE(result) << cut;
        EXPECT_NE(result.error().Describe().find("printdef.drv"), std::string::npos);
    }
    // A record whose size runs past the file.
    std::vector<std::uint8_t> file = EncodeDefinitionFile(std::vector<DefinitionRecord>{{51, body}});
    file.pop_back();
    EXPECT_FALSE(DecodeDefinitionFile(file, "printdef.drv"));
}

TEST_F(PrinterDefinitionFiles, UserDefinitionsOverrideAndRestoreDefaults)
{
    WriteDefinitions(DefaultDefinitionFile(), {Sample(51, "Laser"), Sample(60, "Draft")});
    PrinterDefinition found;
    ASSERT_TRUE(FindPrinterDefinition(found, 0, false, false));  // slot 0's printer, 51
    EXPECT_EQ(found.name, "Laser");

    PrinterDefinition mine = Sample(60, "Draft, my settings");
    SetDefinitionString(mine, 0,
                        "\x1b"
                        "E");
    ASSERT_TRUE(StorePrinterDefinition(&mine, 60, false));
    ASSERT_TRUE(StorePrinterDefinition(&mine, 60, false));  // replaced, not added
    ASSERT_TRUE(FindPrinterDefinition(found, 60, false, false));
    // The asterisk marks a definition that came from the user file; it is not part of the name
    // that was stored.
    EXPECT_EQ(found.name, "Draft, my settings*");
    EXPECT_EQ(found.controls[0],
              "\x1b"
              "E");
    // With both flags set the shipped definition is returned although a user one exists, and its
    // name carries no asterisk.
    ASSERT_TRUE(FindPrinterDefinition(found, 60, true, true));
    EXPECT_EQ(found.name, "Draft");

    PrinterDefinition other = Sample(61, "Other");
    ASSERT_TRUE(StorePrinterDefinition(&other, 61, false));
    const std::string user = folder_.ReadBack("printusr.drv");
    auto records = DecodeDefinitionFile(std::vector<std::uint8_t>(user.begin(), user.end()), "user");
    ASSERT_TRUE(records);
    // Three stores leave two records, because the second store of 60 replaced the first. A store
    // that appended would give three.
    ASSERT_EQ(records->size(), 2u);

    // A null definition with the flag set removes the user's entry, so 60 falls back to the
    // shipped one. Number 61 has no shipped counterpart, and removing it empties the user file.
    ASSERT_TRUE(StorePrinterDefinition(nullptr, 60, true));
    ASSERT_TRUE(FindPrinterDefinition(found, 60, false, false));
    EXPECT_EQ(found.name, "Draft");
    ASSERT_TRUE(StorePrinterDefinition(nullptr, 61, true));
    EXPECT_FALSE(std::filesystem::exists(UserDefinitionFile()));  // no user definitions remain
    // An unknown number is an ordinary "not found": it returns false without a message, as the
    // empty box list confirms.
    EXPECT_FALSE(FindPrinterDefinition(found, 99, false, false));
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(PrinterDefinitionFiles, MissingOrDamagedFilesAreReported)
{
    PrinterDefinition found;
    EXPECT_FALSE(FindPrinterDefinition(found, 51, false, false));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].index, 24);
    // The length is passed because the literal contains zero bytes, at the first of which the
    // string would otherwise end.
    folder_.Write("printusr.drv", std::string("\x3c\x00\x40\x00\x01", 5));
    PrinterDefinition kept = Sample(60, "mine");
    // Storing rewrites the whole file, so going ahead with one that cannot be decoded would lose
    // the user's other definitions.
    EXPECT_FALSE(StorePrinterDefinition(&kept, 60, false));  // the damaged file is left as it is
    EXPECT_EQ(folder_.ReadBack("printusr.drv").size(), 5u);
    EXPECT_EQ(boxes_.Boxes().size(), 2u);
}

TEST(PrinterDefinition, ControlStringTextForm)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Every byte becomes one piece of text followed by a blank: a name such as ESC, a decimal such
    // as #127, or the character itself.
    const Case cases[] = {
        {"\x1b"
         "E",
         "ESC E "},
        {std::string("\x00\x0d\x0a\x1f", 4), "NUL CR LF US "},
        {"\x7f\xc8 a", "#127 #200   a "},
        {"", ""},
    };
    for (const Case& c : cases) {
        PrinterDefinition d;
        SetDefinitionString(d, 4, c.bytes);
        EXPECT_EQ(FormatControlString(d, 4), c.text) << c.text;
        // A blank separates pieces in the text form, so a blank byte is lost when the text is
        // parsed and such cases cannot make the round trip.
        if (c.bytes.find(' ') == std::string::npos) {
            ParseControlString(d, c.text, 5);
            EXPECT_EQ(d.controls[5], c.bytes) << c.text;
        }
    }
    struct Parse {
        const char* text;
        std::string bytes;
    };
    // Blanks and commas both separate, names are accepted in either case, a lone # stands for byte
    // 0, and a piece such as (s3B is copied as it is.
    const Parse parses[] = {
        {"esc,E",
         "\x1b"
         "E"},
        {"#200", "\xc8"},
        {"# , ,Esc  (s3B", std::string("\x00\x1b(s3B", 6)},
        {"cr lf", "\r\n"},
    };
    for (const Parse& p : parses) {
        PrinterDefinition d;
        ParseControlString(d, p.text, 20);  // the replacement of translation 6
        EXPECT_EQ(d.translations[6].replacement, p.bytes) << p.text;
    }
    PrinterDefinition d;
    // Parsing keeps 254 characters, one fewer than the 255 that SetDefinitionString keeps.
    ParseControlString(d, std::string(300, 'a'), 0);
    EXPECT_EQ(d.controls[0].size(), 254u);
    // An index that names no string must be ignored instead of reaching an array; 13 is the gap
    // before the replacements.
    ParseControlString(d, "ESC", 13);  // not a string index
    ParseControlString(d, "ESC", 28);
    EXPECT_EQ(FormatControlString(d, 13), "");
}

TEST(PrinterSlots, DefaultsAndPageForms)
{
    ResetPrinterSlots();
    EXPECT_EQ(PrinterSlotRecord(0).definition, 51);
    for (int slot = 1; slot < kPrinterSlots; ++slot) EXPECT_EQ(PrinterSlotRecord(slot).definition, 0);
    EXPECT_EQ(PrinterSlotRecord(5).outputFile, "untited.prn");
    // The call takes no slot number but must leave slot 0 unmarked, while clearing works on a
    // single slot.
    MarkAlignmentPending();
    EXPECT_FALSE(AlignmentPending(0));
    EXPECT_TRUE(AlignmentPending(8));
    ClearAlignmentPending(8);
    EXPECT_FALSE(AlignmentPending(8));

    // 1536 loses 1500, 2036 loses 2000 and 15242 loses 15000, but 1023 is a form number in its own
    // right and must not become 23. The flag makes no difference for these pages.
    const std::pair<std::uint16_t, std::uint16_t> pages[] = {{36, 36},   {1536, 36},   {2036, 36},
                                                             {4036, 36}, {15242, 242}, {1023, 1023}};
    for (const auto& [page, form] : pages) {
        EXPECT_EQ(BaseFormOfPage(page, true), form) << page;
        EXPECT_EQ(BaseFormOfPage(page, false), form) << page;
    }
}

}  // namespace
}  // namespace quillon
