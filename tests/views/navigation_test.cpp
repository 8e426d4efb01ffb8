// Expand and the forms-manager entries: every rule of the rule base over a
// return whose cells each case sets, the statement, summary and worksheet
// links that Expand finds or creates, the entries opened directly or via a
// statement line, and the copy-number conversions.
#include "views/expand_rules.h"
#include "views/navigation_tables.h"

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testing::ReturnFixture;

// Wide enough for the highest cell number the tests write, 524 on form 364, where Apply stores the
// province. Raise it before a setting names a cell beyond it.
constexpr std::uint16_t kCells = 600;

// Single-copy forms whose cells the rules read, and the multi-copy forms
// that Expand links.
ReturnFixture MakeReturn()
{
    // Each entry gives a form number, 0 for a single-copy or 1 for a multi-copy form, and its
    // number of cells. A form named in a setting has to stand here, or Apply has no cell to write.
    // A form that a rule merely points to, such as 215 or 374, can be absent, because the rule
    // test compares locations and opens no form. The forms given 10 cells are landed on or linked,
    // and no setting writes to them.
    return ReturnFixture({
        {2, 0, kCells},   {19, 0, kCells},  {190, 0, kCells}, {193, 0, kCells}, {198, 0, kCells}, {200, 0, kCells},
        {218, 0, kCells}, {229, 0, kCells}, {230, 0, kCells}, {231, 0, kCells}, {234, 0, kCells}, {237, 0, kCells},
        {241, 0, kCells}, {242, 0, kCells}, {244, 0, kCells}, {246, 0, kCells}, {248, 0, kCells}, {251, 0, kCells},
        {254, 0, kCells}, {262, 0, kCells}, {268, 0, kCells}, {348, 0, kCells}, {353, 0, kCells}, {354, 0, kCells},
        {357, 0, kCells}, {361, 0, kCells}, {364, 0, kCells}, {366, 0, kCells}, {372, 0, kCells}, {380, 0, kCells},
        {3, 1, 10},       {23, 1, kCells},  {24, 1, kCells},  {26, 1, kCells},  {28, 1, kCells},  {29, 1, kCells},
        {40, 1, 10},      {44, 1, kCells},  {70, 1, kCells},  {79, 1, kCells},  {92, 1, 10},      {124, 1, 10},
        {134, 1, 10},     {138, 1, 10},     {139, 1, 10},     {141, 1, 10},     {221, 1, 10},     {250, 1, 10},
        {391, 1, kCells}, {393, 1, kCells}, {395, 1, kCells}, {396, 1, kCells}, {397, 1, kCells}, {399, 1, kCells},
        {400, 1, kCells}, {401, 1, kCells}, {405, 1, kCells}, {406, 1, kCells}, {409, 1, kCells}, {410, 1, kCells},
    });
}

// Settings: "pN" sets the province; "F.C=V" stores a number as the amount
// or anything else as the text of cell C of form F; "oF.C" overrides it.
// The cells set are added to `touched`.
void Apply(FormSet& set, const std::string& settings, std::vector<FormCell*>* touched = nullptr)
{
    // Tokens are split at blanks, so a value cannot contain one, and an empty settings string
    // changes nothing.
    std::istringstream in(settings);
    std::string token;
    while (in >> token) {
        if (token[0] == 'p') {
            // The number after the "p" goes into longValue, not amount: "p13" stores 13. The cell
            // joins `touched` like the others, so that a row without a "p" does not inherit the
            // province of the row before it.
            CellOf(364, 524, set)->longValue = std::atoi(token.c_str() + 1);
            if (touched) touched->push_back(CellOf(364, 524, set));
            continue;
        }
        // The "o" is cut off before parsing, so "o242.149" is read as form 242, cell 149, by the
        // same code as a token that carries a value.
        const bool override = token[0] == 'o';
        const std::string body = override ? token.substr(1) : token;
        const auto dot = body.find('.');
        const auto eq = body.find('=');
        const auto form = static_cast<std::uint16_t>(std::stoi(body.substr(0, dot)));
        // An override token has no "=", so `eq` is npos and the length computed here is huge.
        // substr stops at the end of the string, which leaves "149" of "242.149".
        const auto cell = static_cast<std::uint16_t>(std::stoi(body.substr(dot + 1, eq - dot - 1)));
        FormCell* c = CellOf(form, cell, set);
        // A fatal assertion leaves Apply but not the test that called it: the caller goes on with
        // the settings stored so far.
        ASSERT_NE(c, nullptr) << token;
        // Recorded after the null check, so the caller's reset loop can write through each pointer
        // without testing it.
        if (touched) touched->push_back(c);
        if (override) {
            // Sets the flag beside any others the cell has and leaves its value alone, so a rule
            // that reacts does so to the override itself.
            c->flags |= kCellOverridden;
            continue;
        }
        const std::string value = body.substr(eq + 1);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The value counts as a number when strtod consumes all of it: "-5" becomes the amount -5,
        // while "Y" stops at its first character and is stored as text. The test for an empty
        // value is needed because strtod would also end at the terminator there, and "F.C=" would
        // store 0 instead of empty text. A text such as "nan" or "inf" would be taken as a number.
        if (end && *end == '\0' && !value.empty())
            c->amount = number;
        else
            c->text = StringObject(value);
    }
}

