// The built layouts: every form of the catalogue has one in both resource
// files, loads in both modes and places every line the catalogue labels;
// the laser page forms exist; a designed layout that leaves out a labelled
// line or does not compile is refused with the file and the line; the
// return's pages and Schedule 1 bind each numbered line to its cell.
#include "core/model/forms_catalogue.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "printing/layout/generated_layouts.h"
#include "printing/layout/layout_compiler.h"
#include "printing/layout/layout_renderer.h"
#include "printing/layout/print_layout.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string_view>

namespace quillon {
namespace {

Catalogue ReadCatalogue()
{
    Catalogue catalogue;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILLON_SOURCE_DIR) + "/data/forms")) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(ParseCatalogue(text, entry.path().string(), catalogue).ok());
    }
    return catalogue;
}

TEST(FormLayouts, EveryCatalogueFormHasALayoutPlacingItsLabelledLines)
{
    const Catalogue catalogue = ReadCatalogue();
    ASSERT_GT(catalogue.forms.size(), 800u);
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    for (bool french : {false, true}) {
        table.SetFrench(french);
        for (const CatalogueForm& form : catalogue.forms) {
            const auto bytes = table.Read(resource_group::kLayouts, form.number);
            ASSERT_TRUE(bytes) << "form " << form.number << (french ? " in French" : " in English");
            for (int laser : {0, 1}) {
                PrintLayout layout;
                ReadLayoutSections(layout, *bytes, french ? 0 : 1, laser, 0);
                const std::string where = "form " + std::to_string(form.number) + " " + form.code +
                                          (french ? " French" : " English") + (laser ? " laser" : " mode 0");
                ASSERT_EQ(layout.problem, "") << where;
                ASSERT_FALSE(layout.texts.empty()) << where;
                EXPECT_NE(std::string(layout.TextString(0)), "") << where;
                const std::uint8_t hidden = laser ? kHiddenInLaser : kHiddenInMode0;
                std::set<std::uint16_t> placed;
                for (const LayoutCell& cell : layout.cells) {
                    if (cell.address.form == form.number && !(cell.visibility & hidden))
                        placed.insert(cell.address.cell);
                }
                for (std::size_t i = 0; i < form.labels.size(); ++i) {
                    if (form.labels[i].empty() || form.types[i] == CellType::kNone) continue;
                    EXPECT_TRUE(placed.contains(static_cast<std::uint16_t>(i))) << where << " line " << i;
                }
                // Texts and cells stand in ascending y, as line removal needs.
                for (std::size_t i = 1; i < layout.texts.size(); ++i)
                    EXPECT_LE(layout.texts[i - 1].y, layout.texts[i].y) << where;
                for (std::size_t i = 1; i < layout.cells.size(); ++i)
                    EXPECT_LE(layout.cells[i - 1].y, layout.cells[i].y) << where;
            }
        }
        for (const LaserPageForms& entry : LaserPageFormTable()) {
            for (int page = 1; page <= entry.pages; ++page) {
                for (bool english : {false, true}) {
                    const std::uint16_t number = LaserPageForm(entry.form, page, english);
                    const auto bytes = table.Read(resource_group::kLayouts, number);
                    ASSERT_TRUE(bytes) << "page form " << number;
                    PrintLayout layout;
                    ReadLayoutSections(layout, *bytes, english ? 1 : 0, 1, 0);
                    EXPECT_EQ(layout.problem, "") << "page form " << number;
                    EXPECT_EQ(layout.height, 660) << "page form " << number;
                }
            }
        }
    }
}

// The texts on the line of a cell of a designed layout: the box or
// line number and its label, in the language asked for.
std::string TextsBesideCell(const PrintLayout& layout, std::uint16_t form, std::uint16_t cell)
{
    for (const LayoutCell& c : layout.cells) {
        if (c.address.form != form || c.address.cell != cell) continue;
        std::string line;
        // A text's y is its baseline, within the ten units of the cell's line.
        for (std::size_t i = 0; i < layout.texts.size(); ++i)
            if (layout.texts[i].y >= c.y && layout.texts[i].y < c.y + 10) line += OemToAnsi(layout.TextString(i)) + "|";
        return line;
    }
    return "(cell not shown)";
}

// The words of a layout's cell as a reader finds them, in both languages.
struct CellWords {
    std::uint16_t form;
    std::uint16_t cell;
    const char* english;
    const char* french;
};

