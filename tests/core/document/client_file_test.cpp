// Client files: round trips of a couple's cells and links, older versions,
// skipped entries, damaged files, passwords and the preparer profile.
#include "core/document/client_file.h"

#include "core/cells/cell_library.h"
#include "core/files/byte_buffer.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "core/text/charset.h"
#include "core/base/limits.h"
#include "tests/support/document_fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>

namespace quillon {
namespace {

using testing::DocumentWorkspace;
using testing::kTestChild;
using testing::kTestHighForm;
using testing::kTestMulti;
using testing::kTestQuebec;
using testing::kTestSingle;

// Checks the client file format from both ends: form sets are encoded and read back, and byte
// arrays built by hand reach older versions and damage that the encoder does not produce. Decode
// follows the reader's order: the header gives the version and the offset of the sections, and
// these are then read into a new set made from the workspace database. Links come back as plain
// records and become real links once LinkCopiesWithinSide, and then LinkCopiesAcrossSides for a
// couple, have run. The damage tests look mainly at whether the file is refused and which field
// and file the error names. Password hashing runs at minimal limits for the whole suite, and the
// interactive limits are put back at its end.
class ClientFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetMinimalPasswordHashLimits(); }
    static void TearDownTestSuite() { SetInteractivePasswordHashLimits(); }

    // Encodes and reads the workspace database again for each set, so the set written and the set
    // read into start with the same forms and cell types but share no cells of their own. The sets
    // made by one test read into the same shared form table.
    std::unique_ptr<FormSet> NewSet()
    {
        auto set = std::make_unique<FormSet>();
        const auto bytes = EncodeFormsDatabase(DocumentWorkspace::Database());
        EXPECT_TRUE(ReadFormsDatabaseBytes(bytes, "frms.db", *set, shared_).ok());
        return set;
    }

    // Decodes a whole file into a new set.
    Expected<ClientFileData> Decode(const std::vector<std::uint8_t>& bytes, KeptClientRecords* kept = nullptr)
    {
        // Filled in by the header decoder. The header's length varies with its version and
        // contents, so the sections cannot be looked for at a fixed place.
        std::size_t offset = 0;
        auto header = DecodeClientFileHeader(bytes, "test.95", &offset);
        if (!header) {
            return header.error();
        }
        ClientFileData data;
        data.header = header.value();
        data.set = NewSet();
        // The version decides the layout of a copy, since 103 has no parent code. With a null
        // `kept`, entries the set cannot take are stepped over; otherwise they are collected for
        // the next save.
        auto links = DecodeClientFileSections(bytes, "test.95", offset, data.header.version, *data.set, kept);
        if (!links) {
            return links.error();
        }
        data.links = links.value();
        return data;
    }

    // Takes copy before cell, while CellAt takes cell before copy. The tests pass copy 0 where the
    // form has a single copy.
    static FormCell& Cell(FormSet& set, std::uint16_t form, std::uint16_t copy, std::uint16_t cell)
    {
        FormCell* found = CellAt(form, cell, copy, set);
        EXPECT_NE(found, nullptr) << form << "/" << copy << "/" << cell;
        // Stands in for a cell that was not found, so the test goes on to its other checks,
        // already marked as failed, instead of using a null pointer. It is static and keeps
        // whatever an earlier call stored in it.
        static FormCell none;
        return found != nullptr ? *found : none;
    }

    SharedFormTable shared_;
};

TEST_F(ClientFileTest, ScramblerIsAPermutationKeepingZero)
{
    // Zero has to stay zero so that padding and the NUL that ends a text read the same scrambled
    // or not.
    EXPECT_EQ(ScrambleByte(0), 0);
    std::array<int, 256> seen{};
    // An int counter: a byte would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t s = ScrambleByte(static_cast<std::uint8_t>(b));
        ++seen[s];
        EXPECT_EQ(UnscrambleByte(s), b);
        if (b != 0) {
            EXPECT_NE(s, 0);
        }
    }
    // 256 inputs with each output seen exactly once make a permutation, so no two bytes scramble
    // to the same value and unscrambling has one answer.
    for (int count : seen) {
        EXPECT_EQ(count, 1);
    }
}

// A couple: values of every type, parents, links inside each side and from
// the taxpayer to the spouse, French text, an overridden empty cell.
// The reader's table of codes already looked up against the registry: every
// registry code in its own case, folded and cut at a NUL, codes the registry
// lacks, and more codes than the table has places for, each asked twice.
TEST(FormNumberOfCode, GivesTheRegistrysNumberForEveryCode)
{
    std::vector<std::string> codes;
    for (const FormRegistryEntry& entry : FormRegistry()) {
        std::string code(entry.code);
        codes.push_back(code);
        // toupper is undefined for negative values other than EOF, so the char goes through
        // unsigned char first.
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        codes.push_back(code);
        codes.push_back(code.substr(0, 3) + std::string(1, '\0') + "xy");
    }
    for (int k = 0; k < 1500; ++k) codes.push_back("zz" + std::to_string(k));  // unknown, past the table's room
    codes.push_back("toolongcode");
    // The second round can be answered from what the first left in the table, so an entry stored
    // under the wrong code, or one that displaced another, would differ from the direct registry
    // search.
    for (int round = 0; round < 2; ++round)
        for (const std::string& code : codes) ASSERT_EQ(FormNumberOfCode(code), FindFormNumber(code)) << code;
}

