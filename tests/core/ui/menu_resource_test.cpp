// The user-interface resources: the program's own menu trees, dialogs and
// button table read back from the built resource files, and malformed
// records refused with the entry's offset.
#include "core/ui/menu_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/settings/resource_files.h"
#include "core/ui/resource_ui.h"

namespace quillon {
namespace {

// Builds one menu record: level, command and flags as 16-bit numbers with the low byte first, then
// the text and its NUL. A record thus takes 6 bytes plus the text plus 1, and the offsets in the
// expected messages rest on this.
std::vector<std::uint8_t> Entry(std::uint16_t level, std::uint16_t command, std::uint16_t flags, const char* text)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(level),   static_cast<std::uint8_t>(level >> 8),
                                    static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(command >> 8),
                                    static_cast<std::uint8_t>(flags),   static_cast<std::uint8_t>(flags >> 8)};
    for (const char* p = text; *p; ++p) bytes.push_back(static_cast<std::uint8_t>(*p));
    bytes.push_back(0);
    return bytes;
}

// Puts the records one after another without padding, so the offset of a record is the sum of the
// sizes before it.
std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(DecodeMenuTree, ReadsPopupsItemsSeparatorsAndChecks)
{
    // A record of level 0 opens a popup, and the level 1 records after it become its children
    // until the next level 0. The first popup therefore gets two children and the second gets one.
    // Command 0 with an empty text reads back as a separator, and flag 1 makes an item checkable.
    const auto bytes = Join({Entry(0, 0, 0, "&File"), Entry(1, 1101, 0, "&New\tCtrl+N"), Entry(1, 0, 0, ""),
                             Entry(0, 0, 0, "&Return"), Entry(1, 1406, 1, "&Automatic Calculation")});
    Expected<MenuTree> tree = DecodeMenuTree(bytes, 1000, "test");
    ASSERT_TRUE(tree) << tree.error().Describe();
    // Asserted before the popups are indexed, since reading past the end of the vector would be
    // undefined.
    ASSERT_EQ(tree->popups.size(), 2u);
    EXPECT_EQ(tree->popups[0].text, "&File");
    ASSERT_EQ(tree->popups[0].children.size(), 2u);
    EXPECT_EQ(tree->popups[0].children[0].command, 1101);
    EXPECT_TRUE(tree->popups[0].children[1].IsSeparator());
    EXPECT_TRUE(tree->Find(1406)->checkable);
}

TEST(DecodeMenuTree, RefusesMalformedRecords)
{
    // The offset in a message is where the faulty field begins: 0 for the level of the first
    // record and 6 for its text. In the level 2 row the first record takes 6 + 1 + 1 = 8 bytes, so
    // the second starts at 8. The temporary string of the long text lives until the initializer is
    // done, and Entry has copied its characters by then.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {"cut short", {0, 0, 0}, "test: menu tree 1000 at offset 0, level: entry cut short"},
        {"no NUL", {0, 0, 0, 0, 0, 0, 'F', 'i'}, "test: menu tree 1000 at offset 6, text: text without its NUL"},
        {"item first", Entry(1, 1101, 0, "New"),
         "test: menu tree 1000 at offset 0, level: an item before the first popup"},
        {"level 2", Join({Entry(0, 0, 0, "F"), Entry(2, 1, 0, "x")}),
         "test: menu tree 1000 at offset 8, level: level 2"},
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
    // Load returns a value only when it fails, so an empty result is the success wanted here.
    ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE"}).has_value());
    for (const bool french : {false, true}) {
        // Switches the table to the other language's file. With two tree numbers for each language
        // the body runs four times.
        table.SetFrench(french);
        for (const int id : {1000, 2000}) {
            SCOPED_TRACE(id);
            const auto bytes = table.Read(kMenuResourceGroup, static_cast<std::uint16_t>(id));
            ASSERT_TRUE(bytes);
            Expected<MenuTree> tree = DecodeMenuTree(*bytes, id, "K5RMSG");
            ASSERT_TRUE(tree) << tree.error().Describe();
            EXPECT_EQ(tree->popups.size(), 8u);
            ASSERT_NE(tree->Find(1118), nullptr);
            // The number of the tree decides the language of its texts, not the file that was
            // chosen: 1000 is English and 2000 is French in both files.
            EXPECT_EQ(tree->Find(1118)->text, id == 1000 ? "E&xit" : "&Quitter");
            EXPECT_EQ(tree->Find(1406)->checkable, true);
        }
    }
}