void ExpectWordsOfCells(std::span<const CellWords> cases,
                        std::string (*read)(const PrintLayout&, std::uint16_t, std::uint16_t))
{
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    for (bool french : {false, true}) {
        table.SetFrench(french);
        for (const auto& c : cases) {
            const auto bytes = table.Read(resource_group::kLayouts, c.form);
            ASSERT_TRUE(bytes) << c.form;
            PrintLayout layout;
            ReadLayoutSections(layout, *bytes, french ? 0 : 1, 0, 0);
            EXPECT_EQ(read(layout, c.form, c.cell), french ? c.french : c.english)
                << "form " << c.form << " cell " << c.cell;
        }
    }
}

TEST(FormLayouts, LayoutsBindEachBoxToTheCellOfItsMeaning)
{
    // The identification and the first page of the
    // return keep cell 8 as the last name and cell 9 as the first name, and
    // the return's box of each marital status (cell 239 + the status code
    // of the identification: 1 married, 2 widowed, 3 divorced, 4 separated,
    // 5 single, 6 common-law) carries the number the return is filed with
    // for that status: 1 married, 2 living common-law, 3 widowed, 4
    // divorced, 5 separated, 6 single.
    // The designed slips' list lines: cell 4 of the T5 and cell 34 of the T3
    // are the share of the slip that is this person's, cell 14 of the T5 the
    // share of its interest; the T4A's cell 15 reaches line 104, the T4RSP's
    // cell 4 line 129.
    const CellWords cases[] = {
        {237, 8, "Last name|", "Nom de famille|"},
        {237, 9, "First name|", "Pr\xE9nom|"},
        // Line 212 takes the union dues of the T4 slips (cell 29); cell 41 is
        // one of the deductions from net income that make taxable income (their total is cell 54).
        {242, 29, "212|Annual union, professional, or like dues|212|",
         "212|Cotisations syndicales et professionnelles|212|"},
        {242, 41, "248|Employee home relocation loan deduction|248|",
         "248|D\xE9"
         "duction pour pr\xEAts \xE0 la r\xE9installation|248|"},
        {242, 240, "1|Married|", "1|Mari\xE9|"},
        {242, 241, "3|Widowed|", "3|Veuf|"},
        {242, 242, "4|Divorced|", "4|Divorc\xE9|"},
        {242, 243, "5|Separated|", "5|S\xE9par\xE9|"},
        {242, 244, "6|Single|", "6|C\xE9libataire|"},
        {242, 245, "2|Living common-law|", "2|Conjoint de fait|"},
        {110, 4, "Your share of the slip (%)|", "Votre part du feuillet (%)|"},
        {110, 14, "Your share: interest (line 121)|", "Votre part : int\xE9r\xEAts (ligne 121)|"},
        {109, 34, "Your share of the slip (%)|", "Votre part du feuillet (%)|"},
        {105, 15, "Other employment income (line 104)|", "Autres revenus d'emploi (ligne 104)|"},
        {108, 4, "RRSP income (line 129)|", "Revenus d'un REER (ligne 129)|"},
    };
    ExpectWordsOfCells(cases, TextsBesideCell);
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    // On the identification and the return's page the name cells are those of
    // the identification form.
    for (std::uint16_t form : {237, 242}) {
        PrintLayout layout;
        table.SetFrench(false);
        ReadLayoutSections(layout, *table.Read(resource_group::kLayouts, form), 1, 0, 0);
        EXPECT_EQ(TextsBesideCell(layout, 237, 8), "Last name|") << form;
        EXPECT_EQ(TextsBesideCell(layout, 237, 9), "First name|") << form;
    }
}

// The texts inside the drawn box that holds a cell of a designed slip: the
// box's name over its amount and its number beside it, in the language
// asked for.
std::string TextsInBoxOfCell(const PrintLayout& layout, std::uint16_t form, std::uint16_t cell)
{
    for (const LayoutCell& c : layout.cells) {
        if (c.address.form != form || c.address.cell != cell) continue;
        for (const LayoutBox& box : layout.boxes) {
            if (c.x < box.x1 || c.x >= box.x2 || c.y < box.y1 || c.y > box.y2) continue;
            std::string texts;
            for (std::size_t i = 0; i < layout.texts.size(); ++i) {
                const LayoutText& t = layout.texts[i];
                if (t.x >= box.x1 && t.x < box.x2 && t.y >= box.y1 && t.y <= box.y2)
                    texts += OemToAnsi(layout.TextString(i)) + "|";
            }
            return texts;
        }
        return "(cell in no box)";
    }
    return "(cell not shown)";
}