struct RuleCase {
    std::uint16_t form, line;
    const char* settings;
    std::uint16_t toForm, toLine;
    int result;
};

// Every row of every rule; a case whose target equals its own (form, line)
// checks a "stays" (result 1) or a "no change" (result 0).
constexpr RuleCase kRuleCases[] = {
    // Federal tax
    {242, 13, "237.82=Y 242.13=-5", 215, 6, 1},
    {242, 13, "237.82=Y 242.13=5", 374, 227, 1},
    {242, 22, "242.151=y", 345, 4, 1},
    {242, 22, "", 234, 17, 1},
    {242, 68, "p6", 223, 12, 1},
    {242, 68, "p5", 224, 28, 1},
    {242, 85, "241.54=1", 241, 54, 1},
    {242, 85, "", 242, 85, 1},
    {242, 92, "", 242, 92, 1},
    {242, 92, "242.92=3", 264, 3, 1},
    {242, 94, "241.54=1", 241, 72, 1},
    {242, 94, "241.54=-1", 242, 94, 1},
    {242, 97, "p1", 202, 40, 1},
    {242, 97, "p2", 203, 11, 1},
    {242, 97, "p3", 242, 40, 1},
    {242, 97, "p4", 205, 31, 1},
    {242, 97, "p5", 206, 17, 1},
    {242, 97, "p7", 207, 8, 1},
    {242, 97, "p8", 208, 14, 1},
    {242, 97, "p9", 209, 8, 1},
    {242, 97, "p10", 210, 11, 1},
    {242, 97, "p11", 211, 8, 1},
    {242, 97, "p12", 212, 7, 1},
    {242, 97, "p6", 242, 97, 1},
    {242, 97, "p13", 242, 97, 1},
    {242, 98, "p2", 187, 10, 1},
    {242, 98, "p3", 242, 98, 1},
    {242, 112, "237.82=Y", 215, 10, 1},
    {242, 112, "", 242, 112, 1},
    {242, 122, "254.153=N", 259, 10, 1},  // C1 holds: 107 >= 108 when both are 0
    {242, 122, "251.108=1 254.153=N", 242, 122, 1},
    {242, 125, "230.43=Y", 254, 111, 1},
    {242, 125, "251.108=1 237.82=N", 259, 15, 1},
    {242, 1, "", 242, 1, 0},
    // Federal tax line 88
    {242, 88, "254.153=N p1 230.43=Y", 230, 78, 1},
    {242, 88, "254.153=N p8", 366, 22, 1},
    {242, 88, "254.153=N p1", 191, 5, 1},
    {242, 88, "254.153=N p9", 259, 52, 1},
    {242, 88, "254.153=N p5 229.9=1 229.88=2", 229, 88, 1},
    {242, 88, "254.153=N p5 229.9=1", 242, 88, 0},
    {242, 88, "254.153=N p2", 259, 48, 1},
    {242, 88, "254.153=N p3 354.33=Y", 354, 28, 1},
    {242, 88, "254.153=N p4 248.8=Y", 248, 6, 1},
    {242, 88, "254.153=N p4", 259, 48, 1},
    {242, 88, "254.153=N p6", 242, 88, 1},
    {242, 88, "254.153=N p11", 259, 50, 1},
    {242, 88, "254.153=N p11 190.7=Y", 190, 6, 1},
    {242, 88, "p1 251.108=1 229.9=1", 253, 74, 1},
    {242, 88, "p1 251.108=1", 252, 76, 1},
    {242, 88, "p7 230.43=Y", 253, 74, 1},
    {242, 88, "p7", 254, 152, 1},
    {242, 88, "p2 229.9=1", 259, 52, 1},
    // Credits, minimum tax and provincial tax
    {185, 9, "", 203, 4, 1},
    {185, 9, "254.153=Y", 254, 140, 1},
    {185, 9, "254.153=Y 251.108=1", 252, 111, 1},
    {190, 3, "", 191, 1, 1},
    {190, 3, "254.153=Y 229.9=1", 253, 118, 1},
    {190, 3, "254.153=Y 237.36=2 251.108=1", 254, 144, 1},
    {190, 3, "254.153=Y", 254, 144, 1},
    {190, 3, "254.153=Y 251.108=1", 252, 115, 1},
    {190, 18, "237.46=X", 237, 17, 1},
    {187, 26, "237.1=X 237.56=X", 237, 55, 1},
    {187, 26, "237.1=x", 187, 26, 0},
    {202, 35, "p2", 202, 35, 0},
    {202, 35, "p1 190.7=Y", 190, 6, 1},
    {202, 35, "p1", 259, 48, 1},
    {202, 35, "p1 254.153=Y", 254, 147, 1},
    {202, 35, "p1 254.153=Y 251.108=1", 252, 118, 1},
    {203, 23, "p1", 203, 23, 0},
    {203, 23, "p2", 242, 111, 1},
    {203, 23, "p2 254.153=Y 237.36=1 251.108=1", 254, 68, 1},
    {203, 23, "p2 254.153=Y", 254, 68, 1},
    {203, 23, "p2 254.153=Y 251.108=1", 252, 68, 1},
    {204, 2, "", 242, 107, 1},
    {204, 2, "254.153=Y 237.36=1 251.108=1", 254, 39, 1},
    {204, 2, "254.153=Y", 254, 39, 1},
    {204, 2, "254.153=Y 251.108=1", 252, 39, 1},
    {229, 116, "237.1=X 237.46=X", 237, 17, 1},
    {251, 81, "", 372, 21, 1},
    {251, 81, "372.27=1", 372, 27, 1},
    {251, 101, "", 361, 89, 1},
    {251, 101, "361.95=1", 361, 95, 1},
    {251, 140, "", 246, 5, 1},
    {251, 140, "246.1=1", 246, 1, 1},
    {252, 87, "p9", 361, 47, 1},
    {252, 87, "p8", 252, 87, 1},
    {252, 92, "p8", 361, 47, 1},
    {252, 97, "p5", 361, 47, 1},
    {252, 103, "p4", 361, 47, 1},
    {252, 116, "p1", 361, 47, 1},
    {252, 127, "p7", 361, 47, 1},
    {252, 127, "p1", 252, 127, 1},
    {252, 117, "190.7=Y", 190, 4, 1},
    {252, 117, "", 252, 117, 1},
    {252, 122, "p3", 252, 122, 1},
    {252, 122, "p7", 361, 47, 1},
    {253, 56, "p5", 361, 47, 1},
    {253, 56, "p9", 253, 56, 1},
    {253, 70, "p9", 361, 47, 1},
    {253, 70, "p5", 253, 56, 1},
    {253, 124, "190.7=Y", 190, 4, 1},
    {253, 124, "", 253, 124, 1},
    {254, 84, "p13", 254, 84, 1},
    {254, 84, "p1", 242, 116, 1},
    {254, 116, "p9", 361, 47, 1},
    {254, 121, "p8", 361, 47, 1},
    {254, 145, "p1", 361, 47, 1},
    {254, 157, "p7", 361, 47, 1},
    {254, 157, "p8", 254, 157, 1},
    {254, 126, "p5", 361, 47, 1},
    {254, 126, "p4", 254, 121, 1},
    {254, 146, "190.7=Y", 190, 4, 1},
    {254, 146, "", 254, 146, 1},
    {254, 151, "p6", 254, 151, 1},
    {254, 151, "p10", 254, 151, 1},
    {254, 151, "p9", 361, 47, 1},
    {259, 12, "251.108=2 251.103=2 254.153=Y", 259, 12, 1},
    {259, 12, "251.108=2 254.153=Y", 361, 59, 1},
    {259, 12, "251.103=2 254.153=Y", 361, 59, 1},
    {259, 12, "251.108=2 251.103=2", 361, 59, 1},
    {259, 48, "p1", 191, 5, 1},
    {259, 48, "p2", 203, 10, 1},
    {259, 48, "p3", 204, 11, 1},
    {259, 48, "p4", 365, 38, 1},
    {259, 48, "p5", 260, 7, 1},
    {259, 48, "p8", 366, 22, 1},
    {259, 48, "p9", 259, 40, 1},
    {259, 49, "p12", 361, 47, 1},
    {259, 49, "p6 230.43=Y", 230, 46, 1},
    {259, 49, "p6", 259, 49, 1},
    {259, 50, "p6", 229, 44, 1},
    {259, 50, "p5", 259, 50, 1},
    {260, 22, "p4", 260, 22, 0},
    {260, 22, "p5", 259, 40, 1},
    {260, 22, "p5 254.153=Y 251.108=1", 252, 65, 1},
    {260, 22, "p5 254.153=Y", 254, 65, 1},
    {365, 48, "254.153=Y", 254, 38, 1},
    {365, 48, "", 242, 107, 1},
    {366, 15, "p7", 366, 15, 0},
    {366, 15, "p8 366.8=Y", 208, 15, 1},
    {366, 16, "p8 366.8=Y", 208, 16, 1},
    {366, 16, "p8", 366, 16, 1},
    // Other forms
    {2, 76, "p6", 242, 67, 1},
    {2, 76, "p5", 2, 76, 1},
    {2, 82, "2.173=n", 378, 11, 1},
    {2, 82, "", 2, 82, 1},
    {2, 111, "237.31=6", 223, 2, 1},
    {2, 111, "", 224, 33, 1},
    {2, 124, "", 242, 67, 1},
    {2, 124, "2.76=1", 2, 124, 0},
    {2, 154, "237.31=6", 223, 1, 1},
    {2, 154, "", 224, 20, 1},
    {2, 162, "", 2, 162, 1},
    {2, 162, "242.134=-1", 242, 134, 1},
    {2, 5, "", 2, 121, 1},
    {19, 15, "19.9=X", 19, 8, 1},
    {19, 15, "19.80=X", 90, 6, 1},
    {19, 15, "19.9=x", 19, 15, 1},
    {194, 67, "242.50=4 242.112=1", 242, 50, 1},
    {194, 67, "", 242, 27, 1},
    {194, 100, "", 218, 2, 1},
    {194, 100, "218.1=1", 218, 1, 1},
    {195, 31, "", 263, 28, 1},
    {195, 31, "262.25=1", 262, 25, 1},
    {215, 3, "246.8=1", 246, 8, 1},
    {215, 3, "246.13=1", 246, 13, 1},
    {215, 3, "", 215, 3, 0},
    {238, 13, "p6", 242, 99, 1},
    {238, 13, "p1", 242, 229, 1},
    {345, 1, "o242.149", 242, 149, 1},
    {345, 1, "", 234, 17, 1},
    {349, 6, "", 380, 29, 1},
    {349, 6, "380.8=1", 380, 8, 1},
    {354, 44, "", 354, 44, 0},
    {357, 4, "357.2=x", 237, 11, 1},
    {357, 5, "357.2=X", 237, 12, 1},
    {357, 6, "357.2=X", 237, 13, 1},
    {357, 7, "357.2=X", 237, 14, 1},
    {357, 7, "", 357, 7, 1},
    {372, 15, "237.1=a 237.46=b", 237, 15, 1},
    {372, 15, "237.46=b 237.56=c", 237, 55, 1},
    {372, 15, "", 372, 15, 0},
    {372, 42, "", 242, 1, 1},
    {372, 42, "242.1=-1", 242, 2, 1},
    {372, 43, "", 242, 10, 1},
    {372, 43, "242.10=-1", 242, 9, 1},
    {372, 52, "242.4=-1", 242, 5, 1},
    {372, 52, "242.4=-1 242.5=-1 242.6=-1 242.8=-1 242.117=-1 242.118=-1 242.15=-1 242.16=-1", 372, 52, 0},
    {372, 55, "242.275=-1 242.28=-2", 242, 31, 1},
    {372, 81, "", 242, 27, 1},
    {372, 81, "242.27=-1 242.49=-1 242.50=-1 242.112=-1", 372, 81, 0},
};

