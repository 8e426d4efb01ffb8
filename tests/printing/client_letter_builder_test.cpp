// Tests of the client-letter worksheet fills: the name line at 41 and 42
// characters, the salutation, the balance and refund marks at their limits,
// whole dollars, the filing-method marks, overrides, and the towlet form
// routine running the builder through the engine's table.
#include "printing/letters/client_letter_builder.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "formroutines/install_form_routines.h"
#include "tests/support/routine_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using testing::RoutineReturn;

// The letter worksheet and every form its fills read.
class LetterReturn : public RoutineReturn {
public:
    // The list names the forms whose cells the tests set or read, among them 254, which the spouse
    // test uses by its number.
    explicit LetterReturn(bool withSpouse = false)
        : RoutineReturn({243, 237, 217, 242, 267, 183, 226, 214, 2, 238, 254, 193, 200, 234, 231, 268, 372, 219, 374},
                        withSpouse)
    {}
};

// The builder writes to this form, and the tests read their results from it. The forms below
// supply its input.
constexpr std::uint16_t kLet = 243;
constexpr std::uint16_t kIdt = 237;
constexpr std::uint16_t kDft = 217;
constexpr std::uint16_t kJac = 242;
constexpr std::uint16_t kPip = 267;
constexpr std::uint16_t kAla = 183;
constexpr std::uint16_t kErn = 226;
constexpr std::uint16_t kDdr = 214;
constexpr std::uint16_t kEfl = 2;
constexpr std::uint16_t kIns = 238;

// A cell's value as text: texts as they are, amounts with cents, longs.
std::string ValueOf(LetterReturn& r, std::uint16_t form, std::uint16_t n)
{
    // The text shows the cell's type as well as its value: 20 reads "20.00" from an amount but
    // "20" from a long, and an empty text differs from "none".
    const FormCell& c = r.cell(form, n);
    switch (c.type) {
        case CellType::kText:
            return std::string(c.text.view());
        case CellType::kAmount: {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", c.amount);
            return text;
        }
        case CellType::kLong:
            return std::to_string(c.longValue);
        case CellType::kNone:
            return "none";
    }
    return "none";
}

class ClientLetterBuilderTest : public testing::RoutineTest {};

struct BuilderCase {
    const char* name;
    std::function<void(LetterReturn&)> enter;
    // Cells not named here go unchecked. An expected "" asks for a text cell that is empty, so a
    // mark that must stay off has to be listed too.
    std::vector<std::pair<std::uint16_t, std::string>> expected;  // towlet cells
};