// A slip is drawn as the paper slip's grid of boxes, each box holding one
// amount, its 1995 name and its number: the box of each amount the return
// reads must be the one named for it. T4: box 14 is the employment income
// (cell 4, to line 101), box 26 the pensionable earnings (cell 11), box 24
// the insurable earnings (cell 10), boxes 16, 18 and 22 the cells that the
// contribution, premium and tax-deducted worksheets read (5, 6, 9) and box
// 44 the union dues (cell 23, to line 212). The T5's taxable dividends
// (cell 5, to line 120) are box 11 and its interest (cell 6, to line 121)
// box 13; the T4A's pension (cell 4, to line 115) is box 16, its
// self-employed commissions (cell 5) box 20, its tax deducted (cell 26, the
// tax-deducted total) box 22, its past service contributions (cell 27,
// beside the T4's past service in box 20 on line 207) box 32, its pension
// adjustment (cell 30, added to the T4's box 52 on line 206) box 34, its
// donations (cell 10, beside the T4's box 46 among the gifts) box 46; the
// T3's dividends (cell 6) are box 32; the T4RSP's tax deducted (cell 13) is
// box 30; the T4PS's dividends (cell 4) are box 31 and its allocation under
// the plan (cell 5, to line 104) box 35; the T4A(OAS)'s taxable pension
// (cell 4, to line 113) is box 18.
TEST(FormLayouts, SlipsShowEachAmountInTheBoxOfItsMeaning)
{
    const CellWords cases[] = {
        {106, 4, "Employment income|14|", "Revenus d'emploi|14|"},
        {106, 11, "CPP/QPP pensionable earnings|26|", "Gains ouvrant droit \xE0 pension du RPC/RRQ|26|"},
        {106, 10, "UI insurable earnings|24|", "Gains assurables d'assurance-ch\xF4mage|24|"},
        {106, 5, "Employee's CPP contributions|16|", "Cotisations de l'employ\xE9 au RPC|16|"},
        {106, 6, "Employee's UI premiums|18|", "Cotisations d'assurance-ch\xF4mage|18|"},
        {106, 9, "Income tax deducted|22|", "Imp\xF4t sur le revenu retenu|22|"},
        {106, 23, "Union dues|44|", "Cotisations syndicales|44|"},
        {110, 5, "Taxable amount of dividends|11|", "Montant imposable des dividendes|11|"},
        {110, 6, "Interest from Canadian sources|13|", "Int\xE9r\xEAts de source canadienne|13|"},
        {105, 4, "Pension or superannuation|16|", "Prestations de retraite ou autres pensions|16|"},
        {105, 5, "Self-employed commissions|20|", "Commissions d'un travail ind\xE9pendant|20|"},
        {105, 26, "Income tax deducted|22|", "Imp\xF4t sur le revenu retenu|22|"},
        {105, 27, "RPP contributions (past service)|32|", "Cotisations \xE0 un RPA (services pass\xE9s)|32|"},
        {105, 30, "Pension adjustment|34|", "Facteur d'\xE9quivalence|34|"},
        {105, 10, "Charitable donations|46|", "Dons de bienfaisance|46|"},
        {109, 6, "Taxable amount of dividends|32|", "Montant imposable des dividendes|32|"},
        {108, 13, "Income tax deducted|30|", "Imp\xF4t sur le revenu retenu|30|"},
        {111, 4, "Taxable dividends|31|", "Dividendes imposables|31|"},
        {111, 5, "Allocated under the plan|35|",
         "Sommes attribu\xE9"
         "es selon le r\xE9gime|35|"},
        {385, 4, "Taxable pension paid|18|",
         "Pension imposable pay\xE9"
         "e|18|"},
    };
    ExpectWordsOfCells(cases, TextsInBoxOfCell);
}