// All rows run over one return, so each row must leave the cells as it found them. The checks are
// non-fatal, so a failing row still reaches the reset and does not spoil those after it.
TEST(ExpandRules, EveryRuleRowRewritesOnlyFormAndLine)
{
    ReturnFixture r = MakeReturn();
    for (const RuleCase& c : kRuleCases) {
        std::vector<FormCell*> touched;
        Apply(r.taxpayer(), c.settings, &touched);
        // Copy 3 is an arbitrary number other than 0, so a rule that cleared or replaced the copy
        // would show up in the check below.
        Location at{c.form, 3, c.line, 0};
        const int result = ResolveExpandTarget(r.position(), at);
        // The settings are part of the label because many rows share a form and line and differ in
        // nothing else.
        const std::string label = std::to_string(c.form) + " line " + std::to_string(c.line) + " [" + c.settings + "]";
        EXPECT_EQ(result, c.result) << label;
        EXPECT_EQ(at.form, c.toForm) << label;
        EXPECT_EQ(at.cell, c.toLine) << label;
        EXPECT_EQ(at.copy, 3) << label;
        EXPECT_EQ(at.side, 0) << label;
        for (FormCell* cell : touched) {
            cell->amount = 0.0;
            cell->longValue = 0;
            cell->flags = 0;
            cell->text = StringObject();
        }
    }
}

