// Resource files: the directory reader's refusals, the file table with its
// cache, the French name rule, GetText's buffers, and the small tables.
#include "core/settings/resource_files.h"

#include "core/settings/ini_settings.h"
#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillon {
namespace {

using testing::FixtureText;
using testing::PostalRecord;
using testing::ResourceFixture;
using testing::ScratchFolder;

// A minimal valid file with two entries, which the tests below use whole or damage at known
// places.
std::vector<std::uint8_t> SmallFile()
{
    const ResourceItem items[] = {{900, 1, {'O', 'K'}}, {900, 2, {'N', 'o'}}};
    return EncodeResourceFile(items);
}

// Writes the low byte first, the file's own byte order: 0xFFFFFFF0 becomes F0 FF FF FF. The caller
// must make sure that four bytes exist at the position.
void PutU32At(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(ResourceDirectory, RoundTrip)
{
    const auto bytes = SmallFile();
    const auto dir = DecodeResourceDirectory(bytes, "t");
    ASSERT_TRUE(dir.ok()) << dir.error().Describe();
    ASSERT_EQ(dir->size(), 2u);
    const ResourceEntry* e = FindResourceEntry(*dir, 900, 2);
    ASSERT_NE(e, nullptr);
    // An entry's offset counts from the start of the file, not from the directory, so it can be
    // applied directly to the whole byte array.
    EXPECT_EQ(std::string(bytes.begin() + e->offset, bytes.begin() + e->offset + e->length), "No");
    EXPECT_EQ(FindResourceEntry(*dir, 900, 3), nullptr);
}

// Each row damages one thing and names the field the reader must blame, so a refusal for some
// other reason fails too.
TEST(ResourceDirectory, DamagedFilesAreRefused)
{
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&);
        const char* field;
    };
    // The rows rely on the layout: the directory's offset is at byte 32, and the directory starts
    // with a two-byte count followed by the entries. Within an entry the offset is at byte 4 and
    // the length at byte 8.
    const Case cases[] = {
        {"short", [](std::vector<std::uint8_t>& b) { b.resize(20); }, "magic"},
        {"foreign", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "magic"},
        {"directory beyond the end", [](std::vector<std::uint8_t>& b) { PutU32At(b, 32, 0xFFFFFFF0u); },
         "directory offset"},
        {"huge count",
         [](std::vector<std::uint8_t>& b) {
             // Two of the offset's four bytes are enough here, because the file is far smaller
             // than 64 KiB.
             const std::size_t dir = b[32] | (b[33] << 8);
             // Claims 65535 entries. The count must be checked against the file size before the
             // entries are read, or the reader would run past the end.
             b[dir] = 0xFF;
             b[dir + 1] = 0xFF;
         },
         "entry count"},
        {"entry beyond the end",
         [](std::vector<std::uint8_t>& b) {
             const std::size_t dir = b[32] | (b[33] << 8);
             PutU32At(b, dir + 2 + 8, 0x7FFFFFFFu);  // length of the first entry
         },
         "offset"},
        {"offset near 4 GiB",
         [](std::vector<std::uint8_t>& b) {
             const std::size_t dir = b[32] | (b[33] << 8);
             // The entry is 2 bytes long, and 0xFFFFFFFF + 2 wraps to 1 in 32 bits. A bounds check
             // that adds in 32 bits would let this through.
             PutU32At(b, dir + 2 + 4, 0xFFFFFFFFu);
         },
         "offset"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        // A fresh copy for each row, so that the damage does not add up.
        auto bytes = SmallFile();
        c.damage(bytes);
        const auto dir = DecodeResourceDirectory(bytes, "t");
        ASSERT_FALSE(dir.ok()) << c.name;
        EXPECT_EQ(dir.error().field, c.field) << c.name;
        // The reader of files on disk refuses the same damage.
        const auto onDisk = ReadResourceHeader(folder.Write("t", std::string(bytes.begin(), bytes.end())));
        ASSERT_FALSE(onDisk.ok()) << c.name;
        EXPECT_EQ(onDisk.error().field, c.field) << c.name;
    }
    const auto good = SmallFile();
    // The counterpart to the rows above: the same way of writing and reading accepts an undamaged
    // file, so the refusals come from the damage.
    EXPECT_TRUE(ReadResourceHeader(folder.Write("good", std::string(good.begin(), good.end()))).ok());
    EXPECT_FALSE(ReadResourceHeader(folder / "missing").ok());
}

// Only the last character counts, and its case is kept. "texts.res" ends in s, so the French name
// equals the English one.
TEST(LanguageFileName, FinalEBecomesF)
{
    EXPECT_EQ(LanguageFileName("textse", true), "textsf");
    EXPECT_EQ(LanguageFileName("K5RMSGE", true), "K5RMSGF");
    EXPECT_EQ(LanguageFileName("texts.res", true), "texts.res");
    EXPECT_EQ(LanguageFileName("textse", false), "textse");
}

// Load is given English names and checks the French twin of each as well. One table goes through
// missing, foreign, empty and good in turn, so a failed Load must not spoil the next one; an empty
// optional means success.
TEST(ResourceTable, MissingOrForeignFilesAreReported)
{
    ScratchFolder folder;
    const auto good = SmallFile();
    folder.Write("ae", std::string(good.begin(), good.end()));
    ResourceFileTable table;
    // The French twin is missing.
    auto problem = table.Load(folder.Path(), {"ae"});
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, ResourceProblem::Kind::Missing);
    EXPECT_EQ(problem->path, folder / "af");
    folder.Write("af", "not a resource file at all, really not");
    problem = table.Load(folder.Path(), {"ae"});
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, ResourceProblem::Kind::Foreign);
    // A message file without a single entry would start with empty boxes.
    const auto empty = EncodeResourceFile({});
    folder.Write("af", std::string(empty.begin(), empty.end()));
    problem = table.Load(folder.Path(), {"ae"});
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, ResourceProblem::Kind::Empty);
    EXPECT_EQ(problem->path, folder / "af");
    folder.Write("af", std::string(good.begin(), good.end()));
    EXPECT_FALSE(table.Load(folder.Path(), {"ae"}).has_value());
}

