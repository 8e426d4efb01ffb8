// build_layouts on designed layouts that do not read as a form: a
// placeholder label, a French text that is the English one and a text that
// names an internal form code are each refused with the file and the text,
// nothing is written, and the counts of the wording are printed. The line
// table: rows that cannot be shown are refused with their file and line; a
// form the table gives lines shows exactly those, and its copies too; a
// designed layout shows the table's lines as the table says they are. The
// cell-use check: a cell the program reads and nothing writes needs a field,
// a calc row needs a write, and the lists of cells left alone are kept true.
#include "tests/support/scratch_directory.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BuildLayoutsTest : public quillon::test_support::ScratchDirectory {};

// Runs the built tool with the catalogue of data/forms and the given layout
// files; the output of both streams and the exit status.
std::pair<std::string, int> RunBuildLayouts(const fs::path& out, const std::string& layouts,
                                            const std::string& more = "")
{
    std::string command = "ASAN_OPTIONS=detect_leaks=0 '" +
                          (fs::path(QUILLON_RUNTIME_DIR).parent_path() / "tools" / "build_layouts").string() +
                          "' --out '" + out.string() + "' --name K5RLAYE";
    for (const auto& file : fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / "data" / "forms"))
        command += " --catalogue '" + file.path().string() + "'";
    command += more + layouts;
    const quillon::testing::ScriptToolRun run = quillon::testing::RunCommand(command);
    return {run.out, run.status};
}

TEST_F(BuildLayoutsTest, ADesignedLayoutThatDoesNotReadAsAFormIsRefused)
{
    const struct {
        const char* code;
        const char* text;  // French, then English
        const char* problem;
    } cases[] = {
        {"toatsc", "\"Ligne 4\",\"Line 4\"", "toatsc.lay: placeholder \"Line 4\""},
        {"toatsd", "\"Employment income\",\"Employment income\"",
         "toatsd.lay: French text identical to the English \"Employment income\""},
        {"toatse", "\"Revenus (toatse)\",\"Income (toatse)\"", "toatse.lay: internal form code in \"Income (toatse)\""},
    };
    std::string layouts;
    for (const auto& c : cases) {
        const fs::path file = dir_ / (std::string(c.code) + ".lay");
        std::ofstream(file) << "HEAD WIDTH 80 LENGTH 10\n"
                            << "TEXT #1,X,a-,z0,c0,{7,2,55,2},{*},L,L,f0,f10," << c.text << ",\"*\",\"*\"\n"
                            << "ENTF #2,X,a-,z1,c0,{62,2,76,2},{*},L14," << c.code << "[4], dollar\n";
        layouts += " '" + file.string() + "'";
    }
    const auto [output, status] = RunBuildLayouts(dir_ / "out", layouts);
    EXPECT_EQ(status, 1) << output;
    for (const auto& c : cases) EXPECT_NE(output.find(c.problem), std::string::npos) << c.problem << "\n" << output;
    EXPECT_NE(output.find("build_layouts: designed layouts: 1 placeholder labels, 1 French texts identical to the "
                          "English, 1 texts naming an internal form code"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "K5RLAYE"));
}