// The province is set on the spouse's forms alone, and the expected form 223 is the one the "p6"
// row of the table gives for the taxpayer.
TEST(ExpandRules, SpouseRulesReadTheSpouseSide)
{
    ReturnFixture r = MakeReturn();
    Apply(r.spouse(), "p6");
    // The side is given twice, in the position here and in the location below; the two have to
    // agree.
    SetPositionSide(1, r.position());
    Location at{242, 0, 68, 1};
    EXPECT_EQ(ResolveExpandTarget(r.position(), at), 1);
    EXPECT_EQ(at.form, 223);
}

TEST(ExpandRules, TaxLine121GoesOnToTheLinkTablesInEveryCase)
{
    // Nothing on the federal lines: the location stays on line 121 and is
    // handed on, which has no link rule for it.
    ReturnFixture r = MakeReturn();
    Location at{2, 0, 121, 0};
    EXPECT_EQ(ResolveExpandTarget(r.position(), at), 0);
    EXPECT_EQ(at.form, 2);
    EXPECT_EQ(at.cell, 121);
    // Forms without rules are handed on too.
    Location other{500, 0, 1, 0};
    // Form 500 is not in the fixture either, so the call has to cope with a form number the return
    // does not hold.
    EXPECT_EQ(ResolveExpandTarget(r.position(), other), 0);
}