TEST_F(ClientFileTest, CoupleRoundTripsCellForCellWithLinks)
{
    auto taxpayer = NewSet();
    auto spouse = NewSet();
    FormPosition position;
    position.taxpayerSet = taxpayer.get();
    position.spouseSet = spouse.get();
    SetPositionTaxpayer(position);

    // Cells hold ANSI text, so the UTF-8 literal is converted before it is stored; the file uses
    // yet another character set, OEM.
    Cell(*taxpayer, kTestSingle, 0, 1).text.Assign(Utf8ToAnsi("Hélène Côté, Montréal"));
    StoreAmount(Cell(*taxpayer, kTestSingle, 0, 2), -12.35);
    Cell(*taxpayer, kTestSingle, 0, 3).longValue = -728614;
    SetCellFlags(Cell(*taxpayer, kTestSingle, 0, 4), kCellOverridden);  // empty but overridden
    StoreAmount(Cell(*taxpayer, kTestSingle, 0, 5), 7.05);
    // Two copies are made and the first removed, which leaves number 2 as the only copy. A file
    // that numbered copies by position would bring it back as 1, and the links to copy 2 would
    // find nothing.
    ASSERT_EQ(AddFormCopy(kTestMulti, *taxpayer), 1);
    ASSERT_EQ(AddFormCopy(kTestMulti, *taxpayer), 2);
    RemoveFormCopy(kTestMulti, 1, *taxpayer);  // copy 2 alone: numbers are kept
    StoreAmount(Cell(*taxpayer, kTestMulti, 2, 7), 1234567.89);
    Cell(*spouse, kTestSingle, 0, 1).text.Assign(Utf8ToAnsi("Ève"));

    Location a = InitLocationCell(kTestMulti, 2, 3, 0);
    // Asks for a new copy by passing copy 0; the link call fills in the number it gave, which the
    // lines below use as child.copy. The cell link to that copy therefore has to come after this
    // one.
    Location child = InitLocationCopy(kTestChild, 0, 0);
    ASSERT_TRUE(CreateCopyLinkNumbered(position, a, child, kTestMulti));
    Location a2 = InitLocationCell(kTestMulti, 2, 4, 0);
    Location line = InitLocationCell(kTestChild, child.copy, 2, 0);
    ASSERT_TRUE(CreateCopyLink(position, a2, line));
    // A line of the taxpayer's form linked to a copy on the spouse's side, which is side 1. The
    // two ends will be in different files.
    Location a3 = InitLocationCell(kTestSingle, 1, 6, 0);
    Location spouseCopy = InitLocationCopy(kTestMulti, 0, 1);
    ASSERT_TRUE(CreateCopyLink(position, a3, spouseCopy));
    StoreAmount(Cell(*taxpayer, kTestChild, child.copy, 1), 50.0);

    // Each side is written to a file of its own, and each header names the other's file.
    ReturnFileHeader header;
    header.clientName = Utf8ToAnsi("Hélène Côté");
    header.otherFile = "EVE.95";
    header.sin = 130692544;
    ReturnFileHeader spouseHeader;
    spouseHeader.side = 1;
    spouseHeader.otherFile = "HELENE.95";

    const auto bytesA = EncodeClientFile(header, *taxpayer);
    // "é" is stored as its OEM byte (0x82), scrambled.
    const std::string stored = {static_cast<char>(ScrambleByte('H')), static_cast<char>(ScrambleByte(0x82))};
    EXPECT_NE(std::search(bytesA.begin(), bytesA.end(), stored.begin(), stored.end()), bytesA.end());
    auto readA = Decode(bytesA);
    auto readB = Decode(EncodeClientFile(spouseHeader, *spouse));
    ASSERT_TRUE(readA.ok()) << readA.error().Describe();
    ASSERT_TRUE(readB.ok()) << readB.error().Describe();
    // Links inside a side need just that side's copies. The links across sides come last because
    // both files have to be decoded before either end can be found.
    LinkCopiesWithinSide(*readA);
    LinkCopiesWithinSide(*readB);
    LinkCopiesAcrossSides(*readA, *readB);
    FormSet& backA = *readA->set;
    FormSet& backB = *readB->set;

    EXPECT_EQ(readA->header.clientName, Utf8ToAnsi("Hélène Côté"));
    EXPECT_EQ(readA->header.sin, 130692544u);
    EXPECT_EQ(readA->header.otherFile, "EVE.95");
    EXPECT_EQ(readB->header.side, 1);
    for (std::uint16_t form : {kTestSingle, kTestMulti, kTestChild}) {
        ASSERT_EQ(CountFormCopies(form, backA), CountFormCopies(form, *taxpayer)) << form;
        for (const auto& copy : FormSlotOf(form, *taxpayer)->copies) {
            // Copies are matched by number, not by place in the list, since the number is what
            // links refer to.
            const FormCopy* back = FindFormCopy(form, copy->copyNumber, backA);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->parentForm, copy->parentForm);
            for (std::size_t i = 0; i < copy->cells.size(); ++i) {
                const FormCell& x = copy->cells[i];
                const FormCell& y = back->cells[i];
                EXPECT_EQ(y.type, x.type);
                EXPECT_EQ(y.flags, x.flags) << form << "/" << i;
                EXPECT_EQ(y.text.view(), x.text.view());
                // Compared exactly, not within a tolerance: an amount split into dollars and cents
                // has to come back as the same double, or saving and opening a return would change
                // its values.
                EXPECT_EQ(y.amount, x.amount) << form << "/" << i;
                EXPECT_EQ(y.longValue, x.longValue);
            }
        }
    }
    EXPECT_EQ(FindFormCopy(kTestChild, child.copy, backA)->parentForm, kTestMulti);
    EXPECT_EQ(Cell(backB, kTestSingle, 0, 1).text.view(), Utf8ToAnsi("Ève"));

    FormPosition back;
    back.taxpayerSet = &backA;
    back.spouseSet = &backB;
    SetPositionTaxpayer(back);
    const FormLink* toChild = FirstLineChildAny(backA, InitCellAddress(kTestMulti, 2, 3));
    ASSERT_NE(toChild, nullptr);
    EXPECT_EQ(toChild->key, InitLocationCopy(kTestChild, child.copy, 0));
    // The same object, not just an equal key: the link found from the parent's line is the one the
    // child copy holds.
    EXPECT_EQ(toChild, FindFormCopy(kTestChild, child.copy, backA)->link.get());
    const FormLink* toLine = FirstLineChildAny(backA, InitCellAddress(kTestMulti, 2, 4));
    ASSERT_NE(toLine, nullptr);
    EXPECT_EQ(toLine->key, InitLocationCell(kTestChild, child.copy, 2, 0));
    const FormLink* across = FirstLineChildAny(backA, InitCellAddress(kTestSingle, 1, 6));
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->key, InitLocationCopy(kTestMulti, spouseCopy.copy, 1));
    // Found from the taxpayer's line but held by the spouse's copy, so the two sets are tied
    // together by pointers after linking.
    EXPECT_EQ(across, FindFormCopy(kTestMulti, spouseCopy.copy, backB)->link.get());
}

TEST_F(ClientFileTest, AmountsSplitIntoDollarsAndCentsTowardZero)
{
    struct Case {
        double amount;
        std::int32_t dollars;
        std::int8_t cents;
    };
    // 0.29 * 100 and 1.15 * 100 come out just under 29 and 115 in binary, so plain truncation
    // would lose a cent. For -0.01 the dollars are 0 and the sign is carried by the cents alone,
    // which is why that byte is signed. The last case has the most dollars a signed 32-bit field
    // can hold.
    const Case cases[] = {
        {-12.35, -12, -35}, {7.05, 7, 5}, {0.29, 0, 29}, {1.15, 1, 15}, {-0.01, 0, -1}, {2147483647.99, 2147483647, 99},
    };
    for (const Case& c : cases) {
        auto set = NewSet();
        StoreAmount(Cell(*set, kTestSingle, 0, 2), c.amount);
        const auto bytes = EncodeClientFile(ReturnFileHeader{}, *set);
        // The first cell record of the first form entry (toasaa) follows its
        // code, length, copy number, parent length and cell index.
        const std::vector<std::uint8_t> code = {'t', 'o', 'a', 's', 'a', 'a', 0};
        auto at = std::search(bytes.begin(), bytes.end(), code.begin(), code.end());
        ASSERT_NE(at, bytes.end());
        // Skips 7 bytes of code, 4 of length, 2 of copy number, 1 of parent length, which is 0
        // here, and 2 of cell index: 16 bytes to the cell's type. This holds because cell 2 is the
        // one cell filled in, so its record comes first.
        const std::size_t cell = static_cast<std::size_t>(at - bytes.begin()) + 7 + 4 + 2 + 1 + 2;
        // Type 2 is an amount. The check is fatal because the offsets below mean nothing if the
        // record starts elsewhere.
        ASSERT_EQ(bytes[cell], 2) << c.amount;
        std::uint32_t dollars = 0;
        for (int i = 0; i < 4; ++i) {
            // Each byte is scrambled on its own, low byte first, so it is unscrambled before the
            // shift. For -12 the four bytes put together are 0xFFFFFFF4, which the cast below
            // turns back into -12.
            dollars |= static_cast<std::uint32_t>(UnscrambleByte(bytes[cell + 1 + i])) << (8 * i);
        }
        EXPECT_EQ(static_cast<std::int32_t>(dollars), c.dollars) << c.amount;
        EXPECT_EQ(static_cast<std::int8_t>(UnscrambleByte(bytes[cell + 5])), c.cents) << c.amount;
        auto back = Decode(bytes);
        ASSERT_TRUE(back.ok());
        FormCell expected;
        expected.type = CellType::kAmount;
        // The expected value takes the same path through StoreAmount as the one saved, so both had
        // the same rounding before they are compared.
        StoreAmount(expected, c.amount);
        EXPECT_EQ(Cell(*back->set, kTestSingle, 0, 2).amount, expected.amount);
    }
}

