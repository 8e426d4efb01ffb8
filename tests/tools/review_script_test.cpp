// The review through the quillon-script tool: a clean Ontario return of one
// employee (40,000 of employment income on one slip, identification
// complete) gives the fixed lines of the report and the lines such a return
// raises: its GST and Ontario credits are reduced to nil by the income, and
// the 2,127.68 it owes is above the 2,000.00 that calls for instalments; in
// English and in French; an entry that a check names adds its line.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace {

constexpr const char* kCleanReturn =
    "new\n"
    "set towidt.31 5\n"           // Ontario
    "set towidt.89 1965-03-15\n"  // born 15 March 1965
    "set towidt.5 130692544\n"
    "set towidt.14 Tremblay\n"
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1271.40\n"  // insurance premiums
    "set toatsc.9 8000\n"
    "recalc\n";

// The tool's output for the script; fails the test when the tool does not
// end with 0.
std::string RunTool(const std::string& script, const std::string& language)
{
    const quillon::testing::ScriptToolRun run = quillon::testing::RunScriptTool(script, language);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.out;
}

TEST(ReviewScript, CleanOntarioEmployeeGivesTheFixedLinesAndItsCreditAndInstalmentLines)
{
    EXPECT_EQ(RunTool(std::string(kCleanReturn) + "review\n", "en"),
              "REVIEW DIAGNOSTICS\n"
              "==================\n"
              "Each line below says what was found on the return and what to do before filing.\n"
              "Correct what is missing or wrong; confirm what is right as it stands.\n"
              " \n"
              "Missing and doubtful entries\n"
              "Instalments: Instalment base for 1994 (first two instalments) is empty, so the March 15 and June 15 "
              "instalments come to nil; type the 1994 net tax owing there, or enter Your own estimate of the "
              "instalment base.\n"
              " \n"
              "Amounts and claims to check\n"
              "---------------------------\n"
              " \n"
              "Other points to review\n"
              "----------------------\n"
              " \n"
              "Credits, benefits and provincial claims\n"
              "---------------------------------------\n"
              "GST credit: the family net income leaves no credit to pay: confirm the family net income; the "
              "application may still be filed as it is.\n"
              "T1C (ONT.): the Ontario credits are claimed (Schedule 5: Ontario credits: you claim (X)), but the "
              "income reduces the property and sales tax credits to nil: confirm the income and the rent or property "
              "tax entered.\n"
              " \n"
              "Amounts replaced by hand (overrides)\n"
              "------------------------------------\n"
              "End of the review diagnostics.\n");
}

TEST(ReviewScript, LinesComeInTheScriptsLanguageAndFollowTheReturn)
{
    const std::string french = RunTool(std::string(kCleanReturn) + "review\n", "fr");
    EXPECT_EQ(french.substr(0, french.find('\n')), "DIAGNOSTICS DE RÉVISION");
    EXPECT_NE(french.find("les crédits de l'Ontario sont demandés"), std::string::npos);
    EXPECT_NE(french.find("Fin des diagnostics de révision.\n"), std::string::npos);

    // Without the birth date, and with an override of the net income line.
    const std::string changed =
        RunTool(std::string(kCleanReturn) + "set towidt.89 0\noverride towjac.215 100\nreview\n", "en");
    EXPECT_NE(changed.find("The date of birth is missing (Identification).\n"), std::string::npos);
    EXPECT_NE(changed.find("Amount replaced by hand: T1 General, line 206 Pension adjustment.\n"), std::string::npos);

    // The review needs an open return.
    EXPECT_EQ(
        std::system(
            ("echo review | '" + std::string(QUILLON_RUNTIME_DIR) + "/quillon-script' > /dev/null 2>&1").c_str()) >>
            8,
        2);
}

TEST(ReviewScript, TheLinesNameFormsAsThePreparerKnowsThem)
{
    // A form code of the program (a "to" code of six letters, such as the
    // identification's) never reaches a line the preparer reads, in either
    // language, in the review or in the electronic-filing report; the forms
    // are named by their labels in the forms manager.
    // The second return also replaces amounts of the T1, the T4 totals and
    // two worksheets by hand, so that the review names those forms too. A
    // code written as a forms-manager label would be in capitals.
    const std::regex code("\\bto[abeprsvwyz][a-z]{3}\\b|\\bTO[ABEPRSVWYZ][A-Z]{3}\\b");
    const std::string overrides =
        "override towjac.33 100\noverride towtsc.10 5\noverride towoet.20 5\noverride townor.80 5\n";
    for (const std::string& entries : {std::string(), overrides}) {
        for (const char* language : {"en", "fr"}) {
            const std::string out = RunTool(kCleanReturn + entries + "review\nreview efile\n", language);
            std::smatch found;
            EXPECT_FALSE(std::regex_search(out, found, code)) << language << ": " << found.str() << "\n" << out;
        }
    }
    const std::string english = RunTool(std::string(kCleanReturn) + "review\n", "en");
    EXPECT_NE(english.find("Instalments: Instalment base for 1994 (first two instalments) is empty, so the March "
                           "15 and June 15 instalments come to nil; type the 1994 net tax owing there, or enter Your "
                           "own estimate of the instalment base.\n"),
              std::string::npos)
        << english;
    const std::string french = RunTool(std::string(kCleanReturn) + "review\n", "fr");
    EXPECT_NE(french.find("Acomptes : Base des acomptes de 1994 (deux premiers acomptes) est vide, donc les "
                          "acomptes du 15 mars et du 15 juin sont nuls; inscrivez-y l'imp\u00f4t net \u00e0 payer "
                          "de 1994, ou inscrivez Votre estimation de la base des acomptes.\n"),
              std::string::npos)
        << french;
}

TEST(ReviewScript, AmountsReplacedByHandNameTheFormAndItsLines)
{
    // Each override names its form; where the check covers many lines, or
    // lines the form's page does not show (the T1's cells off its page, the
    // T4 totals), the text says a calculated line of that form was replaced.
    struct Case {
        const char* entry;
        const char* english;
        const char* french;
    };
    const Case cases[] = {
        {"override towjac.33 100\n", "Amount replaced by hand: T1 General, one of its calculated lines.\n",
         "Montant remplac\u00e9 \u00e0 la main : T1 G\u00e9n\u00e9rale, une de ses lignes calcul\u00e9es.\n"},
        {"override towtsc.10 5\n", "Amount replaced by hand: T4 total, one of its calculated lines.\n",
         "Montant remplac\u00e9 \u00e0 la main : Total T4, une de ses lignes calcul\u00e9es.\n"},
        {"override towoet.20 5\n", "Amount replaced by hand: Prorated credit, one of its calculated lines.\n",
         "Montant remplac\u00e9 \u00e0 la main : Cr\u00e9dit prorata, une de ses lignes calcul\u00e9es.\n"},
        {"override townor.80 5\n", "Amount replaced by hand: North. deduct., one of its calculated lines.\n",
         "Montant remplac\u00e9 \u00e0 la main : D\u00e9ductions nord, une de ses lignes calcul\u00e9es.\n"},
    };
    for (const Case& c : cases) {
        const std::string english = RunTool(kCleanReturn + std::string(c.entry) + "review\n", "en");
        EXPECT_NE(english.find(c.english), std::string::npos) << c.entry << english;
        const std::string french = RunTool(kCleanReturn + std::string(c.entry) + "review\n", "fr");
        EXPECT_NE(french.find(c.french), std::string::npos) << c.entry << french;
    }
}

}  // namespace