// Finds the copy a location names, on the side the location gives; a side other than 1 means the
// taxpayer. The tests read parentForm straight from the result, so the location must name a copy
// that exists.
FormCopy* CopyOf(ReturnFixture& r, const Location& at)
{
    return FindFormCopy(at.form, at.copy, at.side == 1 ? r.spouse() : r.taxpayer());
}

TEST(Navigation, ProfessionalWorksheetIsCreatedWithBothNumbersAndFoundAgain)
{
    // Entry 705: line 54 of the professional twin copy numbered 691, reached
    // through its summary line; the worksheet is made under both statements.
    ReturnFixture r = MakeReturn();
    FormSet& tp = r.taxpayer();
    Location entry;
    EXPECT_EQ(FormOpenLocation(entry, r.position(), 0, 705), 1);
    ASSERT_EQ(entry.form, 221);
    // parentForm holds the copy's own number, here 705, while the location carries the base form
    // 221.
    EXPECT_EQ(CopyOf(r, entry)->parentForm, 705);
    const FormLink* statement = FirstLineChild(tp, CellAddress{268, 0, 84}, Location{401, 0, 0, -1});
    ASSERT_NE(statement, nullptr);
    // The same copy number serves for forms 401 and 44 below, as the two statements of a pair
    // share it.
    const std::uint16_t copy = statement->key.copy;
    EXPECT_EQ(FindFormCopy(401, copy, tp)->parentForm, 691);
    // The worksheet under form 44 is a separate copy of form 221, with its own number 637 instead
    // of 705.
    const FormLink* twin = FirstLineChild(tp, CellAddress{44, copy, 54}, Location{221, 0, 0, -1});
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(FindFormCopy(221, twin->key.copy, tp)->parentForm, 637);

    // Expanding that line again finds the same copy and makes nothing.
    Location again{401, copy, 54, 0};
    EXPECT_EQ(ResolveExpandTarget(r.position(), again), 1);
    EXPECT_EQ(again, entry);
    // ExpandTarget also takes a copy's own number in place of the form: 691 stands for form 401
    // and must lead to the same worksheet.
    Location viaNumber{691, copy, 54, 0};
    EXPECT_EQ(ExpandTarget(r.position(), viaNumber), 1);
    EXPECT_EQ(viaNumber, entry);
    // Two copies in all, 705 and 637, after one opening and two expansions; a third would mean
    // that a repeat had made a new one.
    EXPECT_EQ(CountFormCopies(221, tp), 2);
}