TEST_F(ClientFileTest, AmountBeyondTheFileDollarsIsRefusedAtSave)
{
    auto set = NewSet();
    // 3,000,000,000 is above 2,147,483,647, the most a signed 32-bit dollar field holds. The whole
    // save is refused with no bytes returned, and the refusal names the form.
    StoreAmount(Cell(*set, kTestSingle, 0, 2), 3.0e9);
    std::string refusal;
    EXPECT_TRUE(EncodeClientFile(ReturnFileHeader{}, *set, &refusal).empty());
    EXPECT_NE(refusal.find("toasaa"), std::string::npos);
}

// Every form but the shared ones is checked, also those the file leaves out
// (Quebec, above the file's range), and the first amount too large by form,
// copy and cell is the one named.
TEST_F(ClientFileTest, TheFirstAmountTooLargeIsNamedWhereverItIs)
{
    struct Bad {
        std::uint16_t form;
        std::uint16_t cell;
        double amount;
    };
    struct Case {
        std::vector<Bad> bad;
        std::string named;  // empty: the save goes through
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the fourth case the amounts are listed as Quebec, then cells 5 and 4 of the other form,
    // yet toabua cell 4 is named: the order is that of form, copy and cell, not of storing. NaN is
    // refused with the same words as an amount too large. In the last case -2147483648.5 goes
    // through because its dollars, cut toward zero, are -2147483648, the lowest the field holds.
    const std::vector<Case> cases = {
        {{{kTestQuebec, 2, 3.0e9}}, "toafta copy 1 cell 2: amount too large"},
        {{{kTestHighForm, 1, -3.0e9}}, "toabub copy 1 cell 1: amount too large"},
        {{{kTestHighForm, 3, 1.0}, {kTestQuebec, 3, nan}}, "toafta copy 1 cell 3: amount too large"},
        {{{kTestQuebec, 1, 3.0e9}, {kTestMulti, 5, 3.0e9}, {kTestMulti, 4, 3.0e9}},
         "toabua copy 1 cell 4: amount too large"},
        {{{kTestSingle, 2, 2147483647.99}, {kTestQuebec, 1, -2147483648.5}}, ""},
    };
    for (const Case& c : cases) {
        auto set = NewSet();
        // A form of copies on demand may start with no copy, which would leave no cell to put the
        // amount in.
        for (std::uint16_t form : {kTestMulti, kTestHighForm})
            if (CountFormCopies(form, *set) == 0) AddFormCopy(form, *set);
        for (const Bad& bad : c.bad) {
            FormCell& cell = Cell(*set, bad.form, 0, bad.cell);
            // Type and amount are set directly, without StoreAmount, so the encoder meets exactly
            // the value in the table, NaN included.
            cell.type = CellType::kAmount;
            cell.amount = bad.amount;
        }
        std::string refusal;
        const auto bytes = EncodeClientFile(ReturnFileHeader{}, *set, &refusal);
        EXPECT_EQ(refusal, c.named);
        // Bytes and refusal exclude each other: an empty result has to come with a reason, and a
        // saved file with none.
        EXPECT_EQ(bytes.empty(), !c.named.empty()) << c.named;
    }
}

// Older versions written by a small writer: version 103 has no
// identification text and no parent codes; 104 has parent codes.
std::vector<std::uint8_t> WriteOldFile(std::uint16_t year, std::uint16_t version,
                                       const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& forms)
{
    ByteWriter out;
    for (char c : std::string("VLNDOC")) {
        out.U8(static_cast<std::uint8_t>(c));
    }
    // The header fields before the identification text add up to 362 bytes, and its 14 make 376.
    // The length written includes its own two bytes. Fields start at file offset 8, after 6 bytes
    // of magic and 2 of length, which gives the offsets the later tests patch: name at 8 + 6,
    // other file at 8 + 93, password at 8 + 349, status bytes from 8 + 358.
    const std::size_t fields = version == 103 ? 362 : 376;
    out.U16(static_cast<std::uint16_t>(fields + 2));
    out.U8(0);
    out.U8(0);
    out.U16(year);
    out.U16(version);
    out.FixedText("Old Client", 41);
    out.FixedText("", 41);
    out.U32(0);
    out.U8(0);
    out.FixedText("", 128);
    out.FixedText("", 128);
    out.FixedText("", 9);
    for (int i = 0; i < 4; ++i) {
        out.U8(0);
    }
    if (version != 103) {
        out.FixedText("ID-TEXT", 14);
    }
    out.U16(1);
    const std::size_t start = out.size();
    out.U8(0);
    // A placeholder, patched once the entries are written. The section's length counts from its
    // kind byte, so it includes the 5 bytes of kind and length.
    out.U32(0);
    for (const auto& [code, body] : forms) {
        out.FixedText(code, 7);
        out.U32(static_cast<std::uint32_t>(body.size()));
        out.Bytes(body);
    }
    // A code of seven zero bytes ends the list of form entries.
    out.FixedText("", 7);
    out.PatchU32(start + 1, static_cast<std::uint32_t>(out.size() - start));
    return out.Take();
}

// One copy: number, [parent], cell 2 = amount, end marks.
std::vector<std::uint8_t> OneCopyBody(std::uint16_t version, std::uint16_t copy, const std::string& parent,
                                      std::int32_t dollars)
{
    ByteWriter body;
    body.U16(copy);
    // Version 103 goes straight from the copy number to the cells; a parent length byte there
    // would be read as part of a cell index.
    if (version >= 104) {
        body.U8(static_cast<std::uint8_t>(parent.size()));
        for (char c : parent) {
            body.U8(static_cast<std::uint8_t>(c));
        }
    }
    body.U16(2);
    body.U8(2);
    for (int i = 0; i < 4; ++i) {
        // Only the value bytes are scrambled, low byte first; the cell index, type, flags and end
        // marks are written as they are.
        body.U8(ScrambleByte(static_cast<std::uint8_t>((static_cast<std::uint32_t>(dollars) >> (8 * i)) & 0xFF)));
    }
    body.U8(ScrambleByte(0));
    body.U8(0);
    // The first 0xFFFF ends the cells of this copy and the second ends the list of copies.
    body.U16(0xFFFF);
    body.U16(0xFFFF);
    return body.Take();
}

TEST_F(ClientFileTest, ReadsVersions103To105)
{
    for (std::uint16_t version : {103, 104, 105}) {
        // The child's copy number is 4 with no copies 1 to 3 before it, so the reader has to take
        // the number from the file instead of counting.
        const auto bytes = WriteOldFile(
            1995, version,
            {{"toasaa", OneCopyBody(version, 1, "", 11)}, {"toaexp", OneCopyBody(version, 4, "toabua", 22)}});
        auto data = Decode(bytes);
        ASSERT_TRUE(data.ok()) << version << ": " << data.error().Describe();
        EXPECT_TRUE(IsSupportedClientFile(data->header));
        EXPECT_EQ(data->header.clientName, "Old Client");
        EXPECT_EQ(data->header.idText, version == 103 ? "" : "ID-TEXT");
        EXPECT_EQ(Cell(*data->set, kTestSingle, 0, 2).amount, 11.0);
        const FormCopy* copy = FindFormCopy(kTestChild, 4, *data->set);
        ASSERT_NE(copy, nullptr) << version;
        EXPECT_EQ(copy->cells[2].amount, 22.0);
        // A version 103 file cannot say where a copy was opened from, so its parent form is 0.
        EXPECT_EQ(copy->parentForm, version == 103 ? 0 : kTestMulti);
    }
}

TEST_F(ClientFileTest, WrongYearOrVersionIsNotSupported)
{
    // One case has the year just before 1995, the others the versions just outside 103 to 105.
    // Each header still decodes without error: being readable and being supported are separate
    // questions, and a caller has to ask both.
    for (auto [year, version] : {std::pair<int, int>{1994, 105}, {1995, 106}, {1995, 102}}) {
        auto header = DecodeClientFileHeader(
            WriteOldFile(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(version), {}), "x.95");
        ASSERT_TRUE(header.ok());
        EXPECT_FALSE(IsSupportedClientFile(*header)) << year << " " << version;
    }
}

TEST_F(ClientFileTest, UnknownHighAndQuebecFormsAreSkippedByTheirLength)
{
    ByteWriter garbage;
    for (int i = 0; i < 40; ++i) {
        garbage.U8(0xEE);  // not a valid copy list: only its length is trusted
    }
    // The good entry comes last, so it is reached only if the lengths of the three before it are
    // followed exactly. No `kept` records are asked for here, which is why the bodies are not
    // looked into.
    const auto bytes = WriteOldFile(1995, 105,
                                    {{"zzzzzz", garbage.bytes()},
                                     {std::string(GetFormCode(kTestHighForm)), garbage.bytes()},
                                     {std::string(GetFormCode(kTestQuebec)), garbage.bytes()},
                                     {"toasaa", OneCopyBody(105, 1, "", 5)}});
    auto data = Decode(bytes);
    ASSERT_TRUE(data.ok()) << data.error().Describe();
    EXPECT_EQ(Cell(*data->set, kTestSingle, 0, 2).amount, 5.0);
    EXPECT_EQ(CountFormCopies(kTestHighForm, *data->set), 0);
}

TEST_F(ClientFileTest, CellsOfAnotherTypeAreDropped)
{
    // The text entry is dropped, but its bytes still have to be read past, length, characters and
    // flags, or the long after it would be read from the wrong place. That long arrives whole,
    // with its override flag.
    ByteWriter body;
    body.U16(1);
    body.U8(0);
    body.U16(2);  // an amount cell stored as text
    body.U8(1);
    body.U8(2);
    body.U8(ScrambleByte('h'));
    body.U8(ScrambleByte('i'));
    body.U8(0);
    body.U16(3);  // a long read as it is
    body.U8(3);
    for (std::uint8_t b : {9, 0, 0, 0}) {
        body.U8(ScrambleByte(b));
    }
    body.U8(kCellOverridden);
    body.U16(0xFFFF);
    body.U16(0xFFFF);
    auto data = Decode(WriteOldFile(1995, 105, {{"toasaa", body.bytes()}}));
    ASSERT_TRUE(data.ok()) << data.error().Describe();
    EXPECT_EQ(Cell(*data->set, kTestSingle, 0, 2).amount, 0.0);
    EXPECT_EQ(Cell(*data->set, kTestSingle, 0, 3).longValue, 9);
    EXPECT_EQ(Cell(*data->set, kTestSingle, 0, 3).flags, kCellOverridden);
}

// What no writer puts in a copy's cell entries is damage, refused with the
// field named, never dropped: a cell number the form does not have
// (toasaa has cells 0 to 5, toabua 0 to 7), a cell given twice, a cell
// type other than 0 to 3. Each entry below is a long (type 3) holding 4
// unless its type is given.
TEST_F(ClientFileTest, CellEntriesNoWriterMakesAreDamage)
{
    struct Entry {
        std::uint16_t cell;
        // Three of the cases that give another type use one the reader refuses or one without a
        // value; the rest are longs.
        std::uint8_t type = 3;
    };
    const struct {
        const char* code;
        std::vector<Entry> entries;
        // The cases sit on both sides of each form's last cell: 5 and 6 for toasaa, 7 and 8 for
        // toabua. 0xFFFE is the highest number that is not the end mark. Type 0 is accepted and
        // type 4 is the first one refused. A repeated cell is reported under "cell number", like
        // one out of range.
        const char* refused;  // the field named; null when accepted
    } cases[] = {
        {"toasaa", {{5}}, nullptr},
        {"toasaa", {{6}}, "cell number"},
        {"toasaa", {{900}}, "cell number"},
        {"toasaa", {{0xFFFE}}, "cell number"},
        {"toabua", {{7}}, nullptr},
        {"toabua", {{8}}, "cell number"},
        {"toabua", {{2}, {5}, {2}}, "cell number"},
        {"toabua", {{2}, {5, 0}}, nullptr},
        {"toabua", {{2}, {5, 4}}, "cell type"},
        {"toabua", {{2, 0xB5}}, "cell type"},
    };
    for (const auto& c : cases) {
        ByteWriter body;
        body.U16(1);
        body.U8(0);
        for (const Entry& entry : c.entries) {
            body.U16(entry.cell);
            body.U8(entry.type);
            // Type 0 has no value or flags after it, and a refused type ends the reading at its
            // type byte, so nothing more is written for either.
            if (entry.type != 3) continue;
            for (std::uint8_t b : {4, 0, 0, 0}) body.U8(ScrambleByte(b));
            body.U8(0);
        }
        body.U16(0xFFFF);
        body.U16(0xFFFF);
        auto data = Decode(WriteOldFile(1995, 105, {{c.code, body.bytes()}}));
        SCOPED_TRACE(::testing::Message()
                     << c.code << " entries " << c.entries.size() << ", first cell " << c.entries.front().cell);
        // Compared first on its own, so that an accepted file that should be refused fails here;
        // the block below needs an error to look at and a field name to compare.
        EXPECT_EQ(data.ok(), c.refused == nullptr);
        if (!data.ok() && c.refused != nullptr) {
            EXPECT_EQ(data.error().field, c.refused) << data.error().Describe();
            EXPECT_EQ(data.error().file, "test.95");
        }
    }
}

TEST_F(ClientFileTest, DamagedFilesAreRefusedNeverRead)
{
    auto set = NewSet();
    Cell(*set, kTestSingle, 0, 1).text.Assign("text");
    ASSERT_EQ(AddFormCopy(kTestMulti, *set), 1);
    const auto good = EncodeClientFile(ReturnFileHeader{}, *set);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"wrong magic", std::vector<std::uint8_t>(good.begin(), good.end())});
    cases.back().bytes[0] = 'X';
    // 8 bytes are just the magic and the header length; 200 ends among the header fields; the last
    // two cuts lose the tail of the sections, down to a single byte.
    for (std::size_t cut : {std::size_t{8}, std::size_t{200}, std::size_t{386}, good.size() - 20, good.size() - 1}) {
        cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    }
    auto longHeader = good;
    longHeader[6] = 0xFF;
    longHeader[7] = 0xFF;
    cases.push_back({"header length past the file", longHeader});
    auto duplicate = WriteOldFile(1995, 105, {{"toabua", [] {
                                                   ByteWriter b;
                                                   // Both copies are well formed, with no parent and no
                                                   // cells, so the repeated number 3 is the one thing
                                                   // to refuse.
                                                   for (int i = 0; i < 2; ++i) {
                                                       b.U16(3);
                                                       b.U8(0);
                                                       b.U16(0xFFFF);
                                                   }
                                                   b.U16(0xFFFF);
                                                   return b.Take();
                                               }()}});
    cases.push_back({"copy number given twice", duplicate});
    // Bytes added or lost before the sections shift them: the section count
    // is then read from other bytes, and what follows the sections it names
    // shows it.
    auto trailing = good;
    trailing.push_back(0);
    cases.push_back({"a byte after the last section", trailing});
    auto inserted = good;
    inserted.insert(inserted.begin() + 100, 0);  // inside the description
    cases.push_back({"a byte added to the header", inserted});
    auto lost = good;
    lost.erase(lost.begin() + 100);
    cases.push_back({"a byte lost from the header", lost});
    // The first section's kind, just after the u16 section count.
    std::size_t sections = 0;
    // The decoder is asked where the sections start instead of working it out by hand, because the
    // header written today is not the fixed size of the older ones.
    ASSERT_TRUE(DecodeClientFileHeader(good, "test.95", &sections).ok());
    auto otherKind = good;
    otherKind[sections + 2] = 0x10;
    cases.push_back({"a section of a kind no writer makes", otherKind});
    for (const Case& c : cases) {
        auto data = Decode(c.bytes);
        EXPECT_FALSE(data.ok()) << c.what;
    }
}

