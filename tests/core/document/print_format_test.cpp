// Print-format files: round trips, forms left out, slot texts, damaged files
// and the derived applicable and printed meanings.
#include "core/document/print_format.h"

#include "core/files/byte_buffer.h"
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "core/model/forms_database.h"
#include "core/text/charset.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Encodes print formats to bytes, decodes them into a second format object and compares the two,
// with hand-altered bytes for the cases the encoder would not write. Decoding replaces the form
// table as a whole, so a form without a record becomes unavailable, but a refused file leaves the
// target as it was. The last two tests need no file: they check how an entry's choices combine,
// and which forms the default table offers.
TEST(PrintFormatTest, RoundTripKeepsStoredEntriesAndMakesOthersUnavailable)
{
    PrintFormat format;
    format.table[5] = {2, 77, 3, 4, 1, 0};
    format.table[1023] = {0, 1, 1, 1, 0, 2};
    format.descriptions = {Utf8ToAnsi("Déclarations générales"), "", "third", Utf8ToAnsi("Ça")};
    format.slots[0] = {12, 5, "out.prn", "ignored"};
    format.slots[1] = {13, 6, "ignored", "Second name"};
    format.slots[2] = {14, 1, "keep-file", "keep-name"};
    // The size checked below is 36 + 99 + 33 + 27 + 14 = 209 bytes. A record takes 7 bytes, a
    // 16-bit form number and five single bytes, so the entry's second field is not stored and
    // comes back as 0.
    const auto bytes = EncodePrintFormat(format, "Mon Dec 21 19:54:27 2026");

    PrintFormat back;
    back.slots[2].outputFile = "own file";
    back.table[7] = {2, 1, 1, 1, 1, 1};
    ASSERT_TRUE(DecodePrintFormat(bytes, "x.fmt", back).ok());
    EXPECT_EQ(back.table[5], (PrintFormatEntry{2, 0, 3, 4, 1, 0}));  // computed default cleared
    EXPECT_EQ(back.table[1023], (PrintFormatEntry{0, 0, 1, 1, 0, 2}));
    EXPECT_EQ(back.table[7], PrintFormatEntry{});  // left out: not available
    EXPECT_EQ(back.table[7].applicableChoice, kFormNotAvailable);
    EXPECT_EQ(back.descriptions, format.descriptions);
    EXPECT_EQ(back.slots[0].definition, 12);
    EXPECT_EQ(back.slots[0].outputFile, "out.prn");
    EXPECT_EQ(back.slots[1].secondName, "Second name");
    EXPECT_EQ(back.slots[2].connection, 1);
    EXPECT_EQ(back.slots[2].outputFile, "own file");  // connection 1 keeps its own texts
    // The description is stored in the OEM set: "é" is 0x82.
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), 0x82), bytes.end());
    // Header and slots, four lines with their NULs, nine slot texts, two records.
    EXPECT_EQ(bytes.size(), 36u + 99u + (23u + 1u + 6u + 3u) + (8u + 12u + 7u) + 2u * 7u);
}

TEST(PrintFormatTest, RecordsAboveForm1023AreIgnored)
{
    PrintFormat format;
    auto bytes = EncodePrintFormat(format, "date");
    ByteWriter extra;
    // Form 2000 has no place in the table, whose last index is 1023. The record for form 9 follows
    // it to prove that the reader steps over exactly one record and goes on.
    extra.U16(2000);
    for (std::uint8_t b : {2, 1, 1, 1, 1}) {
        extra.U8(b);
    }
    extra.U16(9);
    for (std::uint8_t b : {1, 2, 3, 4, 0}) {
        extra.U8(b);
    }
    bytes.insert(bytes.end(), extra.bytes().begin(), extra.bytes().end());
    const auto end = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) {
        // The header keeps the end offset in bytes 32 to 35, low byte first. It must be moved to
        // the new size, because the appended 14 bytes lie beyond the old end.
        bytes[32 + i] = static_cast<std::uint8_t>(end >> (8 * i));
    }
    PrintFormat back;
    ASSERT_TRUE(DecodePrintFormat(bytes, "x.fmt", back).ok());
    EXPECT_EQ(back.table[9], (PrintFormatEntry{1, 0, 2, 3, 4, 0}));
}

TEST(PrintFormatTest, DamagedFilesLeaveTheFormatUnchanged)
{
    PrintFormat format;
    format.table[3] = {2, 0, 1, 1, 1, 0};
    const auto good = EncodePrintFormat(format, "date");
    std::vector<std::vector<std::uint8_t>> cases;
    cases.push_back({});
    cases.push_back(good);
    cases.back()[1] = 'X';
    // The header and slots take 36 + 99 = 135 bytes, so this cut falls inside the slots; the cut
    // at 140 below falls after them.
    cases.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 100));
    cases.push_back(good);
    cases.back()[32] = 0xFF;  // end offset past the file
    cases.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 140));
    for (const auto& bytes : cases) {
        PrintFormat target;
        target.descriptions[0] = "kept";
        EXPECT_FALSE(DecodePrintFormat(bytes, "x.fmt", target).ok());
        EXPECT_EQ(target.descriptions[0], "kept");
    }
}

TEST(PrintFormatTest, ApplicableAndPrintedMeanings)
{
    struct Case {
        PrintFormatEntry entry;
        bool applicable;
        bool printed;
    };
    // The first field decides whether a form applies: 2 yes, 0 and 255 no, and 1 follows the
    // second field. The last field decides printing: 0 follows the first answer, 2 prints a form
    // that does not apply, 1 holds back one that does. 255 wins over a 2 in the last field.
    const Case cases[] = {
        {{2, 0, 1, 0, 0, 0}, true, true},     {{1, 1, 1, 0, 0, 0}, true, true},  {{1, 0, 1, 0, 0, 0}, false, false},
        {{0, 1, 1, 0, 0, 0}, false, false},   {{0, 0, 1, 0, 0, 2}, false, true}, {{2, 0, 1, 0, 0, 1}, true, false},
        {{255, 1, 1, 0, 0, 2}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFormApplicable(c.entry), c.applicable);
        EXPECT_EQ(IsFormPrinted(c.entry), c.printed);
    }
}

TEST(PrintFormatTest, DefaultFormatOffersTheRegistryForms)
{
    const PrintFormat format = MakeDefaultPrintFormat();
    EXPECT_EQ(format.table[199].applicableChoice, 1);  // a registry form
    EXPECT_EQ(format.table[0].applicableChoice, kFormNotAvailable);
    // A form of the database known by number only is offered as well.
    std::uint16_t byNumber = 1023;
    // Walks down from the highest form number to one without a registry code, so that only the
    // database read below can make it available.
    while (!GetFormCode(byNumber).empty()) {
        --byNumber;
    }
    EXPECT_EQ(format.table[byNumber].applicableChoice, kFormNotAvailable);
    FormsDatabase database;
    database.highestForm = byNumber;
    database.records.push_back({byNumber, FormAttributes{}, {CellType::kAmount}});
    SharedFormTable shared;
    FormSet set;
    ASSERT_TRUE(ReadFormsDatabaseBytes(EncodeFormsDatabase(database), "frms.db", set, shared).ok());
    EXPECT_EQ(MakeDefaultPrintFormat(&set).table[byNumber].applicableChoice, 1);
    EXPECT_EQ(WithPrintFormatExtension("office"), "office.fmt");
    // The extension is added to a name without one; a name that has its own extension is kept.
    EXPECT_EQ(WithPrintFormatExtension("office.old"), "office.old");
}

}  // namespace
}  // namespace quillon
