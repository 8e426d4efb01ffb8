// The menu bar resources: the program's own trees read back from the built
// resource files, and malformed records refused with the entry's offset.
#include "core/ui/menu_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/settings/resource_files.h"

namespace quillon {
namespace {

std::vector<std::uint8_t> Entry(std::uint16_t level, std::uint16_t command, std::uint16_t flags, const char* text)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level >> 8),
                                    static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(command >> 8),
                                    static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(flags >> 8)};
    for (const char* p = text; *p; ++p)
        bytes.push_back(static_cast<std::uint8_t>(*p));
    bytes.push_back(0);
    return bytes;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(DecodeMenuTree, ReadsPopupsItemsSeparatorsAndChecks)
{
    const auto bytes = Join({Entry(0, 0, 0, "&File"), Entry(1, 1101, 0, "&New\tCtrl+N"), Entry(1, 0, 0, ""),
                             Entry(0, 0, 0, "&Return"), Entry(1, 1406, 1, "&Automatic Calculation")});
    Expected<MenuTree> tree = DecodeMenuTree(bytes, 1000, "test");
    ASSERT_TRUE(tree) << tree.error().Describe();
    ASSERT_EQ(tree->popups.size(), 2u);
    EXPECT_EQ(tree->popups[0].text, "&File");
    ASSERT_EQ(tree->popups[0].children.size(), 2u);
    EXPECT_EQ(tree->popups[0].children[0].command, 1101);
    EXPECT_TRUE(tree->popups[0].children[1].IsSeparator());
    EXPECT_TRUE(tree->Find(1406)->checkable);
}

TEST(DecodeMenuTree, RefusesMalformedRecords)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {"cut short", {0, 0, 0}, "test: menu tree 1000 at offset 0, level: entry cut short"},
        {"no NUL", {0, 0, 0, 0, 0, 0, 'F', 'i'}, "test: menu tree 1000 at offset 6, text: text without its NUL"},
        {"item first", Entry(1, 1101, 0, "New"), "test: menu tree 1000 at offset 0, level: an item before the first popup"},
        {"level 2", Join({Entry(0, 0, 0, "F"), Entry(2, 1, 0, "x")}), "test: menu tree 1000 at offset 8, level: level 2"},
        {"long text", Entry(0, 0, 0, std::string(256, 'a').c_str()),
         "test: menu tree 1000 at offset 6, text: text of 256 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Expected<MenuTree> tree = DecodeMenuTree(c.bytes, 1000, "test");
        ASSERT_FALSE(tree);
        EXPECT_EQ(tree.error().Describe(), c.expected);
    }
}

TEST(MenuResources, BothTreesAreInBothResourceFiles)
{
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE"}).has_value());
    for (const bool french : {false, true}) {
        table.SetFrench(french);
        for (const int id : {1000, 2000}) {
            SCOPED_TRACE(id);
            const auto bytes = table.Read(kMenuResourceGroup, static_cast<std::uint16_t>(id));
            ASSERT_TRUE(bytes);
            Expected<MenuTree> tree = DecodeMenuTree(*bytes, id, "K5RMSG");
            ASSERT_TRUE(tree) << tree.error().Describe();
            EXPECT_EQ(tree->popups.size(), 8u);
            ASSERT_NE(tree->Find(1118), nullptr);
            EXPECT_EQ(tree->Find(1118)->text, id == 1000 ? "E&xit" : "&Quitter");
            EXPECT_EQ(tree->Find(1406)->checkable, true);
        }
    }
}

}  // namespace
}  // namespace quillon