TEST_F(ClientFileTest, AFormsSectionThatDoesNotEndWhereItsLengthsSayIsRefused)
{
    // Two entries: toasaa's body is 16 bytes (copy 2, parent 1, cell 2,
    // type 1, dollars 4, cents 1, flags 1, two end marks 4); toaexp's entry
    // is 33 (code 7, length 4, body 22 with its 6-byte parent code); then
    // the 7-byte end mark. A length that is wrong makes the reader land on
    // a zero byte or skip whole entries.
    const auto good = WriteOldFile(
        1995, 105, {{"toasaa", OneCopyBody(105, 1, "", 11)}, {"toaexp", OneCopyBody(105, 4, "toabua", 22)}});
    ASSERT_TRUE(Decode(good).ok());
    // The header length in bytes 6 and 7 counts itself, so it is added to the 6 bytes of magic;
    // two more bytes step over the section count.
    const std::size_t sectionAt = 6 + (good[6] | good[7] << 8) + 2;  // after the header and the section count
    // 5 bytes of section kind and length, then the 7-byte code of the first entry, lead to the low
    // byte of that entry's length. The next line checks it is 16, so the cases below change the
    // byte they mean to.
    const std::size_t firstLengthAt = sectionAt + 5 + 7;
    ASSERT_EQ(good[firstLengthAt], 16);
    const auto withFirstLength = [&](std::uint8_t length) {
        auto bytes = good;
        bytes[firstLengthAt] = length;
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // 16 ^ 8 = 24: 8 bytes into toaexp's entry, on the zero high byte of its length.
    cases.push_back({"one bit flipped in a length", withFirstLength(16 ^ 8)});
    // 16 + 33 = 49: the whole of toaexp's entry, up to the end mark.
    cases.push_back({"a length over the next entry", withFirstLength(49)});
    auto trailing = good;
    trailing.insert(trailing.end(), {0x12, 0x34, 0x56});
    // The section's length grows by the same 3 bytes, so the section still ends where the file
    // ends and the extra bytes after the end mark are the one fault. The section is 72 bytes long,
    // so adding 3 to the low byte cannot carry.
    trailing[sectionAt + 1] = static_cast<std::uint8_t>(trailing[sectionAt + 1] + 3);
    cases.push_back({"bytes after the end mark", trailing});
    // An entry that the set cannot take is walked as well when it is kept.
    auto unknown = withFirstLength(49);
    std::copy_n("zzzzzz", 6, unknown.begin() + static_cast<long>(sectionAt + 5));
    cases.push_back({"a kept entry's length over the next entry", unknown});
    for (const Case& c : cases) {
        // `kept` is passed so that the entry with the unknown code is walked too; without it the
        // reader would step over that entry by its length.
        KeptClientRecords kept;
        auto data = Decode(c.bytes, &kept);
        EXPECT_FALSE(data.ok()) << c.what;
        if (!data.ok()) {
            EXPECT_EQ(data.error().file, "test.95") << c.what;
        }
    }
}

TEST_F(ClientFileTest, LinksToMissingCopiesAreDropped)
{
    ClientFileData file;
    file.set = NewSet();
    ASSERT_EQ(AddFormCopy(kTestMulti, *file.set), 1);
    // The first record points from a copy that exists to copy 9 of the child form, which does not;
    // the second starts from copy 7, which does not exist either. A record needs both ends to
    // become a link.
    file.links = {{kTestMulti, 1, 3, 0, kTestChild, 9, 0}, {kTestMulti, 7, 3, 0, kTestMulti, 1, 0}};
    LinkCopiesWithinSide(file);
    EXPECT_EQ(FirstLineChildAny(*file.set, InitCellAddress(kTestMulti, 1, 3)), nullptr);
}

TEST_F(ClientFileTest, PasswordIsKeptOnlyAsAHash)
{
    auto set = NewSet();
    ReturnFileHeader header;
    header.passwordHash = HashPassword("secret1");
    ASSERT_FALSE(header.passwordHash.empty());
    const auto bytes = EncodeClientFile(header, *set);
    // Neither the password nor its scrambled or upper-case forms are in the file.
    for (std::string form : {std::string("secret1"), std::string("SECRET1")}) {
        // Scrambling works byte by byte, so the password scrambled here is what a plain scrambled
        // copy of it in the file would look like.
        std::string scrambled;
        for (char c : form) {
            scrambled.push_back(static_cast<char>(ScrambleByte(static_cast<std::uint8_t>(c))));
        }
        for (const std::string& needle : {form, scrambled}) {
            EXPECT_EQ(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()), bytes.end());
        }
    }
    // The nine bytes where older files hold a scrambled password have to be zero, so that the hash
    // is the only thing the file says about it.
    for (std::size_t i = 8 + 349; i < 8 + 358; ++i) {
        EXPECT_EQ(bytes[i], 0);
    }
    auto back = DecodeClientFileHeader(bytes, "x.95");
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back->HasPassword());
    EXPECT_TRUE(CheckPassword(*back, "secret1"));
    // Capitals make no difference to a password, so the hash is checked against a folded form of
    // what is typed.
    EXPECT_TRUE(CheckPassword(*back, "SECRET1"));
    EXPECT_FALSE(CheckPassword(*back, "secret2"));
    EXPECT_FALSE(CheckPassword(*back, ""));
}