// The designed slips draw the boxes a preparer copies from the slip as
// entries and the person's share of a shared slip, which the slip's own
// routine works out from the boxes and the percentage, as calculated
// lines: the T5's shares of its dividends, interest and annuities (13, 14,
// 31), the T3's of its dividends and other income (39, 42). The T4's
// routine fills its insurable and pensionable earnings (10, 11: box 14
// against the year's maxima), the amounts carried to the Quebec return
// (12 to 16 copied from 4 to 8, 18 the QPP pensionable earnings, 26 to 30
// copied from 21 to 25) and the kept past service and pension adjustment
// (40, 41 copied from 35, 36); the boxes it only caps (8, 21, 35) stay
// typed.
TEST(FormLayouts, DesignedSlipsTellTypedBoxesFromCalculatedShares)
{
    const struct {
        std::uint16_t form;
        std::set<std::uint16_t> calculated;
    } slips[] = {
        {110, {13, 14, 31}}, {109, {39, 42}}, {105, {}},
        {108, {}},           {111, {}},       {106, {10, 11, 12, 13, 14, 15, 16, 18, 26, 27, 28, 29, 30, 40, 41}},
    };
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    for (const auto& slip : slips) {
        const auto bytes = table.Read(resource_group::kLayouts, slip.form);
        ASSERT_TRUE(bytes) << slip.form;
        PrintLayout layout;
        ReadLayoutSections(layout, *bytes, 1, 0, 0);
        std::set<std::uint16_t> shown;
        for (const LayoutCell& c : layout.cells) {
            if (c.address.form != slip.form) continue;
            shown.insert(c.address.cell);
            EXPECT_EQ((c.flags & layout_cell_flag::kCalculated) != 0, slip.calculated.contains(c.address.cell))
                << "form " << slip.form << " cell " << c.address.cell;
        }
        for (std::uint16_t cell : slip.calculated)
            EXPECT_TRUE(shown.contains(cell)) << "form " << slip.form << " cell " << cell;
    }
}

TEST(FormLayouts, GeneratedLayoutsDrawEachKindOfCellAsSuch)
{
    CatalogueForm form;
    form.number = 237;
    form.code = "towidt";
    form.types = {CellType::kNone, CellType::kText, CellType::kText,   CellType::kAmount,
                  CellType::kLong, CellType::kLong, CellType::kAmount, CellType::kAmount};
    form.labels = {"",
                   "Marital status box",
                   "More than one source of net income",
                   "Total income",
                   "Birth date",
                   "",
                   "Gross income of a column",
                   "Gross income of a column"};
    const std::string text = GenerateLayoutText(form);
    auto compiled = CompileLayoutSource(text, "generated");
    ASSERT_TRUE(compiled) << compiled.error().detail << "\n" << text;
    PrintLayout layout;
    ReadLayoutSections(layout, *compiled, 1, 1, 0);
    ASSERT_EQ(layout.cells.size(), 7u);
    const auto format = [&](std::size_t i) { return layout.cells[i].format; };
    EXPECT_EQ(format(0), 3);                          // check box
    EXPECT_EQ(format(1), 2);                          // yes/no
    EXPECT_EQ(format(2), 5);                          // dollar
    EXPECT_EQ(format(3), 23);                         // a date
    EXPECT_EQ(format(4), 10);                         // integer
    EXPECT_EQ(layout.cells[2].x, layout.cells[5].x);  // amounts share the money column
    EXPECT_GT(layout.cells[2].x, layout.cells[4].x);
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < layout.texts.size(); ++i) strings.emplace_back(layout.TextString(i));
    EXPECT_EQ(strings,
              (std::vector<std::string>{"Form TOWIDT", "1  Marital status box", "2  More than one source of net income",
                                        "3  Total income", "4  Birth date", "Line 5", "Gross income of a column",
                                        "Line 6", "Line 7"}));
}

// A layout made from the line table shows a numbered line's number in both
// margins beside its label; an unnumbered line shows its label alone.
TEST(FormLayouts, GeneratedLinesShowTheirNumberInBothMargins)
{
    CatalogueForm form;
    form.number = 385;
    form.code = "towtsl";
    form.types = {CellType::kNone, CellType::kNone, CellType::kNone, CellType::kAmount, CellType::kAmount};
    form.labels = {"", "", "", "", ""};
    const GeneratedLine lines[] = {{4, "18", "Taxable pension paid",
                                    "Pension imposable pay\xC3\xA9"
                                    "e",
                                    false},
                                   {3, "", "Other box of the slip (1)", "Autre case du feuillet (1)", false}};
    auto compiled = CompileLayoutSource(GenerateLayoutText(form, lines), "generated");
    ASSERT_TRUE(compiled) << compiled.error().detail;
    PrintLayout layout;
    ReadLayoutSections(layout, *compiled, 1, 0, 0);
    EXPECT_EQ(TextsBesideCell(layout, 385, 4), "18|18|Taxable pension paid|");
    EXPECT_EQ(TextsBesideCell(layout, 385, 3), "Other box of the slip (1)|");
}