// The settings give a folder but no [Resources] section. The reported path is then the settings
// file itself, as there is no resource file to name.
TEST(ResourceTable, SettingsWithoutTheResourceListStopTheStart)
{
    ScratchFolder folder;
    folder.Write("sys.ini", "[Path]\r\nResources=res\r\n");
    // The ini names are global. They are reset before the first assertion, so a failing test does
    // not leave them pointing into a folder that goes away with it.
    SetSystemIniName((folder / "sys.ini").string());
    SetUserIniName((folder / "none.ini").string());
    ResourceFileTable table;
    const auto problem = table.Load();
    SetSystemIniName("");
    SetUserIniName("");
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, ResourceProblem::Kind::NoList);
    EXPECT_EQ(problem->path, folder / "sys.ini");
}

TEST(ResourceTable, LoadsTheNamesFromTheSettings)
{
    ScratchFolder folder;
    const auto good = SmallFile();
    std::filesystem::create_directory(folder / "res");
    // Both languages of each name are needed, because Load refuses a list with a missing twin.
    for (const char* name : {"onee", "onef", "twoe", "twof"}) {
        folder.Write(std::string("res/") + name, std::string(good.begin(), good.end()));
    }
    // The list is numbered from 0 and ends at the first gap. Number 2 is absent, so 3=gap is not
    // reached; no such file exists, and reaching it would make Load fail.
    folder.Write("sys.ini", "[Path]\r\nResources=" + (folder / "res").string() +
                                "\r\n[Resources]\r\n0=onee\r\n1=twoe\r\n3=gap\r\n");
    SetSystemIniName((folder / "sys.ini").string());
    SetUserIniName((folder / "none.ini").string());
    ResourceFileTable table;
    EXPECT_FALSE(table.Load().has_value());
    SetSystemIniName("");
    SetUserIniName("");
    ASSERT_EQ(table.FileCount(), 2u);
    EXPECT_EQ(table.FilePath(1), folder / "res" / "twoe");
    // The language is applied when the path is asked for, so switching needs no second Load.
    table.SetFrench(true);
    EXPECT_EQ(table.FilePath(1), folder / "res" / "twof");
}