TEST_F(ClientFileTest, HeaderFieldsNoWriterPutsThereAreDamage)
{
    auto set = NewSet();
    ReturnFileHeader header;
    header.clientStatus = 6;  // the highest of each field is still whole
    header.t1Status = 5;
    header.tp1Status = 5;
    header.sendTicked = 1;
    header.warnAfterOpen = 1;
    header.passwordHash = HashPassword("secret1");
    const auto good = EncodeClientFile(header, *set);
    ASSERT_TRUE(DecodeClientFileHeader(good, "x.95").ok());
    struct Case {
        std::size_t offset;  // in the file: header fields start at 8
        std::uint8_t value;
        const char* field;
    };
    // Each value is one above the highest the field takes, as set in the header above: client
    // status 7 after 6, the T1 and TP1 statuses 6 after 5, and 2 for the flags that are 0 or 1.
    const Case cases[] = {
        {8 + 1, 2, "warning flag"},      {8 + 358, 7, "client status"},
        {8 + 359, 6, "T1 status"},       {8 + 360, 6, "TP1 status"},
        {8 + 361, 2, "send ticked"},     {8 + 357, 0x41, "password"},  // the ninth byte of the password field, its NUL
        {8 + 378, 'x', "password hash"},                               // "$argon2id$" no longer
    };
    for (const Case& c : cases) {
        auto bytes = good;
        if (c.offset == 8 + 357) {
            // All nine bytes are filled, because the fault is a password field without its NUL;
            // the last byte alone would follow a NUL and be a different case.
            std::fill_n(bytes.begin() + 8 + 349, 9, c.value);
        } else {
            bytes[c.offset] = c.value;
        }
        auto back = DecodeClientFileHeader(bytes, "x.95");
        EXPECT_FALSE(back.ok()) << c.field;
        if (!back.ok()) {
            EXPECT_EQ(back.error().field, c.field);
            EXPECT_EQ(back.error().file, "x.95");
        }
    }
}