TEST(FormLayouts, CompilerRefusesBadSourcesNamingFileAndLine)
{
    const struct {
        const char* source;
        const char* problem;
    } cases[] = {
        {"HEAD WIDTH 80\nTEXT #1,D,a-,z0,c0,{1,1,1,1},Q,f0,\"a\",\"b\"\n",
         "towidt.lay: Bad caracter for alignement: Q at line 2"},
        {"ENTF #1,D,a-,z0,c0,{1,1,2,1},L2,towidt[5], dollar, yes_no\n",
         "towidt.lay: More than one field format specified for a field -- last one taken at line 1"},
        {"BAND , 1, 2, \"(towidt26 = 1 && towidt27 = 1 && towidt28 = 1 && towidt29 = 1)\"\n",
         "towidt.lay: the condition \"(towidt26 = 1 && towidt27 = 1 && towidt28 = 1 && towidt29 = 1)\" is longer than "
         "49 "
         "characters"},
        {"LINE #1,D,a<Lm[4]>,z0,c0,{1,1,2,1},0,SOLID\n",
         "towidt.lay: the interlink of object #1 names object #4, which the layout does not have"},
    };
    for (const auto& c : cases) {
        auto compiled = CompileLayoutSource(c.source, "towidt.lay");
        ASSERT_FALSE(compiled) << c.source;
        EXPECT_NE(compiled.error().detail.find(c.problem), std::string::npos) << compiled.error().detail;
    }
}

using LayoutFilesTest = test_support::ScratchDirectory;

