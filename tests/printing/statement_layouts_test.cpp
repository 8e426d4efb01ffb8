// The designed layouts of the business, professional and commission
// statements and of the business, professional, farming and fishing income
// summaries: every line binds the cell whose meaning its label gives, the
// cells the statement computes are shown as calculated and the ones a
// preparer types as entries, in English and in French (the compiled texts
// are in the PC character set), on the laser page and in the character
// printer's mode; no generated "Line n" text and no line code of a later
// year's form is left.
#include "core/model/form_registry.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "printing/layout/print_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <span>
#include <string>

namespace quillon {
namespace {

constexpr std::uint16_t kCalculatedFlag = 2;

PrintLayout LoadLayout(std::string_view code, bool french, int laser)
{
    ResourceFileTable table;
    EXPECT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    table.SetFrench(french);
    PrintLayout layout;
    const auto bytes = table.Read(resource_group::kLayouts, FindFormNumber(code));
    EXPECT_TRUE(bytes) << code;
    if (bytes) ReadLayoutSections(layout, *bytes, french ? 0 : 1, laser, 0);
    return layout;
}

// The label of a field: the nearest text to its left on its row.
std::string LabelOf(const PrintLayout& layout, const LayoutCell& cell)
{
    std::string label = "<none>";
    int best = -1;
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        const LayoutText& text = layout.texts[i];
        if (text.y < cell.y || text.y >= cell.y + 10 || text.x >= cell.x || text.x <= best) continue;
        best = text.x;
        label = layout.TextString(i);
    }
    return label;
}

const LayoutCell* FieldOf(const PrintLayout& layout, std::uint16_t cell)
{
    for (const LayoutCell& each : layout.cells)
        if (each.address.cell == cell) return &each;
    return nullptr;
}

// Labels in the program's character set (Latin-1).
struct Binding {
    std::uint16_t cell;
    bool calculated;
    const char* english;
    const char* french;
};

// What each statement does with its cells, from its calculation. The
// business statement:
//   373 = 46 - (48 + 49), the net sales; 12 = 50 + 47 + 373, the gross income
//   the summary posts beside line 135; 58 = (52 + 53 + 367 + 368 + 369) - 57;
//   13 = 12 - 58; 51 = 240 x 50 %, 147 = 146 x 80 %; 64 = 257 + 258;
//   69 = 116 + 114; 371 = 73 + 117; 80 comes from the capital cost schedule,
//   61 from the eligible capital worksheet; 14 sums the expenses; 15 = 13 - 14;
//   20 = 15 + the adjustments; 34 = 110 % of 20; 35 = 81 + ... + 84;
//   216 sums the home expenses, 217 is their part for the personal area
//   (207 of 205), 26 = 216 - 217, 27 = 25 + 26, 21 = the smaller of 27 and
//   the income limit 28, 29 = 27 - 28 carried forward (the next period's 25);
//   22 = 20 - 21 - 151 is the net income the summary takes without a
//   partnership share, 38 = 36 - 37 - 152 with one; the vehicle chart's total
//   is 167 and its allowance 177, the interest of line 163 is capped at 261;
//   the next period's opening inventory is this 57, its reserves deducted
//   last year this 24.
constexpr Binding kBusiness[] = {
    {2, false, "Business name", "Nom de l'entreprise"},
    {7, false, "Fiscal period: from", "Exercice : du"},
    {110, false, "Your percentage of the partnership (%)", "Votre pourcentage de la soci\xE9t\xE9 de personnes (%)"},
    {46, false, "Gross sales, commissions or fees", "Ventes, commissions ou honoraires bruts"},
    {11, true, "Total of the deductions",
     "Total des d\xE9"
     "ductions"},
    {373, true, "Net sales, commissions or fees", "Ventes, commissions ou honoraires nets"},
    {47, false, "Reserves deducted last year",
     "R\xE9serves d\xE9"
     "duites l'an dernier"},
    {12, true, "Gross income", "Revenu brut"},
    {52, false, "Opening inventory",
     "Stock au d\xE9"
     "but de l'exercice"},
    {57, false, "Minus: closing inventory", "Moins : stock \xE0 la fin de l'exercice"},
    {58, true, "Cost of goods sold", "Co\xFBt des marchandises vendues"},
    {13, true, "Gross profit",
     "B\xE9n\xE9"
     "fice brut"},
    {64, true, "Total interest", "Total des int\xE9r\xEAts"},
    {240, false, "Meals and entertainment", "Repas et repr\xE9sentation"},
    {51, true, "Allowable part (50%)", "Partie admissible (50 %)"},
    {146, false, "Meals at the 80% rate", "Repas admissibles \xE0 80 %"},
    {147, true, "Allowable part (80%)", "Partie admissible (80 %)"},
    {371, true, "Total rent", "Total des loyers"},
    {69, true, "Salaries, wages and benefits", "Salaires, traitements et avantages"},
    {24, false, "Reserves deducted this year",
     "R\xE9serves d\xE9"
     "duites cette ann\xE9"
     "e"},
    {61, true, "Allowance on eligible capital property",
     "D\xE9"
     "duction pour immobilisations admissibles"},
    {80, true, "Capital cost allowance (CCA)",
     "D\xE9"
     "duction pour amortissement (DPA)"},
    {14, true, "Total expenses", "Total des d\xE9penses"},
    {15, true, "Net income (loss) before adjustments", "Revenu net (perte nette) avant rajustements"},
    {20, true, "Net income (loss) of the business", "Revenu net (perte nette) de l'entreprise"},
    {35, true, "Total amounts deductible",
     "Total des montants d\xE9"
     "ductibles"},
    {216, true, "Total home expenses", "Total des frais de la r\xE9sidence"},
    {217, true, "Minus: personal part", "Moins : partie personnelle"},
    {26, true, "Business part of the home expenses", "Partie des frais pour l'entreprise"},
    {25, false, "Expenses carried forward from last year", "Frais report\xE9s de l'an dernier"},
    {21, true, "Business-use-of-home expenses deducted",
     "Frais d'utilisation de la r\xE9sidence d\xE9"
     "duits"},
    {29, true, "Expenses carried forward to next year", "Frais report\xE9s \xE0 l'an prochain"},
    {22, true, "Your net income (loss)", "Votre revenu net (perte nette)"},
    {38, true, "Your net income (loss) from the partnership",
     "Votre revenu net (perte nette) de la soci\xE9t\xE9 de personnes"},
    {154, false, "Date acquired", "Date d'acquisition"},
    {155, false, "Cost of the vehicle", "Co\xFBt du v\xE9hicule"},
    {163, false, "Interest", "Int\xE9r\xEAts"},
    {261, true, "Allowable interest", "Int\xE9r\xEAts admissibles"},
    {167, true, "Total vehicle expenses", "Total des frais de v\xE9hicule"},
    {177, true, "CCA for the year",
     "DPA pour l'ann\xE9"
     "e"},
    {202, true, "CCA for the year",
     "DPA pour l'ann\xE9"
     "e"},
    {139, true, "Additional business income", "Revenu d'entreprise suppl\xE9mentaire"},
};

// The professional statement: 9 = 270 - 271 + 269 (the work in progress
//   of the period's end, 271, is the next period's 270); 15 = 9 - (12 + 13),
//   18 = 15 + 10 + 11 + 17 is the gross income the summary posts; the next
//   period's 10 is this 29; 53 copies 231, 60 = 65 + 232, 64 = 233 + 365,
//   86 = 70 + 71 + 230; 76 = 236 x 50 %, 143 = 142 x 80 %; 77 comes from the
//   capital cost schedule, 54 from the eligible capital worksheet; 19 sums
//   the expenses, 20 = 18 - 19, 25 = 20 + the adjustments, 39 = 100 % of 25,
//   40 = 78 + ... + 81; 210 sums the home expenses, 211 is their personal
//   part, 31 = 210 - 211, 26 the part deducted, 34 carried forward (the next
//   period's 30); 27 = 25 - 26 - 225 is the net income without a partnership
//   share, 43 = 41 - 42 - 226 with one; the first vehicle chart starts at
//   148: its interest 157 is capped at 279, its total is 161, its allowance 171.
constexpr Binding kProfessional[] = {
    {2, false, "Business name", "Nom de l'entreprise"},
    {6, false, "Fiscal period: from", "Exercice : du"},
    {100, false, "Your percentage of the partnership (%)", "Votre pourcentage de la soci\xE9t\xE9 de personnes (%)"},
    {269, false, "Professional fees", "Honoraires professionnels"},
    {271, false, "Work in progress at the end of the period", "Travaux en cours \xE0 la fin de l'exercice"},
    {9, true, "Adjusted fees", "Honoraires rajust\xE9s"},
    {15, true, "Net fees", "Honoraires nets"},
    {10, false, "Reserves deducted last year",
     "R\xE9serves d\xE9"
     "duites l'an dernier"},
    {18, true, "Gross income", "Revenu brut"},
    {231, false, "Management and administration fees", "Frais de gestion et d'administration"},
    {53, true, "Management and administration fees (total)", "Frais de gestion et d'administration (total)"},
    {236, false, "Meals and entertainment", "Repas et repr\xE9sentation"},
    {76, true, "Allowable part (50%)", "Partie admissible (50 %)"},
    {143, true, "Allowable part (80%)", "Partie admissible (80 %)"},
    {60, true, "Salaries, wages and benefits", "Salaires, traitements et avantages"},
    {64, true, "Total travel and conventions", "Total des voyages et congr\xE8s"},
    {86, true, "Total rent", "Total des loyers"},
    {29, false, "Reserves deducted this year",
     "R\xE9serves d\xE9"
     "duites cette ann\xE9"
     "e"},
    {54, true, "Allowance on eligible capital property",
     "D\xE9"
     "duction pour immobilisations admissibles"},
    {77, true, "Capital cost allowance (CCA)",
     "D\xE9"
     "duction pour amortissement (DPA)"},
    {19, true, "Total expenses", "Total des d\xE9penses"},
    {20, true, "Net income (loss) before adjustments", "Revenu net (perte nette) avant rajustements"},
    {25, true, "Net income (loss) of the business", "Revenu net (perte nette) de l'entreprise"},
    {40, true, "Total amounts deductible",
     "Total des montants d\xE9"
     "ductibles"},
    {210, true, "Total home expenses", "Total des frais de la r\xE9sidence"},
    {211, true, "Minus: personal part", "Moins : partie personnelle"},
    {30, false, "Expenses carried forward from last year", "Frais report\xE9s de l'an dernier"},
    {34, true, "Expenses carried forward to next year", "Frais report\xE9s \xE0 l'an prochain"},
    {27, true, "Your net income (loss)", "Votre revenu net (perte nette)"},
    {43, true, "Your net income (loss) from the partnership",
     "Votre revenu net (perte nette) de la soci\xE9t\xE9 de personnes"},
    {148, false, "Date acquired", "Date d'acquisition"},
    {157, false, "Interest", "Int\xE9r\xEAts"},
    {279, true, "Allowable interest", "Int\xE9r\xEAts admissibles"},
    {161, true, "Total vehicle expenses", "Total des frais de v\xE9hicule"},
    {171, true, "CCA for the year",
     "DPA pour l'ann\xE9"
     "e"},
    {129, true, "Additional professional income", "Revenu professionnel suppl\xE9mentaire"},
};

// The commission statement: 11 = 4 + 5, the commissions of the slips (4)
//   and the others; 7 = 6 x 50 %, 18 = 32 x 80 %; 17 = 276 + 277,
//   82 = 81 + 21, 22 = 204 + 15, 25 = 206 + 237; 23 comes from the capital
//   cost schedule, 106 from the eligible capital worksheet; 37 sums the
//   expenses, 38 = 11 - 37, 44 = 38 + the adjustments; 65 = 78 % of 44,
//   74 = 66 + ... + 69; 183 sums the home expenses, 184 is their personal
//   part, 51 carried forward (the next period's 47); 46 = 44 - 45 - 198 is
//   the net income without a partnership share, 77 = 75 - 76 - 199 with one;
//   the first vehicle chart starts at 121: its interest 130 is capped at
//   282, its total is 134, its allowance 144; 161 counts the period's days.
constexpr Binding kCommission[] = {
    {1, false, "Name", "Nom"},
    {2, false, "Fiscal period: from", "Exercice : du"},
    {78, false, "Your percentage of the partnership (%)", "Votre pourcentage de la soci\xE9t\xE9 de personnes (%)"},
    {4, true, "Commissions from slips", "Commissions des feuillets"},
    {5, false, "Other commissions", "Autres commissions"},
    {11, true, "Gross commissions", "Commissions brutes"},
    {6, false, "Meals and entertainment", "Repas et repr\xE9sentation"},
    {7, true, "Allowable part (50%)", "Partie admissible (50 %)"},
    {18, true, "Allowable part (80%)", "Partie admissible (80 %)"},
    {17, true, "Total interest", "Total des int\xE9r\xEAts"},
    {82, true, "Total rent", "Total des loyers"},
    {22, true, "Salaries, wages and benefits", "Salaires, traitements et avantages"},
    {25, true, "Total travel and conventions", "Total des voyages et congr\xE8s"},
    {106, true, "Allowance on eligible capital property",
     "D\xE9"
     "duction pour immobilisations admissibles"},
    {23, true, "Capital cost allowance (CCA)",
     "D\xE9"
     "duction pour amortissement (DPA)"},
    {37, true, "Total expenses", "Total des d\xE9penses"},
    {38, true, "Net income (loss) before adjustments", "Revenu net (perte nette) avant rajustements"},
    {44, true, "Net income (loss) of the activity", "Revenu net (perte nette) des activit\xE9s"},
    {74, true, "Total amounts deductible",
     "Total des montants d\xE9"
     "ductibles"},
    {183, true, "Total home expenses", "Total des frais de la r\xE9sidence"},
    {184, true, "Minus: personal part", "Moins : partie personnelle"},
    {47, false, "Expenses carried forward from last year", "Frais report\xE9s de l'an dernier"},
    {51, true, "Expenses carried forward to next year", "Frais report\xE9s \xE0 l'an prochain"},
    {46, true, "Your net income (loss)", "Votre revenu net (perte nette)"},
    {77, true, "Your net income (loss) from the partnership",
     "Votre revenu net (perte nette) de la soci\xE9t\xE9 de personnes"},
    {121, false, "Date acquired", "Date d'acquisition"},
    {130, false, "Interest", "Int\xE9r\xEAts"},
    {282, true, "Allowable interest", "Int\xE9r\xEAts admissibles"},
    {134, true, "Total vehicle expenses", "Total des frais de v\xE9hicule"},
    {144, true, "CCA for the year",
     "DPA pour l'ann\xE9"
     "e"},
    {161, true, "Days in the period", "Jours de l'exercice"},
    {247, true, "Additional commission income", "Revenu de commissions suppl\xE9mentaire"},
};

// The business income summary: column k of the statements is on line k
//   (the statement posts its gross income into cell 5 + k, its net income
//   into 11 + k, the second form's into 76 + 5(k - 1) and 77 + 5(k - 1), the
//   amount the period end takes off into 78 + 5(k - 1)); the shared-family
//   rows 6 and 7 have 18, 19 and 21, 22; 20 and 23 come from the slips, 48
//   and 49 from the other business income, 50 is a further net amount; 73
//   totals the amounts taken off, 11 and 17 are the totals the return takes
//   for line 135, 40 is ticked for more than one source. All are computed.
constexpr Binding kBusinessSummary[] = {
    {6, true, "1", "1"},
    {12, true, "1", "1"},
    {10, true, "5", "5"},
    {16, true, "5", "5"},
    {19, true, "7", "7"},
    {22, true, "7", "7"},
    {76, true, "Second form", "Second formulaire"},
    {77, true, "Second form", "Second formulaire"},
    {78, true, "Amount deducted from net income (period end)",
     "Montant d\xE9"
     "duit du revenu net (fin d'exercice)"},
    {107, true, "Second form", "Second formulaire"},
    {108, true, "Amount deducted from net income (period end)",
     "Montant d\xE9"
     "duit du revenu net (fin d'exercice)"},
    {20, true, "Income from slips", "Revenus de feuillets"},
    {23, true, "Income from slips", "Revenus de feuillets"},
    {48, true, "Other business income", "Autres revenus d'entreprise"},
    {49, true, "Other business income", "Autres revenus d'entreprise"},
    {73, true, "Total amounts deducted from net income",
     "Total des montants d\xE9"
     "duits du revenu net"},
    {11, true, "Total (line 135)", "Total (ligne 135)"},
    {17, true, "Total (line 135)", "Total (ligne 135)"},
    {40, true, "More than one source of net income", "Plus d'une source de revenu net"},
};

// The professional, farming and fishing summaries share the columns of the
// business income summary without its other business income.
constexpr Binding kColumnSummary[] = {
    {6, true, "1", "1"},
    {12, true, "1", "1"},
    {19, true, "7", "7"},
    {22, true, "7", "7"},
    {76, true, "Second form", "Second formulaire"},
    {78, true, "Amount deducted from net income (period end)",
     "Montant d\xE9"
     "duit du revenu net (fin d'exercice)"},
    {20, true, "Income from slips", "Revenus de feuillets"},
    {23, true, "Income from slips", "Revenus de feuillets"},
    {73, true, "Total amounts deducted from net income",
     "Total des montants d\xE9"
     "duits du revenu net"},
    {40, true, "More than one source of net income", "Plus d'une source de revenu net"},
};

struct Statement {
    const char* code;
    const Binding* bindings;
    std::size_t count;
};
constexpr Statement kStatements[] = {
    {"toabua", kBusiness, std::size(kBusiness)},           {"toapra", kProfessional, std::size(kProfessional)},
    {"toacoa", kCommission, std::size(kCommission)},       {"towbus", kBusinessSummary, std::size(kBusinessSummary)},
    {"towprf", kColumnSummary, std::size(kColumnSummary)}, {"towfrm", kColumnSummary, std::size(kColumnSummary)},
    {"towfis", kColumnSummary, std::size(kColumnSummary)},
};

// Each summary's totals go to the return's line of its kind.
TEST(StatementLayouts, EachSummaryTotalsOnTheLineOfItsKind)
{
    const struct {
        const char* code;
        const char* english;
        const char* french;
    } cases[] = {
        {"towbus", "Total (line 135)", "Total (ligne 135)"},
        {"towprf", "Total (line 137)", "Total (ligne 137)"},
        {"towfrm", "Total (line 141)", "Total (ligne 141)"},
        {"towfis", "Total (line 143)", "Total (ligne 143)"},
    };
    for (const auto& c : cases) {
        for (bool french : {false, true}) {
            const PrintLayout layout = LoadLayout(c.code, french, 1);
            for (std::uint16_t cell : {11, 17}) {
                const LayoutCell* field = FieldOf(layout, cell);
                ASSERT_NE(field, nullptr) << c.code << " " << cell;
                EXPECT_EQ(OemToAnsi(LabelOf(layout, *field)), french ? c.french : c.english) << c.code << " " << cell;
            }
        }
    }
}

TEST(StatementLayouts, EachLineBindsTheCellOfItsMeaning)
{
    for (const Statement& statement : kStatements) {
        for (bool french : {false, true}) {
            for (int laser : {0, 1}) {
                const PrintLayout layout = LoadLayout(statement.code, french, laser);
                ASSERT_EQ(layout.problem, "");
                for (const Binding& b : std::span(statement.bindings, statement.count)) {
                    SCOPED_TRACE(std::string(statement.code) + " " + std::to_string(b.cell) +
                                 (french ? " French" : " English") + (laser ? " laser" : " character printer"));
                    const LayoutCell* field = FieldOf(layout, b.cell);
                    ASSERT_NE(field, nullptr);
                    EXPECT_EQ(field->address.form, FindFormNumber(statement.code));
                    const std::string label = LabelOf(layout, *field);
                    EXPECT_EQ(OemToAnsi(label), french ? b.french : b.english);
                    EXPECT_EQ((field->flags & kCalculatedFlag) != 0, b.calculated);
                }
            }
        }
    }
}

TEST(StatementLayouts, NoGeneratedLineTextOrLaterLineCodeIsLeft)
{
    for (const Statement& statement : kStatements) {
        for (bool french : {false, true}) {
            const PrintLayout layout = LoadLayout(statement.code, french, 1);
            for (std::size_t i = 0; i < layout.texts.size(); ++i) {
                const std::string text = layout.TextString(i);
                EXPECT_NE(text.rfind(french ? "Ligne " : "Line ", 0), 0u) << text;
                int digits = 0;
                for (char c : text) {
                    digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
                    // The form's name and the year are not line codes.
                    if (digits == 4 && text.find("T2124") == std::string::npos &&
                        text.find("T2032") == std::string::npos && text.find("1995") == std::string::npos)
                        ADD_FAILURE() << text;
                }
            }
            for (const LayoutCell& cell : layout.cells) EXPECT_EQ(cell.address.form, FindFormNumber(statement.code));
        }
    }
}

}  // namespace
}  // namespace quillon
