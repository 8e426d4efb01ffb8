// build_names on a small catalogue, line table and menu: the headers name
// each coded form (and make its cells), each numbered line (a line of several cells by its
// parts) and each menu command after its menu and item; a catalogue or menu
// that would give one name twice is refused with its file and line, and
// then no header is written.
#include "tests/support/scratch_directory.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives the built names tool end to end on small sources that sit in a scratch directory. A test
// hands Run the catalogue, line table and menu texts; Run writes them to files, starts the tool on
// them and returns its output and exit status. The headers land in the same directory, so Read can
// fetch them afterwards. Runs within one test share that directory, so a header left by an earlier
// run stays until something removes it.
class BuildNamesTest : public quillon::test_support::ScratchDirectory {
protected:
    // Writes the three sources and runs the built tool; its output and status.
    std::pair<std::string, int> Run(const std::string& forms, const std::string& lines, const std::string& menus)
    {
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the tool starts.
        std::ofstream(dir_ / "forms.txt") << forms;
        std::ofstream(dir_ / "lines.txt") << lines;
        std::ofstream(dir_ / "menus.txt") << menus;
        const std::string tool = (fs::path(QUILLON_RUNTIME_DIR).parent_path() / "build_names").string();
        // The leak check is off so that, in a build with AddressSanitizer, a leak report at exit
        // cannot change the status under test. The quotes keep a path with spaces in one argument.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + tool + "' --forms-out '" + Out("forms.h") +
                                    "' --lines-out '" + Out("lines.h") + "' --commands-out '" + Out("commands.h") +
                                    "' --cells-out '" + Out("cells.h") + "' --menus '" + Out("menus.txt") +
                                    "' --forms '" + Out("forms.txt") + "' --lines '" + Out("lines.txt") + "'";
        const quillon::testing::ScriptToolRun run = quillon::testing::RunCommand(command);
        return {run.out, run.status};
    }
    std::string Out(const char* name) const { return (dir_ / name).string(); }
    // A header that was not written reads as an empty string, so a check that some text is absent
    // proves something only beside one that finds text in the same header.
    std::string Read(const char* name) const
    {
        std::ifstream in(dir_ / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

constexpr const char* kForms =
    "# catalogue\n"
    "form 242 towjac view=0 copy=0 shared=0 quebec=0 cells=400\n"
    "end\n"
    "form 870 - view=0 copy=1 shared=0 quebec=0 cells=60\n"
    "end\n"
    "form 378 towtsc view=1 copy=1 shared=0 quebec=0 cells=90\n"
    "end\n";
constexpr const char* kLines =
    "# line table\n"
    "towjac - | - | Total income | Revenu total | heading\n"
    "towjac 100 | 150 | Total income | Revenu total | calc\n"
    "towjac 29 | 212 | Union dues (slips) | Cotisations (feuillets) | calc\n"
    "towjac 30 | 212 | Other dues | Autres cotisations | entry\n"
    "towjac 31 | - | A step | Une étape | calc\n"
    "towtsf like towtsc\n";
// An item's name joins its menu's words to its own, without the ampersands, the dots and the
// shortcut: "Pop-&up List...\tF3" under "F&orms" gives kFormsPopUpList. Command 1101 stands in
// both trees and is still accepted, as a repeat counts only within one tree.
constexpr const char* kMenus =
    "@records 4000 1000\n"
    "u16 0 0 0\ncstr &File\n"
    "u16 1 1101 0\ncstr &New\\tCtrl+N\n"
    "u16 1 0 0\ncstr\n"
    "u16 1 1112 0\ncstr Print &Return...\n"
    "u16 0 0 0\ncstr F&orms\n"
    "u16 1 1305 0\ncstr Pop-&up List...\\tF3\n"
    "@records 4000 2000\n"
    "u16 0 0 0\ncstr &Fichier\n"
    "u16 1 1101 0\ncstr &Nouveau\n";

TEST_F(BuildNamesTest, NamesEachCodedFormNumberedLineAndMenuCommand)
{
    const auto [output, status] = Run(kForms, kLines, kMenus);
    // Stops here on failure, as the headers read below would be missing.
    ASSERT_EQ(status, 0) << output;
    const std::string forms = Read("forms.h");
    EXPECT_NE(forms.find("inline constexpr std::uint16_t kTowjac = 242;"), std::string::npos) << forms;
    EXPECT_NE(forms.find("inline constexpr std::uint16_t kTowtsc = 378;"), std::string::npos) << forms;
    EXPECT_EQ(forms.find("870"), std::string::npos) << "a form without a code has no name\n" << forms;
    const std::string cells = Read("cells.h");
    EXPECT_NE(cells.find("constexpr CellRef Towjac(std::uint16_t cell)\n{\n    return {kTowjac, cell};"),
              std::string::npos)
        << cells;
    EXPECT_EQ(cells.find("870"), std::string::npos) << cells;

    const std::string lines = Read("lines.h");
    EXPECT_NE(lines.find("namespace towjac {"), std::string::npos) << lines;
    EXPECT_NE(lines.find("kLine150 = 100;"), std::string::npos) << lines;
    EXPECT_NE(lines.find("kLine212 = 29;"), std::string::npos) << lines;
    EXPECT_NE(lines.find("kLine212_2 = 30;"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("= 31;"), std::string::npos) << "an unnumbered line has no name\n" << lines;

    const std::string commands = Read("commands.h");
    EXPECT_NE(commands.find("inline constexpr int kFileNew = 1101;"), std::string::npos) << commands;
    EXPECT_NE(commands.find("inline constexpr int kFilePrintReturn = 1112;"), std::string::npos) << commands;
    EXPECT_NE(commands.find("inline constexpr int kFormsPopUpList = 1305;"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("Nouveau"), std::string::npos) << "only the English tree names\n" << commands;
}

TEST_F(BuildNamesTest, SourcesThatWouldNameTwiceAreRefusedWithTheirLine)
{
    const std::string twiceMenu = std::string(kMenus).replace(std::string(kMenus).find("1112"), 4, "1101");
    const struct {
        const char* what;
        std::string forms;
        std::string menus;
        const char* problem;
    } cases[] = {
        {"a code given to two forms", std::string(kForms) + "form 243 towjac view=0 copy=0 shared=0 quebec=0\nend\n",
         kMenus, "forms.txt:8: form towjac is also at "},
        {"a form code that is not a code", std::string(kForms) + "form 244 Tow-X view=0\nend\n", kMenus,
         "forms.txt:8: \"Tow-X\" is not a form code"},
        {"a command number given twice", kForms, twiceMenu, "menus.txt:8: command 1101 appears twice"},
        {"two items of one name", kForms,
         std::string(kMenus).replace(std::string(kMenus).find("Print &Return..."), 16, "N&ew"),
         "menus.txt:8: the command name kFileNew is also at "},
        {"no English tree", kForms, "@records 4000 2000\nu16 0 0 0\ncstr &Fichier\n", "no English menu tree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so a header from an earlier case must not be taken for
        // this one's.
        fs::remove(dir_ / "forms.h");
        const auto [output, status] = Run(c.forms, kLines, c.menus);
        // Exactly 1 is the refusal; another nonzero status fails the case too.
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.problem), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(dir_ / "forms.h")) << "a header was written from refused sources";
    }
}

}  // namespace