// A page of a long form is a band of at most 650 units, less the room of
// the identification lines when it is a whole band: a break at or beyond
// 650 units below its page's top leaves a sheet holding nothing but those
// lines. Pages start one unit below the break that ends the page above.
TEST_F(BuildLayoutsTest, APageBreakBeyondThePageBandIsRefused)
{
    const struct {
        const char* code;
        std::vector<int> breaks;
        const char* problem;  // empty: no break of the layout is refused
    } cases[] = {
        {"toatsc", {660}, "the page break at 660 lies 660 units below the top of its page (0), not less than 650"},
        {"toatsd", {650}, "the page break at 650 lies 650 units below the top of its page (0), not less than 650"},
        {"toatse",
         {640, 1300},
         "the page break at 1300 lies 659 units below the top of its page (641), not less than 650"},
        {"toatsf", {640, 1280}, ""},
    };
    std::string layouts;
    for (const auto& c : cases) {
        const fs::path file = dir_ / (std::string(c.code) + ".lay");
        std::ofstream layout(file);
        layout << "HEAD WIDTH 80 LENGTH 140\n"
               << "TEXT #1,X,a-,z0,c0,{7,2,55,2},{*},L,L,f0,f10,\"Revenu\",\"Income\",\"*\",\"*\"\n"
               << "ENTF #2,X,a-,z1,c0,{62,2,76,2},{*},L14," << c.code << "[4], dollar\n";
        int id = 3;
        for (const int b : c.breaks) {
            layout << "PGEN #" << id++ << ",G,a-,z0,c0,{0," << b << ",480," << b << "}\n";
            layout << "TEXT #" << id++ << ",X,a-,z0,c0,{7," << b / 10 + 2 << ",55," << b / 10 + 2
                   << "},{*},L,L,f0,f10,\"Suite\",\"Continued\",\"*\",\"*\"\n";
        }
        layouts += " '" + file.string() + "'";
    }
    const auto [output, status] = RunBuildLayouts(dir_ / "out", layouts);
    EXPECT_EQ(status, 1) << output;
    for (const auto& c : cases) {
        const std::string file = std::string(c.code) + ".lay: ";
        if (*c.problem != '\0')
            EXPECT_NE(output.find(file + c.problem), std::string::npos) << c.problem << "\n" << output;
        else
            EXPECT_EQ(output.find(file + "the page break at"), std::string::npos) << output;
    }
}

TEST_F(BuildLayoutsTest, LineTableRowsThatCannotBeShownAreRefusedWithTheirLine)
{
    const struct {
        const char* row;
        const char* problem;
    } cases[] = {
        {"towcld 118 | - | Deduction | Deduction | calc", "the French label is the English one"},
        {"towcld 122 | - | Line 122 | Ligne 122 | calc", "the label is a placeholder"},
        {"towcld 124 | - | Limit of towcld | Plafond de towcld | calc", "the label names an internal form code"},
        {"towcld 125 | - | Total | Total", "not \"CODE CELL | NUMBER"},
        {"towcld 126 | - | Total claimed | Total demand\xC3\xA9 | typed", "the kind is not entry, calc or heading"},
        {"towcld 9 | - | Deduction claimed | | entry", "a label is missing in one language"},
        {"towxyz 1 | - | Deduction | D\xC3\xA9"
         "duction | entry",
         "no form has the code \"towxyz\""},
        {"towcld 5 | - | Second name | Deuxi\xC3\xA8me nom | entry", "towcld 5 has a row already"},
        {"towcld like toacaa", "towcld is like toacaa, but their cells differ"},
        {"towcld 9999 | - | Far away | Tr\xC3\xA8s loin | entry", "towcld has no cell 9999"},
    };
    std::ofstream table(dir_ / "lines.txt");
    table << "# a comment\ntowcld 5 | - | First name | Pr\xC3\xA9nom | entry\n";
    for (const auto& c : cases) table << c.row << "\n";
    table.close();
    const auto [output, status] = RunBuildLayouts(dir_ / "out", "", " --lines '" + (dir_ / "lines.txt").string() + "'");
    EXPECT_EQ(status, 1) << output;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The rows read one by one name their line; the checks made once
        // every form is known name the forms.
        const std::string at = "lines.txt: line " + std::to_string(i + 3) + ": ";
        const std::string& problem = cases[i].problem;
        const bool named =
            output.find(at + problem) != std::string::npos || (i >= 8 && output.find(problem) != std::string::npos);
        EXPECT_TRUE(named) << problem << "\n" << output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "out" / "K5RLAYE"));
}

