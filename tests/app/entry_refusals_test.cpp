// What the window refuses, the script driver's set refuses with the same
// message: the same value typed by keys into the field of the real form view
// and given to the built driver in a script, in English and in French. A
// social insurance number with a wrong check digit or a leading 0, the
// spouse's on the dependants form among them, an impossible date and an
// amount typo; the spouse's valid number of a married person is taken by
// both as a number of nine digits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/model/form_registry.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "tests/app/form_view_fixture.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class EntryRefusalsTest : public testing::FormViewFixture {};

// The built driver on a script in a folder of its own: its exit status and
// what it wrote on both streams.
testing::ScriptToolRun RunDriver(const std::string& script, const std::string& language)
{
    char pattern[] = "/tmp/quillon-refusals-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return {};
    const fs::path dir = pattern;
    std::ofstream(dir / "script.txt") << script;
    const testing::ScriptToolRun run =
        testing::RunCommand("cd '" + dir.string() + "' && '" + std::string(QUILLON_RUNTIME_DIR) +
                            "/quillon-script' --lang " + language + " script.txt");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return run;
}

std::string OneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

TEST_F(EntryRefusalsTest, TheDriverRefusesWhatTheWindowRefusesWithTheSameMessage)
{
    Bind();
    const struct Case {
        const char* what;
        const char* code;
        std::uint16_t cell;
        const char* typed;  // by keys into the field
        const char* value;  // in the driver's script
        int message;        // of group 900; 0: taken
        std::int32_t kept;  // the number the line holds after a taken entry
        const char* shown;  // and the field shows
    } cases[] = {
        // 412 345 671: from the right 1, 7*2=14-9=5, 6, 5*2=10-9=1, 4, 3*2=6, 2, 1*2=2, 4 sum to 31.
        {"a wrong check digit", "towidt", 5, "412345671", "412345671", kMessageBadSin, 0, nullptr},
        // Nine digits whose first is 0 are below 100,000,000.
        {"a number starting with 0", "towidt", 5, "046454286", "046454286", kMessageBadSin, 0, nullptr},
        {"the spouse's wrong check digit", "towdep", 6, "412345671", "412345671", kMessageBadSin, 0, nullptr},
        // 130 692 544: 4, 4*2=8, 5, 2*2=4, 9, 6*2=12-9=3, 0, 3*2=6, 1 sum to 40.
        {"the spouse's number", "towdep", 6, "130692544", "130692544", 0, 130692544, "130-692-544"},
        // February 1995 has 28 days; the field's mask is dd-mm-yyyy.
        {"an impossible date of birth", "towidt", 89, "30021995", "1995-02-30", kMessageBadDate, 0, nullptr},
        {"an amount typo", "toatsc", 4, "4o000", "4o000", kMessageBadAmount, 0, nullptr},
    };
    // Married (code 1 of the marital status list): the spouse's lines apply.
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 26, "1");
    ASSERT_TRUE(f_->boxes.Boxes().empty());
    for (const bool french : {false, true}) {
        SwitchLanguage(french);
        const std::string language = french ? "fr" : "en";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " (" + language + ")");
            const std::uint16_t form = FindFormNumber(c.code);
            FormView* view = Open(c.code);
            ASSERT_NE(view, nullptr);
            const FormCell* cell = CellOf(form, c.cell, *document_->formSet(0));
            ASSERT_NE(cell, nullptr);
            const FormCell before = *cell;
            f_->boxes.Clear();
            Enter(*view, c.cell, c.typed);
            const std::string copy = std::string(c.code) == "toatsc" ? "copy toatsc 1\n" : "";
            const std::string name = std::string(c.code) + "." + std::to_string(c.cell);
            const testing::ScriptToolRun driver = RunDriver(
                "new\nset towidt.26 1\n" + copy + "set " + name + " " + c.value + "\nget " + name + "\n", language);
            if (c.message == 0) {
                EXPECT_TRUE(f_->boxes.Boxes().empty());
                EXPECT_EQ(LongOf(*cell), c.kept);
                EXPECT_EQ(Shown(*view, c.cell), c.shown);
                EXPECT_EQ(driver.status, 0) << driver.out;
                EXPECT_EQ(driver.out, name + " = " + std::to_string(c.kept) + "\n");
                continue;
            }
            // The window: the message, the caret kept on the line, the line
            // as it was.
            ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
            const testing::RecordedBox& box = f_->boxes.Boxes()[0];
            EXPECT_EQ(box.index, c.message);
            EXPECT_EQ(box.text, Text(900, static_cast<std::uint16_t>(c.message)));
            EXPECT_EQ(view->fields()[*view->caretField()].cell.cell, c.cell);
            EXPECT_EQ(cell->amount, before.amount);
            EXPECT_EQ(cell->longValue, before.longValue);
            // The driver: a script error naming the line of the set, ending
            // with the window's message; nothing after it runs.
            EXPECT_EQ(driver.status, 2) << driver.out;
            const std::string line = copy.empty() ? "3" : "4";
            EXPECT_EQ(driver.out.rfind("script.txt:" + line + ": ", 0), 0u) << driver.out;
            const std::string tail = ": " + AnsiToUtf8(OneLine(box.text)) + "\n";
            ASSERT_GE(driver.out.size(), tail.size()) << driver.out;
            EXPECT_EQ(driver.out.substr(driver.out.size() - tail.size()), tail) << driver.out;
            // The shown value put back leaves the field without a further
            // message.
            view->editor()->SetEditorText(view->editor()->Masked(view->DisplayText(*view->caretField())));
            EXPECT_TRUE(view->CommitField());
        }
        ASSERT_NE(Find("towdep"), nullptr);
        Picture(*Find("towdep"), "entry_refusals_spouse_number_" + language + ".png");
    }
}

}  // namespace
}  // namespace quillon