TEST(GetText, CutsReusesAndConverts)
{
    const std::string longText(450, 'a');
    ResourceFixture fixture({{
        {900, 1, "OK", "OK"},
        {900, 7, longText, longText},
        {900, 8, "Caf\xE9",
         "Caf\xE9 fran\xE7"
         "ais"},  // ANSI é and ç, stored as OEM
    }});
    EXPECT_STREQ(GetText(900, 1), "OK");
    // A text is cut to 399 characters. The 450 stored ones show that the limit belongs to GetText
    // and not to the file.
    EXPECT_EQ(std::strlen(GetText(900, 7)), 399u);
    // An unknown text gives an empty string, not null, so callers can use the result without a
    // check.
    EXPECT_STREQ(GetText(900, 99), "");
    EXPECT_STREQ(GetText(900, 8), "Caf\xE9");

    // The results come from five buffers used in turn. The first call and the four in the loop
    // take one each, and the sixth comes round to the first again. A caller that needs a text for
    // longer must copy it.
    const char* first = GetText(900, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(GetText(900, 8), first);
    }
    EXPECT_STREQ(first, "OK");          // valid through the next four calls
    EXPECT_EQ(GetText(900, 8), first);  // the sixth call reuses the first buffer

    Resources().SetFrench(true);
    EXPECT_STREQ(GetText(900, 8),
                 "Caf\xE9 fran\xE7"
                 "ais");
}

// Three files with one text each, and room for just one directory in memory. The read counter
// makes visible when a search has to go back to the disk.
TEST(ResourceTable, OneDirectoryIsCached)
{
    ResourceFixture fixture({{{900, 1, "zero", "zero"}}, {{900, 2, "one", "one"}}, {{900, 3, "two", "two"}}});
    ResourceFileTable& table = Resources();
    EXPECT_STREQ(table.GetText(900, 1), "zero");
    EXPECT_EQ(table.CachedFile(), 0);
    // Kept as a baseline because loading the fixture may already have counted reads; the checks
    // below compare differences.
    const int reads = table.DirectoryReads();
    EXPECT_STREQ(table.GetText(900, 3), "two");  // file 1 then file 2 are read
    EXPECT_EQ(table.CachedFile(), 2);
    EXPECT_EQ(table.DirectoryReads(), reads + 2);
    EXPECT_STREQ(table.GetText(900, 3), "two");  // from the cache
    EXPECT_EQ(table.DirectoryReads(), reads + 2);
    // The cache holds file 2, which lacks this text, so the search begins again at file 0 and
    // finds it in file 1. That costs two more reads, and the total goes from reads + 2 to reads +
    // 4.
    const auto located = LocateResource(900, 2);
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(located->file, 1);
    EXPECT_EQ(located->entry.length, 3u);
    EXPECT_EQ(table.DirectoryReads(), reads + 4);  // files 0 and 1 reloaded
    table.DropCache();
    EXPECT_EQ(table.CachedFile(), -1);
}

TEST(ResourceTable, OpenPositionsAtTheFirstByte)
{
    ResourceFixture fixture({{{900, 1, "first", "premier"}, {900, 2, "second", "deuxieme"}}});
    std::uint32_t length = 0;
    // The handle is already positioned at the text, and the length comes back separately, because
    // the stored bytes are followed directly by other data. The caller has to stop after that many
    // bytes.
    ResourceFile file = OpenResource(900, 2, &length);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(length, 6u);
    // Eight zeroed bytes for a text of six: the zeros left over end the string that the comparison
    // reads.
    char buffer[8] = {};
    ASSERT_EQ(std::fread(buffer, 1, length, file.get()), 6u);
    EXPECT_STREQ(buffer, "second");
    EXPECT_EQ(OpenResource(901, 2), nullptr);
}

TEST(ResourceTables, CellMaps)
{
    // 65535 must come back as it went in, so the numbers are 16-bit and unsigned.
    const CellMapPair pairs[] = {{1, 10}, {65535, 2}};
    const auto bytes = EncodeCellMap(pairs);
    const auto decoded = DecodeCellMap(bytes, "map");
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[1].source, 65535);
    EXPECT_EQ((*decoded)[1].target, 2);
    // Three bytes cannot make up whole pairs, so the table is refused instead of dropping the
    // rest.
    const std::uint8_t odd[] = {1, 0, 2};
    EXPECT_FALSE(DecodeCellMap(odd, "map").ok());
}