TEST_F(ClientFileTest, OldScrambledPasswordIsStillAccepted)
{
    auto bytes = WriteOldFile(1995, 105, {});
    const std::string old = "OLDPW";
    for (std::size_t i = 0; i < old.size(); ++i) {
        // The old field holds the password in capitals, each byte scrambled, and the zero bytes
        // after it end the text.
        bytes[8 + 349 + i] = ScrambleByte(static_cast<std::uint8_t>(old[i]));
    }
    auto header = DecodeClientFileHeader(bytes, "x.95");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->legacyPassword, "OLDPW");
    EXPECT_TRUE(CheckPassword(*header, "oldpw"));
    EXPECT_FALSE(CheckPassword(*header, "oldpx"));
    // A longer and a shorter entry are both refused, so the comparison covers the whole password
    // and not just the part the two have in common.
    EXPECT_FALSE(CheckPassword(*header, "oldpwlonger"));
    EXPECT_FALSE(CheckPassword(*header, "old"));
}

TEST_F(ClientFileTest, PeekShowsNoSinOfALockedReturn)
{
    DocumentWorkspace workspace;
    auto set = NewSet();
    ReturnFileHeader header;
    header.sin = 130692544;
    header.clientName = "Client";
    ASSERT_TRUE(WriteFileAtomically(workspace.Path("OPEN.95"), EncodeClientFile(header, *set)));
    header.passwordHash = HashPassword("pw");
    ASSERT_TRUE(WriteFileAtomically(workspace.Path("LOCKED.95"), EncodeClientFile(header, *set)));
    ASSERT_TRUE(WriteFileAtomically(workspace.Path("OLD.95"), WriteOldFile(1994, 105, {})));
    EXPECT_EQ(PeekClientFileHeader(workspace.Path("OPEN.95"))->sin, 130692544u);
    // The number is held back as 0 when the header has a password, while the client's name is
    // still shown, so a list of files can name a locked return.
    EXPECT_EQ(PeekClientFileHeader(workspace.Path("LOCKED.95"))->sin, 0u);
    EXPECT_EQ(PeekClientFileHeader(workspace.Path("LOCKED.95"))->clientName, "Client");
    // An unsupported year gives no header, the same result as a file that does not exist, so a
    // caller cannot tell the two apart here.
    EXPECT_FALSE(PeekClientFileHeader(workspace.Path("OLD.95")));
    EXPECT_FALSE(PeekClientFileHeader(workspace.Path("MISSING.95")));
    // Only the header is read: a file far larger than any client file (a
    // sparse tail) still shows its header.
    std::filesystem::copy_file(workspace.Path("OPEN.95"), workspace.Path("HUGE.95"));
    // One byte over the limit for a whole client file, which shows that the limit does not apply
    // to a peek at the header.
    std::filesystem::resize_file(workspace.Path("HUGE.95"), kMaxClientFileBytes + 1);
    ASSERT_TRUE(PeekClientFileHeader(workspace.Path("HUGE.95")));
    EXPECT_EQ(PeekClientFileHeader(workspace.Path("HUGE.95"))->clientName, "Client");
}

TEST_F(ClientFileTest, PreparerProfileRoundTripsAndRefusesDamage)
{
    FormCopy profile;
    profile.cells.resize(4);
    profile.cells[1].type = CellType::kText;
    profile.cells[1].text.Assign(Utf8ToAnsi("Cabinet Lévesque"));
    profile.cells[2].type = CellType::kAmount;
    profile.cells[2].amount = 42.5;
    const auto bytes = EncodePreparerProfile(profile);

    // The receiving copy gets its cells and their types before decoding, since the profile is read
    // into an existing layout.
    FormCopy back;
    back.cells.resize(4);
    back.cells[1].type = CellType::kText;
    back.cells[2].type = CellType::kAmount;
    ASSERT_TRUE(DecodePreparerProfile(bytes, "K5R.pro", back).ok());
    EXPECT_EQ(back.cells[1].text.view(), Utf8ToAnsi("Cabinet Lévesque"));
    EXPECT_EQ(back.cells[2].amount, 42.5);

    FormCopy untouched;
    untouched.cells.resize(4);
    untouched.cells[1].type = CellType::kText;
    untouched.cells[1].text.Assign("kept");
    auto bad = bytes;
    bad[0] = 'X';
    EXPECT_FALSE(DecodePreparerProfile(bad, "K5R.pro", untouched).ok());
    // The cut is at the end, so a reader that stored cells as it went could already have replaced
    // the text in cell 1. A refused profile has to leave the copy as it was.
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 3);
    EXPECT_FALSE(DecodePreparerProfile(truncated, "K5R.pro", untouched).ok());
    EXPECT_EQ(untouched.cells[1].text.view(), "kept");
}