// French writes de, le and la before a vowel or a mute h as d' and l': a
// label that does not is refused with its line; an aspirate h, a pronoun
// after its verb and a capital letter standing alone take no elision.
TEST_F(BuildLayoutsTest, AFrenchLabelWithoutItsElisionIsRefusedWithItsLine)
{
    const struct {
        const char* row;
        const char* problem;  // empty: the row is accepted
    } cases[] = {
        {"towcld 118 | - | Number of statements | Nombre de \xC3\xA9tats | calc", "\"de \xC3\xA9tats\""},
        {"towcld 122 | - | From Schedule 9 | Provenant de Annexe 9 | calc", "\"de Annexe\""},
        {"towcld 124 | - | The tax | Total de la imp\xC3\xB4t | calc", "\"la imp\xC3\xB4t\""},
        {"towcld 125 | - | Housing costs | Frais de habitation | calc", "\"de habitation\""},
        {"towcld 126 | - | Fees | Total de le honoraire | calc", "\"le honoraire\""},
        {"towcld 127 | - | Increase | Montant de la hausse | calc", ""},
        {"towcld 128 | - | Enter it on line 326 | Inscrivez-le \xC3\xA0 la ligne 326 | calc", ""},
        {"towcld 129 | - | Zone A days | Jours de A | calc", ""},
        {"towcld 130 | - | Elevenths | Montant de onze mois | calc", ""},
    };
    std::ofstream table(dir_ / "lines.txt");
    for (const auto& c : cases) table << c.row << "\n";
    table.close();
    const auto [output, status] = RunBuildLayouts(dir_ / "out", "", " --lines '" + (dir_ / "lines.txt").string() + "'");
    EXPECT_EQ(status, 1) << output;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string at = "lines.txt: line " + std::to_string(i + 1) + ": ";
        if (*cases[i].problem != '\0')
            EXPECT_NE(output.find(at + "the French label writes " + cases[i].problem + " without its elision"),
                      std::string::npos)
                << cases[i].row << "\n"
                << output;
        else
            EXPECT_EQ(output.find(at), std::string::npos) << cases[i].row << "\n" << output;
    }
}

// A forms-manager label names a form in the forms manager; a line's label
// built as "of" or "from" that label says nothing of the line. The label
// of a form with a printed number (Schedule 1) names it as the 1995 form
// does, and a label that goes on with a further word is another name.
TEST_F(BuildLayoutsTest, ALabelBuiltFromAShortTitleIsRefusedWithItsLine)
{
    std::ofstream(dir_ / "forms.txt")
        << "@formtree\n"
        << "  1 102 - | Eligible gain 2 | Capital gains eligible for the deduction, 2 | Gains admiss. 2 | "
           "Gains admissibles \xC3\xA0 la d\xC3\xA9"
           "duction, 2\n"
        << "  1 259 Sch\\s1 | Schedule 1 | Federal tax calculation | Annexe 1 | Calcul de l'imp\xC3\xB4t f\xC3\xA9"
           "d\xC3\xA9ral\n";
    const struct {
        const char* row;
        const char* problem;  // empty: the row is accepted
    } cases[] = {
        {"towcld 118 | - | Gains of Eligible gain 2 and slips | Gains admissibles et feuillets | calc",
         "\"of Eligible gain 2\""},
        {"towcld 122 | - | Eligible gains and slips | Gains de Gains admiss. 2 | calc", "\"de Gains admiss. 2\""},
        {"towcld 124 | - | From Eligible gain 2, amount 1 | Gains admissibles, montant 1 | calc",
         "\"From Eligible gain 2\""},
        {"towcld 125 | - | From Schedule 1 | Provenant de l'annexe 1 | calc", ""},
        {"towcld 126 | - | Statement of Eligible gain 2 items | Gains admissibles, articles | calc", ""},
        {"towcld 127 | - | Capital gains eligible for the deduction, 2 | Gains admissibles \xC3\xA0 la "
         "d\xC3\xA9"
         "duction, 2 | calc",
         ""},
    };
    std::ofstream table(dir_ / "lines.txt");
    for (const auto& c : cases) table << c.row << "\n";
    table.close();
    const auto [output, status] = RunBuildLayouts(
        dir_ / "out", "",
        " --form-list '" + (dir_ / "forms.txt").string() + "' --lines '" + (dir_ / "lines.txt").string() + "'");
    EXPECT_EQ(status, 1) << output;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string at = "lines.txt: line " + std::to_string(i + 1) + ": ";
        if (*cases[i].problem != '\0')
            EXPECT_NE(output.find(at + "the label is built from the short title " + cases[i].problem),
                      std::string::npos)
                << cases[i].row << "\n"
                << output;
        else
            EXPECT_EQ(output.find(at), std::string::npos) << cases[i].row << "\n" << output;
    }
}