// Expanding one line of the summary makes both statements of the pair, though the location lands
// on just one of them.
TEST(Navigation, SummaryLineAliasOpensTheStatementAndKeepsTheTwinLinked)
{
    ReturnFixture r = MakeReturn();
    Location at{193, 0, 6, 0};
    EXPECT_EQ(ResolveExpandTarget(r.position(), at), 1);
    ASSERT_EQ(at.form, 24);
    EXPECT_EQ(CopyOf(r, at)->parentForm, 24);
    const FormLink* twin = FirstLineChild(r.taxpayer(), CellAddress{193, 0, 74}, Location{391, 0, 0, -1});
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(FindFormCopy(391, twin->key.copy, r.taxpayer())->parentForm, 391);
    // The twin line leads to the twin statement, and nothing more is made.
    Location back{193, 0, 75, 0};
    EXPECT_EQ(ExpandTarget(r.position(), back), 1);
    EXPECT_EQ(back, twin->key);
    // The sum is one copy of form 24 and one of form 391.
    EXPECT_EQ(CountFormCopies(24, r.taxpayer()) + CountFormCopies(391, r.taxpayer()), 2);
}

TEST(Navigation, SecondPageNumberNormalisesToTheFamilyBase)
{
    ReturnFixture r = MakeReturn();
    // The statements are added by hand, each numbered after its own form, so that the location
    // below has a first copy to refer to.
    AddFormCopyWithParent(405, 405, r.taxpayer());
    AddFormCopyWithParent(409, 409, r.taxpayer());
    Location at{809, 1, 29, 0};  // a second-page number of the first partnership
    EXPECT_EQ(ExpandTarget(r.position(), at), 1);
    EXPECT_EQ(at.form, 221);
    EXPECT_EQ(CopyOf(r, at)->parentForm, 832);  // own number 802 at index 2, line 29
    // A number in no family, with no other rule: nothing.
    Location none{124, 0, 5, 0};
    // Form 124 is in the fixture, so the 0 comes from the lack of a rule or link and not from a
    // missing form.
    EXPECT_EQ(ExpandTarget(r.position(), none), 0);
}