TEST(BareFileNameTest, AcceptsOnlyNamesWithoutDirectories)
{
    for (const char* good : {"SMITH.95", "a-b_c.fmt", "x"}) {
        EXPECT_TRUE(IsBareFileName(good)) << good;
    }
    // Both kinds of slash and the drive colon are refused whatever the platform, and so is ".."
    // anywhere in the name, even in "a..b", which names no directory.
    for (const char* bad : {"", ".", "..", "../x.95", "a/b.95", "..\\x.95", "C:x.95", "a..b"}) {
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
    }
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ClientFileTest, HeaderTextsWithoutTheirNulAreCut)
{
    auto bytes = WriteOldFile(1995, 105, {});
    // Fills all 41 bytes of the name, so no NUL is left to end it. The last byte is given up in
    // its place, which leaves 40 characters; in the same way the 128-byte file name below comes
    // back with 127.
    std::fill(bytes.begin() + 8 + 6, bytes.begin() + 8 + 6 + 41, static_cast<std::uint8_t>('N'));
    std::fill(bytes.begin() + 8 + 93, bytes.begin() + 8 + 93 + 128, static_cast<std::uint8_t>('f'));
    auto header = DecodeClientFileHeader(bytes, "x.95");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->clientName, std::string(40, 'N'));
    EXPECT_EQ(header->description, "");  // the next field is read where it stands
    EXPECT_EQ(header->otherFile, std::string(127, 'f'));
}

// A links section of raw 23-byte records appended to a file of WriteOldFile.
std::vector<std::uint8_t> WithLinks(std::vector<std::uint8_t> bytes, std::uint16_t version,
                                    const std::vector<std::vector<std::uint8_t>>& records)
{
    // 6 bytes of magic plus the header with its 2-byte length: 370 for version 103 and 384 for the
    // others. The section count is there, and it has to become 2 or the links after the forms
    // section would be bytes past the last section.
    const std::size_t countAt = 6 + (version == 103 ? 362 : 376) + 2;
    bytes[countAt] = 2;
    ByteWriter section;
    section.U8(1);
    // The length covers the whole section: 5 bytes of kind and length, 2 of record count, and 23
    // for each record.
    section.U32(static_cast<std::uint32_t>(5 + 2 + 23 * records.size()));
    section.U16(static_cast<std::uint16_t>(records.size()));
    for (const auto& record : records) {
        section.Bytes(record);
    }
    bytes.insert(bytes.end(), section.bytes().begin(), section.bytes().end());
    return bytes;
}

std::vector<std::uint8_t> LinkRecordBytes(const std::string& codeA, const std::string& codeB)
{
    // 7 + 2 + 2 + 1 for the first end, then 7 + 2 + 2 for the second, make the 23 bytes of a
    // record. The line is 3 on the first end and 0 on the second, which stands for the whole copy.
    ByteWriter out;
    out.FixedText(codeA, 7);
    out.U16(1);
    out.U16(3);
    out.U8(0);
    out.FixedText(codeB, 7);
    out.U16(1);
    out.U16(0);
    return out.Take();
}

TEST_F(ClientFileTest, EntriesTheSetCannotTakeAreKeptAndWrittenBackAsTheyWere)
{
    // Forms the registry or the database does not know, a Quebec form, a
    // form above the file's range and a second entry of one code: each is
    // kept whole, and the next save writes it back; so is a link record
    // naming such a form.
    for (std::uint16_t version : {103, 105}) {
        SCOPED_TRACE(version);
        const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> forms = {
            {"toasaa", OneCopyBody(version, 1, "", 5)},
            {"zzzzzz", OneCopyBody(version, 2, "", 40000)},
            {"toafia", OneCopyBody(version, 1, "", 41)},  // in the registry, not in this database
            {std::string(GetFormCode(kTestQuebec)), OneCopyBody(version, 1, "", 42)},
            {std::string(GetFormCode(kTestHighForm)), OneCopyBody(version, 3, "", 43)},
            {"toasaa", OneCopyBody(version, 1, "", 44)},
        };
        const auto lost = LinkRecordBytes("zzzzzz", "toasaa");
        const auto bytes = WithLinks(WriteOldFile(1995, version, forms), version, {lost});
        KeptClientRecords kept;
        auto data = Decode(bytes, &kept);
        ASSERT_TRUE(data.ok()) << data.error().Describe();
        EXPECT_EQ(Cell(*data->set, kTestSingle, 0, 2).amount, 5.0);  // the second entry is not merged
        // Six entries were written and the first was taken into the set; the other five are kept,
        // the second toasaa among them.
        ASSERT_EQ(kept.formEntries.size(), 5u);
        ASSERT_EQ(kept.links, std::vector<std::vector<std::uint8_t>>{lost});
        // Compared byte for byte only for version 105, whose entries already have the layout with
        // a parent length; the check after saving covers both versions.
        if (version == 105) {
            const auto& [code, body] = forms[1];
            ByteWriter whole;
            whole.FixedText(code, 7);
            whole.U32(static_cast<std::uint32_t>(body.size()));
            whole.Bytes(body);
            EXPECT_EQ(kept.formEntries[0], whole.bytes());
        }
        // Saves with the kept records and reads the result again. Comparing the two sets of kept
        // records shows that a further save would not lose or change them either.
        const auto saved = EncodeClientFile(data->header, *data->set, nullptr, &kept);
        KeptClientRecords again;
        auto reread = Decode(saved, &again);
        ASSERT_TRUE(reread.ok()) << reread.error().Describe();
        EXPECT_EQ(again.formEntries, kept.formEntries);
        EXPECT_EQ(again.links, kept.links);
        EXPECT_EQ(Cell(*reread->set, kTestSingle, 0, 2).amount, 5.0);
    }
    // A kept entry must itself be sound: its copies are walked.
    ByteWriter garbage;
    for (int i = 0; i < 8; ++i) {
        garbage.U8(0xEE);
    }
    KeptClientRecords kept;
    // The same kind of garbage is accepted when no `kept` is passed, because it is then stepped
    // over; an entry that will be written back has to be readable.
    EXPECT_FALSE(Decode(WriteOldFile(1995, 105, {{"zzzzzz", garbage.bytes()}}), &kept).ok());
}

// `copies` empty copies 1, 2, ... of one form.
std::vector<std::uint8_t> EmptyCopies(std::size_t copies)
{
    // Each copy is 5 bytes: its number, an empty parent and the end of its cells. The last mark
    // ends the list of copies.
    ByteWriter body;
    for (std::size_t i = 1; i <= copies; ++i) {
        body.U16(static_cast<std::uint16_t>(i));
        body.U8(0);
        body.U16(0xFFFF);
    }
    body.U16(0xFFFF);
    return body.Take();
}

