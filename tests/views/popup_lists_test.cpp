// Popup choices as the form views type and show them, over the lists the
// resource files hold: codes typed into long and text cells, texts typed
// into choice and description cells, and what each cell shows.
#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/cells/popup_choices.h"
#include "core/settings/resource_files.h"
#include "views/popup_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

class PopupListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(
            Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE"}).has_value());
    }
};

TEST_F(PopupListsTest, TheMaritalStatusListIsInTheResourceFiles)
{
    const auto list = LoadPopupList(1);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->choices.size(), 6u);
    // Codes 1 and 6 are a couple's, 5 takes no spouse data.
    EXPECT_EQ(GetPopupChoiceText(1, 1), std::optional<std::string>("Married"));
    EXPECT_EQ(GetPopupChoiceText(5, 1), std::optional<std::string>("Single"));
    EXPECT_EQ(GetPopupChoiceText(6, 1), std::optional<std::string>("Living common-law"));
    EXPECT_EQ(GetPopupChoiceText(7, 1), std::nullopt);
}

TEST_F(PopupListsTest, TypedChoicesAreStoredOrRefused)
{
    struct Case {
        const char* what;
        bool textCell;
        const char* before;  // the text cell's text, or the long cell's code as text
        const char* typed;
        int format;
        int accepted;
        const char* after;  // what the field shows afterwards
    };
    const Case cases[] = {
        {"a listed code into a long cell", false, "0", "4", 129, 1, "Separated"},
        {"an unlisted code into a long cell", false, "6", "9", 129, 0, "Living common-law"},
        {"the shown text of the code is no change", false, "6", "Living common-law", 129, 1, "Living common-law"},
        {"another text into a long cell", false, "6", "Single", 129, 0, "Living common-law"},
        {"a listed code into a text cell", true, "", "5", 129, 1, "Single"},
        {"an unlisted code into a text cell", true, "", "9", 129, 1, "9 -"},
        {"a blank text empties a text cell", true, "Single", "  ", 129, 1, ""},
        {"a text into a text cell is refused", true, "", "Single", 129, 0, ""},
    };
    for (const Case& c : cases) {
        FormCell cell = MakeLongCell(std::atoi(c.before));
        if (c.textCell) {
            cell = FormCell{};
            cell.type = CellType::kText;
            StoreText(cell, c.before);
        }
        EXPECT_EQ(ParseFieldValue(cell, c.typed, c.format), c.accepted) << c.what;
        std::string shown = FormatFieldValue(cell, c.format, 30);
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(shown, c.after) << c.what;
    }
}

TEST(PopupDialogLines, CodesHeadingsAndMarksAsTheDialogShowsThem)
{
    struct Case {
        std::uint16_t width;
        std::int16_t code;
        const char* text;
        const char* line;
    };
    const Case cases[] = {{2, 5, "Separated", " 5:  Separated"},
                          {3, 12, "Yukon!YT?extra", " 12:  Yukon YT extra"},
                          {2, -1, "Provinces", "  Provinces"},
                          {0, 7, "No codes shown", "No codes shown"}};
    for (const Case& c : cases) {
        PopupList list;
        list.codeWidth = c.width;
        EXPECT_EQ(PopupDisplayLine(list, PopupChoice{c.code, c.text}), c.line) << c.text;
    }
}

}  // namespace
}  // namespace quillon