TEST_F(ClientLetterBuilderTest, FillsTheWorksheetByItsRules)
{
    // The inner function keeps copies of the pointers, not of the characters, so the strings
    // behind them must live until the cases have run.
    const auto names = [](const char* first, const char* middle, const char* last) {
        return [=](LetterReturn& r) {
            r.setText(kIdt, 7, first);
            r.setText(kIdt, 9, middle);
            r.setText(kIdt, 8, last);
        };
    };
    // An amount above 0 appears in cell 7 and one below 0 in cell 8 without its sign. The limit of
    // 2 dollars belongs to the larger side: 1.99 marks 68 and 2.00 marks 69. At -2.00 the deposit
    // account decides between 89 and 70.
    const auto balance = [](double amount, const char* depositAccount) {
        return [=](LetterReturn& r) {
            r.setAmount(kJac, 134, amount);
            r.setText(kDdr, 9, depositAccount);
        };
    };
    // Cell 170 takes the amount without its sign, and the sign picks the mark: 200 above 0, 96
    // below 0, neither at 0.
    const auto due = [](double amount) { return [=](LetterReturn& r) { r.setAmount(kPip, 108, amount); }; };
    // Declared in the test itself and never changed, so the c_str() pointers held by the cases
    // stay valid through the loop.
    const std::string twenty(20, 'A');
    const std::string nineteen(19, 'B');
    const std::vector<BuilderCase> cases = {
        // 20 + 19 + 2 = 41: the middle name stays whole.
        {"names of 41 characters",
         names(twenty.c_str(), "CD", nineteen.c_str()),
         {{17, twenty + " CD " + nineteen}, {6, twenty + " " + nineteen + ","}}},
        // 20 + 19 + 3 = 42: its initial and a point.
        {"names of 42 characters", names(twenty.c_str(), "CDE", nineteen.c_str()), {{17, twenty + " C. " + nineteen}}},
        {"no first name: the salutation is the name line",
         names("", "Marie", "Lambert"),
         {{17, " Marie Lambert"}, {6, " Marie Lambert,"}}},
        {"no middle name keeps its blank", names("Helen", "", "Lambert"), {{17, "Helen  Lambert"}}},
        {"balance 1.99", balance(1.99, ""), {{68, "X"}, {69, ""}, {7, "1.99"}, {8, "0.00"}}},
        {"balance -1.99", balance(-1.99, ""), {{68, "X"}, {70, ""}, {7, "0.00"}, {8, "1.99"}}},
        {"balance 2.00", balance(2.0, ""), {{69, "X"}, {68, ""}}},
        {"balance -2.00 with a deposit account", balance(-2.0, "12345"), {{89, "X"}, {70, ""}, {68, ""}}},
        {"balance -2.00 without a deposit account", balance(-2.0, ""), {{70, "X"}, {89, ""}}},
        {"a refund", due(812.5), {{170, "812.50"}, {200, "X"}, {96, ""}}},
        {"a balance owing", due(-433.255), {{170, "433.26"}, {200, ""}, {96, "X"}}},
        {"neither", due(0.0), {{170, "0.00"}, {200, ""}, {96, ""}}},
        {"GST credit of 19.99", [](LetterReturn& r) { r.setAmount(kAla, 19, 19.99); }, {{16, "0"}, {82, ""}}},
        {"GST credit of 20.00", [](LetterReturn& r) { r.setAmount(kAla, 19, 20.0); }, {{16, "20"}, {82, "X"}}},
        {"earned income below 0 counts 0",
         [](LetterReturn& r) {
             // Both amounts below 0 end as 0, and 99.99 becomes 99: the cents are cut, not
             // rounded.
             r.setAmount(kErn, 25, -120.0);
             r.setAmount(kErn, 26, -0.5);
             r.setAmount(kErn, 27, 99.99);
         },
         {{13, "0"}, {14, "0"}, {15, "99"}}},
        {"instalments in whole dollars and their total",
         [](LetterReturn& r) {
             // Cents are dropped before adding. Four times 250 gives the expected 1000, while the
             // full amounts would add up to 1003.
             r.setAmount(kIns, 4, 250.75);
             r.setAmount(kIns, 6, 250.75);
             r.setAmount(kIns, 7, 250.75);
             r.setAmount(kIns, 8, 250.75);
         },
         {{31, "250"}, {33, "250"}, {36, "1000"}, {9, "1000"}}},
        {"a telephone number",
         [](LetterReturn& r) { r.setText(kIdt, 97, "555-1234"); },
         {{201, "7208967"}, {29, "555-1234"}}},
        {"paper filing by the preparer's profile",
         [](LetterReturn& r) { r.setText(kDft, 11, "X"); },
         {{61, "X"}, {126, "X"}, {62, ""}, {64, "X"}, {88, "X"}}},
        {"electronic filing with the profile's direct mark",
         [](LetterReturn& r) {
             // Cell 11 alone gave the paper marks in the case above. With the two further marks
             // 126 and 64 must be empty, while 61 stays.
             r.setText(kDft, 11, "X");
             r.setText(kDft, 404, "X");
             r.setText(kEfl, 3, "X");
         },
         {{91, "X"}, {126, ""}, {61, "X"}, {64, ""}}},
        {"electronic filing held back by an error mark",
         [](LetterReturn& r) {
             r.setText(kEfl, 3, "X");
             // This second mark turns the filing back: 64 is set again, as for paper, and 62 and
             // 122 are marked.
             r.setText(kEfl, 150, "X");
         },
         {{62, "X"}, {122, "X"}, {64, "X"}}},
        {"the preparer's lines",
         [](LetterReturn& r) { r.setText(kDft, 1, "Lambert Tax Services"); },
         {{131, "Lambert Tax Services"}, {30, "Lambert Tax Services"}}},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new return for each case, so that a mark left by an earlier one cannot satisfy a
        // check.
        LetterReturn r;
        // The builder reads the entries when it is called, so they must be in place first.
        c.enter(r);
        EXPECT_EQ(BuildClientLetter(r.position()), 0);
        for (const auto& [cell, value] : c.expected) EXPECT_EQ(ValueOf(r, kLet, cell), value) << "towlet." << cell;
    }
}

TEST_F(ClientLetterBuilderTest, OverriddenCellsKeepTheirValues)
{
    LetterReturn r;
    r.setText(kIdt, 7, "Helen");
    r.setText(kIdt, 8, "Lambert");
    // The value differs from what the entries would give, so a rebuilt name line would show. Cell
    // 6 is not overridden and still follows the entries, not this text.
    r.setText(kLet, 17, "Dr. H. Lambert");
    r.override(kLet, 17);
    r.setAmount(kPip, 108, 100.0);
    // Without the override the 100.00 entered above would replace this 55.00.
    r.setAmount(kLet, 170, 55.0);
    r.override(kLet, 170);
    (void)BuildClientLetter(r.position());
    EXPECT_EQ(ValueOf(r, kLet, 17), "Dr. H. Lambert");  // none of the appended parts either
    EXPECT_EQ(ValueOf(r, kLet, 170), "55.00");
    EXPECT_EQ(ValueOf(r, kLet, 6), "Helen Lambert,");
}

TEST_F(ClientLetterBuilderTest, TheSpouseSideMedicalExpensesMark)
{
    LetterReturn r(true);
    // Set 1 is the spouse's side, present because the return was made with a spouse. The test
    // enters nothing on the other side, so the mark must come from these 300 dollars.
    StoreAmount(*CellOf(254, 2, r.set(1)), 300.0);
    (void)BuildClientLetter(r.position());
    EXPECT_EQ(ValueOf(r, kLet, 204), "X");
}

TEST_F(ClientLetterBuilderTest, TheLetterRoutineRebuildsTheWorksheetAfterACommit)
{
    // Both installs come before the lookup, which needs the routine in the table and the builder
    // behind it.
    InstallFormRoutines();
    InstallClientLetterBuilder();
    LetterReturn r;
    r.setText(kIdt, 7, "Helen");
    r.setText(kIdt, 8, "Lambert");
    // The routine is fetched and called as the engine would do it, with no direct call of the
    // builder. A filled cell 6 therefore proves that the two are connected.
    const FormRoutine routine = GetFormRoutine(kLet);
    ASSERT_NE(routine, nullptr);
    (void)routine(r.position());
    EXPECT_EQ(ValueOf(r, kLet, 6), "Helen Lambert,");
}

}  // namespace
}  // namespace quillon