// The workspace database and forms of copies on demand with the most cells
// a form may have.
FormsDatabase DatabaseWithWideForms(std::initializer_list<std::uint16_t> forms)
{
    FormsDatabase database = DocumentWorkspace::Database();
    for (std::uint16_t form : forms) {
        FormsDbRecord record;
        record.form = form;
        // Copy kind 1 is a form of copies on demand, so the tests can give it as many copies as
        // they need.
        record.attributes.copyKind = 1;
        record.types.assign(limits::kMaxCellsPerForm, CellType::kAmount);
        database.records.push_back(record);
    }
    return database;
}

TEST_F(ClientFileTest, FilesPastTheReadersLimitsAreRefused)
{
    // A database with two large forms of copies on demand, as a crafted file
    // would aim at.
    const auto databaseBytes = EncodeFormsDatabase(DatabaseWithWideForms({26, 27}));
    const std::size_t perForm = limits::kCopiesPerFormMax;
    // With 500,000 cells for a file and 1,024 for a form this is 488 / 2 + 1 = 245. Two forms of
    // 245 copies make 501,760 cells, past the limit; 244 each make 499,712, within it. Neither
    // form reaches the limit alone, so the count has to run over the whole file. The single-copy
    // forms are not in these files and add nothing.
    const std::size_t cellsHalf = limits::kCellsPerClientFileMax / limits::kMaxCellsPerForm / 2 + 1;
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> forms;
        bool accepted;
    } cases[] = {
        {"copies at the limit", {{"toabua", EmptyCopies(perForm)}}, true},
        {"one copy past the limit", {{"toabua", EmptyCopies(perForm + 1)}}, false},
        {"cells within the limit",
         {{"toafia", EmptyCopies(cellsHalf - 1)}, {"toaflm", EmptyCopies(cellsHalf - 1)}},
         true},
        {"cells past the limit", {{"toafia", EmptyCopies(cellsHalf)}, {"toaflm", EmptyCopies(cellsHalf)}}, false},
    };
    for (const auto& c : cases) {
        const auto bytes = WriteOldFile(1995, 105, c.forms);
        std::size_t offset = 0;
        auto header = DecodeClientFileHeader(bytes, "big.95", &offset);
        ASSERT_TRUE(header.ok());
        SharedFormTable shared;
        FormSet set;
        ASSERT_TRUE(ReadFormsDatabaseBytes(databaseBytes, "frms.db", set, shared).ok());
        KeptClientRecords kept;
        auto links = DecodeClientFileSections(bytes, "big.95", offset, 105, set, &kept);
        EXPECT_EQ(links.ok(), c.accepted) << c.what;
        if (!links.ok()) {
            // Both limits are reported under the copy number, since it is the start of one more
            // copy that goes past them.
            EXPECT_EQ(links.error().field, "copy number") << links.error().Describe();
        }
    }
}

// What the reader refuses is held where copies come in and at save, so that
// whatever is written opens again. The workspace database's written
// single-copy forms make 383 cells (towsnd 3, towefl 160, toasaa 6, towclt
// 12, towdep 3, towidt 75, towpip 124; the Quebec and the shared form are
// not written). A form of 1,024 cells then takes (500,000 - 383) / 1,024 =
// 487.9 copies: 487 make 383 + 498,688 = 499,071 cells, 488 make 500,095.
TEST_F(ClientFileTest, CopiesPastTheReadersLimitsAreRefusedAtEntryAndAtSave)
{
    constexpr std::uint16_t kWide = 26;  // toafia, given 1,024 cells here
    const auto databaseBytes = EncodeFormsDatabase(DatabaseWithWideForms({kWide}));
    // The two answers differ on purpose: 1,000 copies and 487 wide copies can be saved but cannot
    // take one more. The next wide copy would bring 499,071 cells to 500,095.
    const struct {
        const char* what;
        std::uint16_t form;
        std::size_t copies;
        int nextCopy;  // WhyClientFileCannotTakeCopy with `copies` copies
        bool saved;    // EncodeClientFile writes the set
    } cases[] = {
        {"999 copies", kTestMulti, 999, 0, true},
        {"1,000 copies", kTestMulti, 1000, kCopyLimitReached, true},
        {"1,001 copies (made by the engine)", kTestMulti, 1001, kCopyLimitReached, false},
        {"cells within the limit", kWide, 487, kCellLimitReached, true},
        {"486 wide copies", kWide, 486, 0, true},
        {"cells past the limit", kWide, 488, kCellLimitReached, false},
    };
    for (const auto& c : cases) {
        SharedFormTable shared;
        FormSet set;
        ASSERT_TRUE(ReadFormsDatabaseBytes(databaseBytes, "frms.db", set, shared).ok());
        // AddFormCopy itself does not hold the limits, as the cases of 1,001 and 488 copies show,
        // so a caller has to ask WhyClientFileCannotTakeCopy first and the save has to check
        // again.
        for (std::size_t i = 0; i < c.copies; ++i) ASSERT_NE(AddFormCopy(c.form, set), 0) << c.what;
        // Goes into the last copy, so reading it back shows that the end of the list came through
        // and not just the number of copies.
        StoreAmount(Cell(set, c.form, static_cast<std::uint16_t>(c.copies), 1), 7.25);
        EXPECT_EQ(WhyClientFileCannotTakeCopy(c.form, set), c.nextCopy) << c.what;
        std::string refusal;
        const auto bytes = EncodeClientFile(ReturnFileHeader{}, set, &refusal);
        EXPECT_EQ(bytes.empty(), !c.saved) << c.what << ": " << refusal;
        if (!c.saved) {
            EXPECT_FALSE(refusal.empty()) << c.what;
            continue;
        }
        std::size_t offset = 0;
        auto header = DecodeClientFileHeader(bytes, "big.95", &offset);
        ASSERT_TRUE(header.ok());
        FormSet again;
        ASSERT_TRUE(ReadFormsDatabaseBytes(databaseBytes, "frms.db", again, shared).ok());
        // The version comes from the header just read, so the sections are decoded by the layout
        // the encoder really wrote.
        auto links = DecodeClientFileSections(bytes, "big.95", offset, header->version, again);
        ASSERT_TRUE(links.ok()) << c.what << ": " << links.error().Describe();
        EXPECT_EQ(CountFormCopies(c.form, again), c.copies) << c.what;
        EXPECT_EQ(Cell(again, c.form, static_cast<std::uint16_t>(c.copies), 1).amount, 7.25) << c.what;
    }
    // Forms no client file writes take any number of copies.
    SharedFormTable shared;
    FormSet set;
    ASSERT_TRUE(ReadFormsDatabaseBytes(databaseBytes, "frms.db", set, shared).ok());
    // One copy past the limit for a written form. This form is above the file's range, so its
    // copies count toward neither limit, and the set is still saved.
    for (std::size_t i = 0; i < 1001; ++i) ASSERT_NE(AddFormCopy(kTestHighForm, set), 0);
    EXPECT_EQ(WhyClientFileCannotTakeCopy(kTestHighForm, set), 0);
    EXPECT_FALSE(EncodeClientFile(ReturnFileHeader{}, set).empty());
}

}  // namespace
}  // namespace quillon