// The steps share one return, and the counts cover all copies made so far. A new step that creates
// a form counted here changes what the later checks see.
TEST(Navigation, OtherFormRules)
{
    ReturnFixture r = MakeReturn();
    Location slip{2, 0, 230, 0};
    // The slip is a copy of form 3 that bears the number 1013, not 3, so the line decides which
    // number of the family is used.
    EXPECT_EQ(ExpandTarget(r.position(), slip), 1);
    EXPECT_EQ(slip.form, 3);
    EXPECT_EQ(CopyOf(r, slip)->parentForm, 1013);

    Location rent{348, 0, 27, 0};  // acts as line 4
    EXPECT_EQ(ExpandTarget(r.position(), rent), 1);
    EXPECT_EQ(CopyOf(r, rent)->parentForm, 570);

    // The class worksheet's additions and dispositions (lines 6, 32, 34)
    // open its asset list under line 32, made the first time and found
    // again after.
    Location losses{198, 0, 6, 0};
    EXPECT_EQ(ExpandTarget(r.position(), losses), 1);
    ASSERT_EQ(losses.form, 138);
    EXPECT_NE(FirstLineChild(r.taxpayer(), CellAddress{198, 0, 32}, Location{138, 0, 0, -1}), nullptr);
    Location again{198, 0, 34, 0};
    EXPECT_EQ(ExpandTarget(r.position(), again), 1);
    EXPECT_EQ(again, losses);
    EXPECT_EQ(CountFormCopies(138, r.taxpayer()), 1);

    // The leasehold class's lines 27 and 28 make both lists of
    // improvements and open the line's own.
    Location loans{244, 0, 28, 0};
    EXPECT_EQ(ExpandTarget(r.position(), loans), 1);
    EXPECT_EQ(loans.form, 141);
    EXPECT_EQ(CountFormCopies(139, r.taxpayer()), 1);
    EXPECT_EQ(CountFormCopies(141, r.taxpayer()), 1);
    Location first{244, 0, 27, 0};
    EXPECT_EQ(ExpandTarget(r.position(), first), 1);
    EXPECT_EQ(first.form, 139);
    EXPECT_EQ(CountFormCopies(139, r.taxpayer()), 1) << "found again, not made twice";

    Location commission{200, 0, 36, 0};  // acts as line 35
    EXPECT_EQ(ExpandTarget(r.position(), commission), 1);
    EXPECT_EQ(commission.form, 393);
    // Landing on form 393 has also made its counterpart, form 23.
    EXPECT_EQ(CountFormCopies(23, r.taxpayer()), 1);
}

TEST(Navigation, FishingSummaryPropertyLinesMakeBothPropertySlips)
{
    ReturnFixture r = MakeReturn();
    Location at{234, 0, 110, 0};
    EXPECT_EQ(ExpandTarget(r.position(), at), 1);
    ASSERT_EQ(at.form, 40);
    // Both slips are copies of form 40, so the number 889 is what tells which of them was opened.
    EXPECT_EQ(CopyOf(r, at)->parentForm, 889);
    EXPECT_EQ(CountFormCopies(40, r.taxpayer()), 2);
    EXPECT_NE(FirstLineChild(r.taxpayer(), CellAddress{234, 0, 27}, Location{28, 0, 0, -1}), nullptr);
    EXPECT_NE(FirstLineChild(r.taxpayer(), CellAddress{234, 0, 79}, Location{395, 0, 0, -1}), nullptr);
}

// For example {705, 221, 705}: entry 705 opens a copy of form 221 whose own number is again 705.
// The entry {237, 237, 0} stays on form 237 with copy 0.
struct EntryCase {
    std::uint16_t entry;
    std::uint16_t form;       // where the location lands
    std::uint16_t ownNumber;  // the number of the copy it lands on; 0: no copy
};

// Direct entries land on the statement or slip copy of their summary line;
// via entries on the worksheet under the statement line; others on
// themselves.
constexpr EntryCase kEntryCases[] = {
    {3, 3, 3},         {23, 23, 23},    {24, 24, 24},    {26, 26, 26},    {28, 28, 28},    {29, 29, 29},
    {40, 40, 40},      {44, 44, 44},    {92, 92, 92},    {391, 391, 391}, {393, 393, 393}, {395, 395, 395},
    {397, 397, 397},   {399, 399, 399}, {401, 401, 401}, {405, 405, 405}, {406, 406, 406}, {409, 409, 409},
    {410, 410, 410},   {502, 24, 502},  {515, 26, 515},  {518, 28, 518},  {519, 29, 519},  {521, 40, 521},
    {525, 44, 525},    {575, 92, 575},  {617, 124, 617}, {640, 221, 640}, {647, 391, 647}, {669, 399, 669},
    {692, 401, 692},   {714, 395, 714}, {715, 397, 715}, {795, 399, 795}, {801, 405, 801}, {803, 405, 803},
    {804, 406, 804},   {806, 406, 806}, {807, 405, 807}, {843, 409, 843}, {853, 409, 853}, {856, 410, 856},
    {857, 409, 857},   {890, 40, 890},  {1015, 3, 1015}, {124, 124, 124}, {586, 124, 586}, {599, 124, 599},
    {626, 221, 626},   {657, 124, 657}, {681, 221, 681}, {705, 221, 705}, {720, 124, 720}, {735, 221, 735},
    {818, 124, 818},   {836, 221, 836}, {840, 134, 840}, {873, 124, 873}, {935, 134, 935}, {958, 124, 958},
    {1021, 124, 1021}, {237, 237, 0},   {999, 999, 0},
};