// The program's own words: every file of the line table, the forms lists
// and every designed layout, as the build passes them.
std::string ProgramWords()
{
    const fs::path data = fs::path(QUILLON_SOURCE_DIR) / "data";
    std::string args = " --form-list '" + (data / "tables" / "form_lists.txt").string() + "'";
    for (const auto& file : fs::directory_iterator(data / "lines")) args += " --lines '" + file.path().string() + "'";
    for (const auto& file : fs::directory_iterator(data / "layouts"))
        if (file.path().extension() == ".lay") args += " '" + file.path().string() + "'";
    return args;
}

// The field lines (after the width) of a generated layout, and its text.
std::pair<std::vector<std::string>, std::string> FieldsOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> fields;
    std::string text, row;
    while (std::getline(in, row)) {
        text += row + "\n";
        if (row.starts_with("ENTF")) fields.push_back(row.substr(row.find(",L", row.find("}") + 5) + 1));
    }
    return {fields, text};
}

TEST_F(BuildLayoutsTest, AFormTheLineTableGivesLinesShowsThoseAndItsCopiesToo)
{
    // Two forms of the Quebec return with the same cells, whose layouts the
    // program's table leaves to the catalogue: the first shown by the lines
    // given here only (the calculated one marked as one the preparer may
    // override, under the heading), the second "like" it.
    std::ofstream(dir_ / "lines.txt") << "tobcaa - | - | Additions | Acquisitions | heading\n"
                                      << "tobcaa 3 | - | Allowance claimed | D\xC3\xA9"
                                         "duction demand\xC3\xA9"
                                         "e | calc\n"
                                      << "tobcaa 1 | - | Cost of additions | Co\xC3\xBBt des acquisitions | entry\n"
                                      << "tobcab like tobcaa\n";
    const auto [output, status] = RunBuildLayouts(
        dir_ / "out", ProgramWords(),
        " --lines '" + (dir_ / "lines.txt").string() + "' --generated '" + (dir_ / "gen").string() + "'");
    ASSERT_EQ(status, 0) << output;
    for (const char* code : {"tobcaa", "tobcab"}) {
        const auto [fields, text] = FieldsOf(dir_ / "gen" / (std::string(code) + ".lay"));
        const std::vector<std::string> expected = {"L14," + std::string(code) + "[3], dollar, calculated, overridable",
                                                   "L14," + std::string(code) + "[1], dollar"};
        EXPECT_EQ(fields, expected) << text;
        EXPECT_NE(text.find("\"Acquisitions\",\"Additions\""), std::string::npos) << text;
        EXPECT_EQ(text.find("Line "), std::string::npos) << text;
    }
    // A copy of a form (the second inventory adjustment shares the first
    // one's routine) shows the same lines as the form, bound to its own
    // cells.
    auto [first, firstText] = FieldsOf(dir_ / "gen" / "towmia.lay");
    const auto [second, secondText] = FieldsOf(dir_ / "gen" / "towmib.lay");
    ASSERT_FALSE(first.empty()) << firstText;
    for (std::string& field : first) field.replace(field.find("towmia["), 6, "towmib");
    EXPECT_EQ(second, first) << secondText;
}

