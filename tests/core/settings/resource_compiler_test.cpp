// The resource compiler's source format: each kind of block, both
// languages, and the refusals that name the source line.
#include "core/settings/resource_compiler.h"

#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Returns the first match, or nullptr. The pointer refers into the vector, so it is valid only
// while the compiled result is alive.
const ResourceItem* Find(const std::vector<ResourceItem>& items, std::uint16_t group, std::uint16_t index)
{
    for (const ResourceItem& item : items) {
        if (item.group == group && item.index == index) {
            return &item;
        }
    }
    return nullptr;
}

// A missing item becomes a visible marker, so a failed lookup shows up as a readable mismatch
// instead of a null dereference.
std::string Bytes(const ResourceItem* item)
{
    return item ? std::string(item->bytes.begin(), item->bytes.end()) : std::string("<missing>");
}

// Wraps one text as the only source. The base folder matters for blocks that name other files,
// such as @bitmap.
Expected<CompiledResources> Compile(const std::string& text, const std::filesystem::path& base = {})
{
    const ResourceSource source{"src.txt", text, base};
    return CompileResourceSources(std::span(&source, 1));
}

TEST(ResourceCompiler, TextsInBothLanguages)
{
    // The doubled backslashes reach the compiler as \n and \s. The first becomes a line break, the
    // second a blank that can be seen at the end of a source line. Blanks before the index are
    // ignored.
    const auto out = Compile(
        "# comment\n@texts 900\n  23 en %s cannot be read.\\nTry again.\n"
        "23 fr %s est illisible.\n5 en ends with a blank\\s\n5 fr fin\\s\n");
    ASSERT_TRUE(out.ok()) << out.error().Describe();
    EXPECT_EQ(Bytes(Find(out->english, 900, 23)), "%s cannot be read.\nTry again.");
    // UTF-8 "é" becomes the OEM byte 0x82 in the file.
    EXPECT_EQ(Bytes(Find(out->french, 900, 23)), "%s est illisible.");
    EXPECT_EQ(Bytes(Find(out->english, 900, 5)), "ends with a blank ");
    const auto accents = Compile(
        "@texts 111\n6 en Quebec\n6 fr Qu\xC3\xA9"
        "bec\n");
    ASSERT_TRUE(accents.ok());
    EXPECT_EQ(Bytes(Find(accents->french, 111, 6)),
              "Qu\x82"
              "bec");
}

TEST(ResourceCompiler, Tables)
{
    // Blocks follow one another without an end mark; the next @ line closes the one before. Each
    // kind is stored under its own group, though places and postal codes share group 2000.
    const auto out = Compile(
        "@cellmap 8\n1 10 2 20\n3 30\n"
        "@places\nON 5 Ottawa\nBC 0 Victoria\nON 4 Kingston\n"
        "@postal\nK1P 5\nX0E 68 0T0:69\n"
        "@popup 3\nwidth 2\ntitle en Kind\ntitle fr Genre\n-1 en Heading\n-1 fr Titre\n"
        "1 en First\n1 fr Premier\n"
        "@records 400 2\ns16 1 -1\nen text4 ab\nfr text4 cdef\nu8 255\n"
        "@dialog 120\nPremier\n=\n");
    ASSERT_TRUE(out.ok()) << out.error().Describe();
    const auto map = DecodeCellMap(Find(out->english, 600, 8)->bytes, "map");
    ASSERT_TRUE(map.ok());
    // The first line holds two pairs and the second one, so pairs are counted, not lines.
    EXPECT_EQ(map->size(), 3u);
    const auto ontario = DecodePlaceTable(Find(out->french, 2000, 5)->bytes, "on");
    ASSERT_TRUE(ontario.ok());
    ASSERT_EQ(ontario->size(), 2u);
    // Kingston comes first although Ottawa was listed before it: the table is sorted by name. It
    // is read from the French list, although the block named no language.
    EXPECT_EQ((*ontario)[0].name, "Kingston");
    ASSERT_NE(Find(out->english, 2000, 12), nullptr);  // every province has a table, empty or not
    const auto postal = DecodePostalTable(Find(out->english, 2000, 13)->bytes, "postal");
    ASSERT_TRUE(postal.ok());
    EXPECT_EQ((*postal)[1].exceptions[0].chars, "0T0");
    const auto popup = DecodePopupList(Find(out->french, 500, 3)->bytes, "popup");
    ASSERT_TRUE(popup.ok());
    EXPECT_EQ(popup->title, "Genre");
    EXPECT_EQ(popup->codeWidth, 2);
    EXPECT_EQ(popup->choices[1].text, "Premier");
    // s16 writes low byte first, so 1 is 01 00 and -1 is FF FF. "ab" is padded with zeros to its
    // four bytes, and 255 adds one more: 9 in all. The length is passed explicitly because the
    // string would otherwise end at the first zero.
    EXPECT_EQ(Bytes(Find(out->english, 400, 2)), std::string("\x01\x00\xFF\xFF"
                                                             "ab\0\0\xFF",
                                                             9));
    // "cdef" fills all four bytes, so a fixed-width text has no terminator of its own.
    EXPECT_EQ(Bytes(Find(out->french, 400, 2)), std::string("\x01\x00\xFF\xFF"
                                                            "cdef\xFF",
                                                            9));
    // A line holding just = becomes the byte 1. The dialog block yields an item for French alone.
    EXPECT_EQ(Bytes(Find(out->french, 1200, 120)), "Premier\n\x01\n");
    EXPECT_EQ(Find(out->english, 1200, 120), nullptr);
}