TEST(ResourceTables, PlacesSortedWithoutRegardToCase)
{
    // Given out of order, with a lower-case "victoria". Comparing raw bytes would also put it
    // last, after "Abbotsford" and "Qu\xE9bec".
    const auto bytes = EncodePlaceTable({{"victoria", 3},
                                         {"Abbotsford", 0},
                                         {"Qu\xE9"
                                          "bec",
                                          1}});
    EXPECT_EQ(bytes[0], 'A');
    // "Abbotsford" has 10 letters, so its end mark is byte 10 and its code byte 11. Code 0 is
    // stored as 1, so a zero can only be an end mark.
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[11], 1);  // code + 1
    const auto places = DecodePlaceTable(bytes, "places");
    ASSERT_TRUE(places.ok());
    ASSERT_EQ(places->size(), 3u);
    EXPECT_EQ((*places)[1].name,
              "Qu\xE9"
              "bec");
    EXPECT_EQ((*places)[2].name, "victoria");
    EXPECT_EQ((*places)[2].code, 3);

    // The name is ended properly, but the data stops before its code.
    const std::uint8_t noCode[] = {'A', 'b', 0};
    EXPECT_FALSE(DecodePlaceTable(noCode, "p").ok());
    // A stored code of 0 would mean -1, which the encoder cannot produce, so it counts as damage.
    const std::uint8_t zeroCode[] = {'A', 0, 0};
    EXPECT_FALSE(DecodePlaceTable(zeroCode, "p").ok());
}

TEST(ResourceTables, PostalRecords)
{
    // Passed in reverse order: the encoder sorts by prefix, and K1A comes back first.
    const auto bytes = EncodePostalTable({PostalRecord("V8W", 3, {{"1A1", 4}}), PostalRecord("K1A", 0)});
    const auto entries = DecodePostalTable(bytes, "postal");
    ASSERT_TRUE(entries.ok()) << entries.error().Describe();
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].prefix.chars, "K1A");
    EXPECT_EQ((*entries)[1].exceptions.size(), 1u);
    EXPECT_EQ((*entries)[1].exceptions[0].code, 4);
    // The data breaks off inside an exception, after its first character.
    const std::uint8_t cut[] = {'K', '1', 'A', 1, 'X'};
    EXPECT_FALSE(DecodePostalTable(cut, "postal").ok());
    // Here the record looks complete, but the mark that ends its exceptions is missing. The end of
    // the data does not stand in for it.
    const std::uint8_t unterminated[] = {'K', '1', 'A', 1};
    EXPECT_FALSE(DecodePostalTable(unterminated, "postal").ok());
}

TEST(ResourceTables, PopupLists)
{
    PopupList list;
    list.codeWidth = 2;
    list.title = "Province";
    // The heading has code -1, so the code must survive as a signed number. The ! and ? inside the
    // texts are plain characters to the encoder and come back unchanged.
    list.choices = {{-1, "Western"},
                    {1, "British Columbia!BC"},
                    {6,
                     "Qu\xE9"
                     "bec?QC"}};
    const auto bytes = EncodePopupList(list);
    const auto decoded = DecodePopupList(bytes, "popup");
    ASSERT_TRUE(decoded.ok()) << decoded.error().Describe();
    EXPECT_EQ(decoded->title, "Province");
    ASSERT_EQ(decoded->choices.size(), 3u);
    EXPECT_EQ(decoded->choices[0].code, -1);
    EXPECT_EQ(decoded->choices[2].text,
              "Qu\xE9"
              "bec?QC");
    auto truncated = bytes;
    // Cutting three bytes damages just the last choice. The whole list is refused, so a caller
    // never gets a shortened one.
    truncated.resize(truncated.size() - 3);
    EXPECT_FALSE(DecodePopupList(truncated, "popup").ok());
}

}  // namespace
}  // namespace quillon