TEST_F(BuildLayoutsTest, ADesignedLayoutShowsEachLineOfTheTableAsTheTableSaysItIs)
{
    // Six forms of the Quebec return with the same three lines in the table
    // (an amount typed with its number 14, a typed tax with its number 22,
    // a calculated share) and a designed layout each: the first as the table
    // says, each other one parting from it in one way, named with its file
    // and cell.
    const auto text = [](int line, const char* number, const char* english, const char* french) {
        std::string t;
        if (*number != '\0')
            t = "TEXT #" + std::to_string(line * 3) + ",X,a-,z0,c0,{2," + std::to_string(line) + ",6," +
                std::to_string(line) + "},{*},L,L,f0,f10,\"" + number + "\",\"" + number + "\",\"*\",\"*\"\n";
        return t + "TEXT #" + std::to_string(line * 3 + 1) + ",X,a-,z0,c0,{7," + std::to_string(line) + ",55," +
               std::to_string(line) + "},{*},L,L,f0,f10,\"" + french + "\",\"" + english + "\",\"*\",\"*\"\n";
    };
    const auto field = [](int line, int cell, const char* flags) {
        return "ENTF #" + std::to_string(line * 3 + 2) + ",X,a-,z1,c0,{62," + std::to_string(line) + ",76," +
               std::to_string(line) + "},{*},L14,CODE[" + std::to_string(cell) + "], dollar" + flags + "\n";
    };
    const char* const paid[] = {"Total benefits paid",
                                "Total des prestations vers\xC3\xA9"
                                "es"};
    const char* const tax[] = {"Income tax deducted", "Imp\xC3\xB4t retenu"};
    const char* const share[] = {"Your share", "Votre part"};
    const std::string box14 = text(2, "14", paid[0], paid[1]) + field(2, 3, "");
    const std::string box22 = text(3, "22", tax[0], tax[1]) + field(3, 4, "");
    const std::string yours = text(4, "", share[0], share[1]) + field(4, 5, ", calculated, overridable");
    const struct {
        const char* code;
        std::string body;
        const char* problem;  // "" when the layout is as the table says
    } cases[] = {
        {"tobcaz", box14 + box22 + yours, ""},
        {"tobcaw", box14 + yours, "cell 4 is not shown"},
        {"tobcay", box14 + box22 + text(4, "", share[0], share[1]) + field(4, 5, ""),
         "cell 5 is calculated but shown as typed"},
        {"tobcax", box14 + text(3, "22", tax[0], tax[1]) + field(3, 4, ", calculated") + yours,
         "cell 4 is typed but shown as calculated"},
        {"tobcac", text(2, "24", paid[0], paid[1]) + field(2, 3, "") + box22 + yours,
         "cell 3 is shown without its number 14"},
        // Each line's words stand on it: here the labels of boxes 14 and 22 are swapped.
        {"tobcad",
         text(2, "14", tax[0], tax[1]) + field(2, 3, "") + text(6, "22", paid[0], paid[1]) + field(6, 4, "") + yours,
         "cell 3 is shown without its label \"Total benefits paid\""},
    };
    std::ofstream table(dir_ / "lines.txt");
    std::string layouts;
    for (const auto& c : cases) {
        table << c.code << " 3 | 14 | " << paid[0] << " | " << paid[1] << " | entry\n"
              << c.code << " 4 | 22 | " << tax[0] << " | " << tax[1] << " | entry\n"
              << c.code << " 5 | - | " << share[0] << " | " << share[1] << " | calc\n";
        std::string body = c.body;
        for (std::size_t at = 0; (at = body.find("CODE[", at)) != std::string::npos;) body.replace(at, 4, c.code);
        const fs::path file = dir_ / (std::string(c.code) + ".lay");
        std::ofstream(file) << "HEAD WIDTH 80 LENGTH 10\n" << body;
        layouts += " '" + file.string() + "'";
    }
    table.close();
    const auto [output, status] =
        RunBuildLayouts(dir_ / "out", ProgramWords() + layouts, " --lines '" + (dir_ / "lines.txt").string() + "'");
    EXPECT_EQ(status, 1) << output;
    for (const auto& c : cases) {
        const std::string named = std::string(c.code) + ".lay: the line table's " + c.code + " ";
        if (*c.problem == '\0')
            EXPECT_EQ(output.find(named), std::string::npos) << output;
        else
            EXPECT_NE(output.find(named + c.problem), std::string::npos) << c.problem << "\n" << output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "out" / "K5RLAYE"));
}

}  // namespace

