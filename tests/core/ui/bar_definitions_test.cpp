// Status-bar and button-bar definitions: what the encoder writes the reader
// gives back, and damaged definitions are refused with where and why.
#include "core/ui/bar_definitions.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(BarDefinitions, StatusBarPanesRoundTrip)
{
    // The panes differ in kind and flags, so that the free text, the free value, the width and the
    // list of texts each have to survive the trip in at least one of them.
    std::vector<StatusPaneDefinition> panes(4);
    panes[0] = {0, 1, pane_flag::kFill | pane_flag::kFreeText, 0, {}, 0, "search"};
    // Eighty characters is the longest free text the reader takes; a length of 81 is refused in
    // the next test.
    panes[1] = {1, 1, pane_flag::kFreeText, 6, {}, 7, std::string(80, 'x')};
    panes[2] = {2, 3, 0, 0, {}, 0, ""};  // another kind: no fields of its own
    // The byte 0xC9 must come back as that single byte, with no change of encoding on the way.
    panes[3] = {3, 1, pane_flag::kPredefined | pane_flag::kNoFrame, 10, {{0, "Tree"}, {4, "\xC9tat"}}, 0, ""};
    const auto back = DecodeStatusBar(EncodeStatusBar(panes), "bar");
    ASSERT_TRUE(back.ok()) << back.error().Describe();
    ASSERT_EQ(back->size(), 4u);
    EXPECT_EQ((*back)[0].freeText, "search");
    EXPECT_EQ((*back)[1].halfWiiWidth, 6);
    EXPECT_EQ((*back)[1].freeValue, 7);
    EXPECT_EQ((*back)[1].freeText.size(), 80u);
    EXPECT_EQ((*back)[2].kind, 3);
    ASSERT_EQ((*back)[3].texts.size(), 2u);
    EXPECT_EQ((*back)[3].texts[1].id, 4);
    EXPECT_EQ((*back)[3].texts[1].text, "\xC9tat");
}

TEST(BarDefinitions, DamagedDefinitionsAreRefused)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The first byte is the pane count. In the third and fourth rows the byte at offset 9 is the
    // length of the free text, 81 being over the limit and 2 promising more than the one character
    // left. The message gives offset 10, just behind that length byte. The last row declares no
    // panes, so its second byte is left over at offset 1.
    const Case status[] = {
        {{}, "bar: status bar at offset 0, pane count: missing"},
        {{1, 0, 0, 1}, "bar: pane 0 at offset 1, id: the definition ends inside the pane"},
        {{1, 0, 0, 1, 8, 3, 0, 0, 0, 81},
         "bar: pane 0 at offset 10, free text: a string that is cut or longer than 80 characters"},
        {{1, 0, 0, 1, 8, 3, 0, 0, 0, 2, 'a'},
         "bar: pane 0 at offset 10, free text: a string that is cut or longer than 80 characters"},
        {{0, 9}, "bar: status bar at offset 1, end: 1 bytes after the last pane"},
    };
    for (const Case& c : status) {
        const auto r = DecodeStatusBar(c.bytes, "bar");
        ASSERT_FALSE(r.ok()) << c.message;
        EXPECT_EQ(r.error().Describe(), c.message);
    }

    ButtonBarDefinition bar;
    bar.bitmap = 400;
    bar.items = {{0, BarItemKind::kHalfGap, 0, 0, 0},
                 {32, BarItemKind::kDropDown, 0, 0, 0},
                 {16, BarItemKind::kPictureButton, 5, 20, 1}};
    // The encoded bar is first read back whole and then serves as the base of the damaged versions
    // below, so each of those has a single fault.
    const auto good = EncodeButtonBar(bar);
    const auto back = DecodeButtonBar(good, "buttons");
    ASSERT_TRUE(back.ok()) << back.error().Describe();
    ASSERT_EQ(back->items.size(), 3u);
    EXPECT_EQ(back->items[2].kind, BarItemKind::kPictureButton);
    EXPECT_EQ(back->items[2].width, 20);
    EXPECT_EQ(back->items[2].picture, 1);
    EXPECT_EQ(back->bitmap, 400);

    // Works on a copy and changes one byte of it, leaving the good bytes as they are for the next
    // row.
    const auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    // The figures fit a 10-byte header followed by 14 bytes for each item: three items make 10 + 3
    // * 14 = 52 bytes, and dropping one leaves 51. The count is a signed 16-bit number with its
    // low byte first, so 03 FF is 0xFF03, or -253. Byte 12 lies in item 0, and its fault is
    // reported at offset 24, the end of that item.
    const Case buttons[] = {
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1),
         "buttons: button bar at offset 10, length: 51 bytes for 3 items"},
        {with(1, 0xFF), "buttons: button bar at offset 10, item count: -253 is negative"},
        {with(4, 4), "buttons: button bar at offset 10, style: 4 is not 1, 2 or 3"},
        {with(12, 9), "buttons: item 0 at offset 24, kind: 9 is not 0 to 3"},
    };
    for (const Case& c : buttons) {
        const auto r = DecodeButtonBar(c.bytes, "buttons");
        ASSERT_FALSE(r.ok()) << c.message;
        EXPECT_EQ(r.error().Describe(), c.message);
    }
}

}  // namespace
}  // namespace quillon