TEST_F(LayoutFilesTest, CompilingAFileWritesAllOrNothing)
{
    WriteFile("towidt.lay", "TEXT #1,D,a-,z0,c0,{1,1,9,1},L,f0,\"a\",\"b\"\n");
    ASSERT_TRUE(CompileLayoutFile(Path("towidt.lay"), Path("out.ff")).ok());
    const std::string good = ReadFile("out.ff");
    EXPECT_EQ(good.substr(0, 2), "FF");

    WriteFile("towidt.lay", "TEXT #1,D,a-,z0,c0,{1,1,9,1},L,f0,\"a\",\"b\"\nLINE #2,D,a-,z0,c0,{1,1,9,1},1,WAVY\n");
    const Expected<void> refused = CompileLayoutFile(Path("towidt.lay"), Path("out.ff"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().detail.find(Path("towidt.lay") + ": Bad token for pen style : WAVY at line 2"),
              std::string::npos)
        << refused.error().detail;
    EXPECT_EQ(ReadFile("out.ff"), good);  // the earlier output is kept whole
    EXPECT_FALSE(CompileLayoutFile(Path("missing.lay"), Path("other.ff")).ok());
    EXPECT_FALSE(std::filesystem::exists(Path("other.ff")));
}

TEST(FormLayouts, PageFormsCutAtPageEnds)
{
    const std::string source =
        "TEXT #1,G,a-,z0,c0,{0,10,100,20},L,f0,\"un\",\"one\"\n"
        "PGEN #2,G,a-,z0,c0,{0,300,480,300}\n"
        "TEXT #3,G,a-,z0,c0,{0,310,100,320},L,f0,\"deux\",\"two\"\n"
        "TEXT #4,D,a-,z0,c0,{0,32,10,32},L,f0,\"texte\",\"text\"\n";
    const std::vector<std::string> want[] = {{"one"}, {"two"}, {}};
    for (int page = 1; page <= 3; ++page) {
        auto compiled = CompileLayoutPage(source, "paged", page);
        ASSERT_TRUE(compiled) << compiled.error().detail;
        PrintLayout layout;
        ReadLayoutSections(layout, *compiled, 1, 1, 0);
        std::vector<std::string> strings;
        for (std::size_t i = 0; i < layout.texts.size(); ++i) strings.emplace_back(layout.TextString(i));
        EXPECT_EQ(strings, want[page - 1]) << page;
        if (page == 2) {
            EXPECT_EQ(layout.texts[0].y, 20);
        }
    }
}

// The numbered lines of the return's four pages and of Schedule 1, each bound
// to the cell that holds the line's amount: the field after the number. A
// line of several parts shows its first part, the others on rows of their
// own under it.
struct NumberedLine {
    int number;
    std::string_view code;
    std::uint16_t cell;
};

// The return worksheet's cells by what the calculation puts in them:
// total income sums 1, 2, 4-6, 8-17, 20-23 and 53 (53 = 283 + 269 + 268, the
// three payments, 283 the net supplements of the old-age slips); beside
// them the commissions of the T4 slips (137, part of line 101) and the
// gross amounts of the rental and the four self-employment summaries (143,
// 144, 146, 147, 148, 150); the deductions total 40 = 274 + 275 + 28..30 + 326 + 32..37 + 365 + 39 + 31;
// 38 = 104 - 106, 107 = 38 - 108 (108 the benefits repayment, equal to 129
// on the summary); 54 = 41 + 42 + 43 + 45..52 + 429 + 27 + 112 + 330, 110 =
// 54, 111 = 109 - 110; the credit amounts 78 = 55..57 + 66..77 + 3, 113 =
// 17 % of 78, 209 = donations claimed (207 + 208), 248 = the donations
// credit, 116 = 248 + 113; 122 = the tax after credits of Schedule 1, 123 =
// 84 + 85 + 86 (political credit on 213, investment credit, 20 % of the
// labour-sponsored shares up to 1,000), 125 = the surtax, 126 = 124 + 125;
// 132 = 126 + 128 + 129 + 88; 229 = tax deducted, 230 = 45 % of the Quebec
// transfer base, 99 = 229 - 230; 103 = 92..95 + 97..102 + 214, 133 = 103,
// 134 = 132 - 133. Lines 144 and 145 are 268 and 269, the worksheet of
// compensation and assistance payments; the parts of a line: 212 = 29 (the
// T4 slips' union dues) + 30 (other dues typed); 219 = 33 (this year's
// moving expenses claimed) + 365 (those brought forward); 249 = 42 + 43;
// 252 = 48 (non-capital losses) + 47 (farming and fishing) + 46 (restricted
// farm losses); 476, the instalments paid, is 101, typed. 484 and 485 are
// the refund (333) and the balance owing (334) split from the balance (134,
// line 435 minus line 482, which has no number of its own).
const NumberedLine kReturnLines[] = {
    {144, "towjac", 268}, {145, "towjac", 269}, {212, "towjac", 29},  {219, "towjac", 33},  {249, "towjac", 42},
    {252, "towjac", 48},  {476, "towjac", 101}, {101, "towjac", 1},   {102, "towjac", 137}, {104, "towjac", 2},
    {113, "towjac", 4},   {114, "towjac", 5},   {115, "towjac", 6},   {119, "towjac", 8},   {120, "towjac", 9},
    {121, "towjac", 10},  {122, "towjac", 11},  {126, "towjac", 12},  {127, "towjac", 13},  {128, "towjac", 14},
    {129, "towjac", 15},  {130, "towjac", 16},  {135, "towjac", 17},  {137, "towjac", 20},  {139, "towjac", 21},
    {141, "towjac", 22},  {143, "towjac", 23},  {146, "towjac", 283}, {160, "towjac", 143}, {162, "towjac", 144},
    {164, "towjac", 146}, {166, "towjac", 147}, {168, "towjac", 148}, {170, "towjac", 150}, {147, "towjac", 53},
    {150, "towjac", 104}, {206, "towjac", 215}, {207, "towjac", 274}, {208, "towjac", 275}, {209, "towjac", 28},
    {214, "towjac", 31},  {215, "towjac", 326}, {217, "towjac", 32},  {220, "towjac", 34},  {221, "towjac", 35},
    {224, "towjac", 36},  {229, "towjac", 37},  {232, "towjac", 39},  {234, "towjac", 38},  {235, "towjac", 108},
    {236, "towjac", 107}, {248, "towjac", 41},  {250, "towjac", 429}, {251, "towjac", 45},  {253, "towjac", 80},
    {254, "towjac", 51},  {255, "towjac", 52},  {256, "towjac", 330}, {260, "towjac", 111}, {300, "towjac", 55},
    {301, "towjac", 56},  {303, "towjac", 57},  {305, "towjac", 66},  {306, "towjac", 3},   {308, "towjac", 67},
    {310, "towjac", 68},  {312, "towjac", 69},  {314, "towjac", 70},  {316, "towjac", 71},  {318, "towjac", 72},
    {320, "towjac", 73},  {322, "towjac", 74},  {324, "towjac", 75},  {326, "towjac", 76},  {330, "towjac", 77},
    {340, "towjac", 209}, {350, "towjac", 116}, {400, "towjac", 122}, {409, "towjac", 213}, {410, "towjac", 84},
    {412, "towjac", 85},  {414, "towjac", 86},  {419, "towjac", 125}, {420, "towjac", 126}, {421, "towjac", 128},
    {422, "towjac", 129}, {428, "towjac", 88},  {435, "towjac", 132}, {437, "towjac", 229}, {438, "towjac", 230},
    {440, "towjac", 100}, {448, "towjac", 92},  {450, "towjac", 93},  {454, "towjac", 94},  {456, "towjac", 95},
    {457, "towjac", 214}, {479, "towjac", 97},  {482, "towjac", 133}, {484, "towjac", 333}, {485, "towjac", 334},
};

// Schedule 1: 17 = the return's taxable income, 1 = tax on it by the
// brackets, 25 = the return's 116, 26 = 2/15 of the dividends (the dividend
// credit), 10 = 7 - 9 - 39 the tax after credits (the return's line 400),
// 15 = the surtax less its credits (the return's 419), the net federal tax
// the return's 126, 27 the minimum tax carried over from earlier years.
const NumberedLine kScheduleOneLines[] = {
    {260, "towone", 17}, {350, "towone", 25},  {400, "towone", 10}, {504, "towone", 27},
    {419, "towone", 15}, {420, "towjac", 126}, {502, "towone", 26},
};

TEST(FormLayouts, TheReturnAndScheduleOneBindEachNumberedLineToItsCell)
{
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    struct Case {
        std::string_view code;
        std::span<const NumberedLine> lines;
    };
    const Catalogue catalogue = ReadCatalogue();
    const auto number = [&](std::string_view code) {
        for (const CatalogueForm& form : catalogue.forms)
            if (form.code == code) return form.number;
        return std::uint16_t{0};
    };
    for (const Case c : {Case{"towjac", kReturnLines}, Case{"towone", kScheduleOneLines}}) {
        for (bool french : {false, true}) {
            table.SetFrench(french);
            const auto bytes = table.Read(resource_group::kLayouts, number(c.code));
            ASSERT_TRUE(bytes) << c.code;
            PrintLayout layout;
            ReadLayoutSections(layout, *bytes, french ? 0 : 1, 0, 0);
            // A field takes the line number that stands nearest on its left
            // in its row: the number at the right margin before the amount,
            // or the gross line's number before the gross amount. A text
            // stands on its baseline, a field a little above it: both round
            // to the row of ten units they share.
            const auto rowOf = [](int y) { return (y + 5) / 10; };
            std::map<int, std::map<int, int>> numbersOfRow;  // row -> x -> number
            for (std::size_t i = 0; i < layout.texts.size(); ++i) {
                const std::string text = layout.TextString(i);
                if (text.size() == 3 && std::all_of(text.begin(), text.end(), ::isdigit))
                    numbersOfRow[rowOf(layout.texts[i].y)][layout.texts[i].x] = std::stoi(text);
            }
            std::map<int, std::set<std::pair<std::uint16_t, std::uint16_t>>> bound;  // number -> cells
            for (const LayoutCell& cell : layout.cells) {
                const auto row = numbersOfRow.find(rowOf(cell.y));
                if (row == numbersOfRow.end()) continue;
                const auto right = row->second.lower_bound(cell.x);
                if (right == row->second.begin()) continue;
                bound[std::prev(right)->second].insert({cell.address.form, cell.address.cell});
            }
            const std::string where = std::string(c.code) + (french ? " French" : " English");
            std::set<int> listed;
            for (const NumberedLine& line : c.lines) {
                listed.insert(line.number);
                const std::set<std::pair<std::uint16_t, std::uint16_t>> want = {{number(line.code), line.cell}};
                EXPECT_EQ(bound[line.number], want) << where << " line " << line.number;
            }
            for (const auto& [n, cells] : bound)
                EXPECT_TRUE(listed.contains(n)) << where << ": line " << n << " is bound but not in the table";
        }
    }
}

}  // namespace
}  // namespace quillon