// The file's bytes are taken over unchanged, without a check of the bitmap format. Marking a
// bitmap fr keeps it out of the English list, and a file that cannot be read fails the
// compilation.
TEST(ResourceCompiler, Bitmaps)
{
    testing::ScratchFolder folder;
    folder.Write("b.bmp", "BM-bytes");
    const auto out = Compile("@bitmap 201 b.bmp\n@bitmap 5000 fr b.bmp\n", folder.Path());
    ASSERT_TRUE(out.ok()) << out.error().Describe();
    EXPECT_EQ(Bytes(Find(out->english, 300, 201)), "BM-bytes");
    EXPECT_EQ(Find(out->english, 300, 5000), nullptr);
    EXPECT_FALSE(Compile("@bitmap 1 none.bmp\n", folder.Path()).ok());
}

TEST(ResourceCompiler, RefusesBadSources)
{
    struct Case {
        const char* name;
        const char* text;
        const char* record;
    };
    const Case cases[] = {
        {"line outside a block", "23 en text\n", "line 1"},
        {"unknown block", "@sounds 3\n", "line 1"},
        {"bad group", "@texts 70000\n", "line 1"},
        {"missing language", "@texts 900\n1 en OK\n2 en Cancel\n2 fr Annuler\n", "text 900/1"},
        {"twice", "@texts 900\n1 en OK\n1 fr OK\n1 en Again\n", "line 4"},
        {"bad province", "@places\nQB 1 Nowhere\n", "line 2"},
        {"code out of range", "@places\nON 255 Ottawa\n", "line 2"},
        {"bad postal", "@postal\nK1 3\n", "line 2"},
        {"postal prefix twice", "@postal\nK1P 3\nK1P 4\n", "line 3"},
        {"place twice", "@places\nON 1 Ottawa\nON 2 Ottawa\n", "line 3"},
        {"popup mismatch", "@popup 1\n1 en One\n2 en Two\n1 fr Un\n@texts 900\n", "line 1"},
        {"number too big", "@records 1 1\nu8 256\n", "line 2"},
        {"unknown field", "@records 1 1\nfloat 1.5\n", "line 2"},
        {"text without width", "@records 1 1\ntext abc\n", "line 2"},
    };
    for (const Case& c : cases) {
        const auto out = Compile(c.text);
        // Must be an ASSERT, since the next line reads the error, which exists only after a
        // failure.
        ASSERT_FALSE(out.ok()) << c.name;
        EXPECT_EQ(out.error().record, c.record) << c.name << ": " << out.error().Describe();
    }
}

}  // namespace
}  // namespace quillon