// The entries are opened for the spouse, which also tests that the copies are made on the side
// asked for and not on the taxpayer's.
TEST(Navigation, FormOpenLocationEntries)
{
    for (const EntryCase& c : kEntryCases) {
        // A fresh return for each entry, because opening one can create copies that a later entry
        // would then find ready-made.
        ReturnFixture r = MakeReturn();
        Location at;
        FormOpenLocation(at, r.position(), 1, c.entry);
        const std::string label = "entry " + std::to_string(c.entry);
        EXPECT_EQ(at.side, 1) << label;
        // The test does not set the side itself, so this shows that FormOpenLocation switches the
        // position to the spouse's forms.
        EXPECT_EQ(r.position().currentSet, &r.spouse()) << label;
        EXPECT_EQ(at.form, c.form) << label;
        const FormCopy* copy = FindFormCopy(at.form, at.copy, r.spouse());
        if (c.ownNumber == 0) {
            EXPECT_EQ(at.copy, 0) << label;
            // With no copy to look up, the two checks below do not apply.
            continue;
        }
        ASSERT_NE(copy, nullptr) << label;
        // The round trip: the number read back from the copy must be the one the entry asked for,
        // as with 502, which lands on form 24 and reads as 502.
        EXPECT_EQ(GetCopyFormNumber(r.position(), at), c.ownNumber) << label;
    }
}

// A base of 0 means that the number belongs to no form. Several rows sit on either side of a
// change: 433 is its own base and 434 has none, 499 has none and 500 belongs to 24, 1023 belongs
// to 124 and 1024 is its own. Number 809 gives 407 here, a form the fixture does not hold.
TEST(Navigation, BaseFormsOfCopyNumbers)
{
    const struct {
        std::uint16_t number, base;
    } cases[] = {{433, 433}, {434, 0},   {450, 0},   {499, 0}, {500, 24},   {503, 24},    {617, 124},
                 {619, 0},   {705, 221}, {809, 407}, {995, 0}, {1023, 124}, {1024, 1024}, {24, 24}};
    for (const auto& c : cases) EXPECT_EQ(BaseFormOfCopy(c.number), c.base) << c.number;
}

// Number 690 exists on the spouse's side alone. The taxpayer's copy of the same form 401 bears
// another number, so a search that matched the form and ignored the number would wrongly find it.
TEST(Navigation, ResolveCopyFormLocationLooksOnTheOtherSideWhenAsked)
{
    ReturnFixture r = MakeReturn();
    AddFormCopyWithParent(401, 401, r.taxpayer());
    const std::uint16_t spouseCopy = AddFormCopyWithParent(401, 690, r.spouse());
    Location at{690, 0, 7, 0};
    EXPECT_EQ(ResolveCopyFormLocation(r.position(), at, false), 0);
    // Even when nothing is found the location is rewritten: the number becomes the base form 401,
    // and the cell goes from 7 to 0.
    EXPECT_EQ(at, (Location{401, 0, 0, 0}));
    // Set anew, because the call above has overwritten the number and the cell.
    at = Location{690, 0, 7, 0};
    EXPECT_EQ(ResolveCopyFormLocation(r.position(), at, true), spouseCopy);
    // The copy was found on the spouse's side, but the location still says side 0. A caller has to
    // keep track of the side itself.
    EXPECT_EQ(at, (Location{401, spouseCopy, 0, 0}));
    Location single{237, 0, 3, 0};
    // A single-copy form also returns 0, so the result alone does not tell it from a copy that was
    // not found.
    EXPECT_EQ(ResolveCopyFormLocation(r.position(), single, true), 0);
    EXPECT_EQ(single, (Location{237, 0, 0, 0}));
}

}  // namespace
}  // namespace quillon