// Builds one dialog record from 16-bit numbers, low byte first, followed by the text and its NUL.
// The records below pass seven numbers: the kind, the item's number, the four sides of the
// rectangle and the text limit. The count is not checked here, so a wrong list shows up only in
// the decoder.
std::vector<std::uint8_t> Item(std::initializer_list<std::uint16_t> fields, const char* text)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t f : fields) {
        bytes.push_back(static_cast<std::uint8_t>(f));
        bytes.push_back(static_cast<std::uint8_t>(f >> 8));
    }
    for (const char* p = text; *p; ++p) bytes.push_back(static_cast<std::uint8_t>(*p));
    bytes.push_back(0);
    return bytes;
}

TEST(DecodeDialogDefinition, RefusesMalformedRecords)
{
    const auto dialog = Item({0, 0, 0, 0, 300, 200, 0}, "Title");
    const auto edit = Item({7, 3, 10, 10, 290, 30, 1023}, "");
    // The dialog record takes 14 + 6 = 20 bytes and the edit record 14 + 1 = 15. The row cut at 26
    // bytes thus ends 6 bytes into the numbers of the second record, and dropping the last byte
    // removes only its NUL.
    const auto good = Join({dialog, edit});
    const Expected<DialogDefinition> read = DecodeDialogDefinition(good, 7, "test");
    ASSERT_TRUE(read) << read.error().Describe();
    // The dialog itself is kept as item 0, so the edit field is found at index 1.
    ASSERT_EQ(read->items.size(), 2u);
    EXPECT_EQ(read->items[1].kind, DialogItemKind::Edit);
    EXPECT_EQ(read->items[1].limit, 1023);
    EXPECT_EQ(read->items[1].rect.right, 290);
    // Besides whole records of known kinds, the decoder wants exactly one dialog record, and it
    // must come first. The last two rows break that rule, each with records that are well formed
    // in themselves.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 26)},
        {"text without its NUL", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"unknown kind", Join({dialog, Item({12, 3, 0, 0, 1, 1, 0}, "")})},
        {"no dialog first", edit},
        {"a second dialog", Join({dialog, dialog})},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeDialogDefinition(c.bytes, 7, "test")) << c.what;
    EXPECT_FALSE(DecodeButtonTable(std::vector<std::uint8_t>{1, 0, 2}, "test"));
}

TEST(UiResources, TheFramesDialogsAndButtonsComeFromBothResourceFiles)
{
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE"}).has_value());
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french);
        table.SetFrench(french);
        const auto choose = ReadDialogResource(table, kChooseReturnDialog);
        ASSERT_TRUE(choose);
        // The four items include the dialog itself, whose text is the caption. The same caption is
        // expected from both files, so it does not follow the chosen language.
        EXPECT_EQ(choose->items.size(), 4u);
        EXPECT_EQ(choose->items[0].text, "Choose Return");
        ASSERT_NE(choose->Find(3), nullptr);
        EXPECT_EQ(choose->Find(3)->kind, DialogItemKind::ListBox);
        const auto prompt = ReadDialogResource(table, kPromptDialog);
        ASSERT_TRUE(prompt);
        ASSERT_NE(prompt->Find(3), nullptr);
        EXPECT_EQ(prompt->Find(3)->limit, 1023);
        const auto buttons = ReadButtonTable(table);
        ASSERT_TRUE(buttons);
        // The count includes the gaps, which are entries with command 0. Dropping them while
        // reading would shift the buttons after them.
        ASSERT_EQ(buttons->size(), 17u);
        EXPECT_EQ(buttons->front().command, 1101);
        EXPECT_EQ(buttons->front().tooltip, 10);
        EXPECT_EQ((*buttons)[4].command, 0);  // a gap
    }
}

}  // namespace
}  // namespace quillon