TEST_F(BuildLayoutsTest, TheCellUseCheckRefusesAReadCellWithoutAFieldAndACalcRowNothingWrites)
{
    // The child care form laid out from three rows of its own; what the
    // program's code does with its cells comes from a uses file as
    // list_cell_uses writes it.
    std::ofstream(dir_ / "lines.txt") << "towcld 118 | - | Deduction claimed | D\xC3\xA9"
                                         "duction demand\xC3\xA9"
                                         "e | entry\n"
                                      << "towcld 120 | - | Limit | Plafond | calc\n"
                                      << "towcld 122 | - | Total claimed | Total demand\xC3\xA9 | calc\n";
    std::ofstream(dir_ / "uses.txt") << "# Generated\n"
                                     << "towcld 120 written\n"
                                     << "towcld 118 read\n"
                                     << "towcld 119 read\n"
                                     << "towcld 121 read\n"
                                     << "towcld 123 read\n";
    std::ofstream(dir_ / "not_typed.txt") << "# flags\ntowcld 121 | a mark the program sets\n";
    std::ofstream(dir_ / "open.txt") << "towcld 123 | no field yet\ntowcld 124 | no field yet\n";
    const std::string args = " --lines '" + (dir_ / "lines.txt").string() + "' --cell-uses '" +
                             (dir_ / "uses.txt").string() + "' --not-typed '" + (dir_ / "not_typed.txt").string() +
                             "' --open '" + (dir_ / "open.txt").string() + "'";
    const auto [output, status] = RunBuildLayouts(dir_ / "out", "", args);
    EXPECT_EQ(status, 1) << output;
    const struct {
        const char* what;
        const char* message;
        bool refused;
    } cases[] = {
        {"a read cell without a row, named with the uses file's line",
         "generated layout of form 197: towcld 119 is read by the program and nothing writes it, but no field "
         "places it (",
         true},
        {"the line of the uses file", "uses.txt: line 4)", true},
        {"a calc row that nothing writes, named with its line",
         "lines.txt: line 3: towcld 122 is marked calc, but no body or routine writes it", true},
        {"an open row that is no longer a finding",
         "open.txt: towcld 124 is no longer a finding of the cell-use check: take it off the list", true},
        {"a read cell with its row", "towcld 118 is read", false},
        {"a read cell no one types", "towcld 121", false},
        {"a read cell still open", "towcld 123", false},
        {"a calc row that the code writes", "towcld 120", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(output.find(c.message) != std::string::npos, c.refused) << output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "out" / "K5RLAYE"));

    // Rows of the lists that cannot be read are refused with their line.
    std::ofstream(dir_ / "not_typed.txt") << "towcld 121 | a mark\ntowcld 121 | again\ntowcld 125\n";
    const auto [listOutput, listStatus] = RunBuildLayouts(dir_ / "out", "", args);
    EXPECT_EQ(listStatus, 1);
    EXPECT_NE(listOutput.find("not_typed.txt: line 2: towcld 121 is named already"), std::string::npos) << listOutput;
    EXPECT_NE(listOutput.find("not_typed.txt: line 3: not \"CODE CELL | reason\""), std::string::npos) << listOutput;
}
