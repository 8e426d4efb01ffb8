// The words of the review lines, as the preparer reads them: for each kind
// of line (an age taken from the date of birth, a constant of the year
// replaced by hand, a slip box left empty, a spouse's entry, a residence
// status or date), a clean Ontario employee gets the entries of one case,
// typed where the preparer types them, and the lines the review adds to
// those of the clean return are exactly the case's lines, in English and
// in French. Runs the built quillon-script tool. No Qt.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quillon::testing {
namespace {

// Born in 1965 (30 at the end of 1995), one T4 slip of 40,000 with its CPP
// contributions, UI premiums and tax deducted; identification complete.
constexpr const char* kCleanReturn =
    "new\n"
    "set towidt.31 5\n"
    "set towidt.89 1965-03-15\n"
    "set towidt.5 130692544\n"
    "set towidt.14 K1A0B1\n"
    "copy toatsc 1\n"
    "set toatsc.4 40000\n"
    "set toatsc.5 850.50\n"
    "set toatsc.6 1271.40\n"
    "set toatsc.9 8000\n";

std::vector<std::string> ReviewLines(const std::string& entries, const std::string& language)
{
    const ScriptToolRun run = RunScriptTool(std::string(kCleanReturn) + entries + "recalc\nrecalc\nreview\n", language);
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `after` that `before` does not hold, in order.
std::vector<std::string> Added(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    const std::set<std::string> old(before.begin(), before.end());
    std::vector<std::string> added;
    for (const std::string& line : after)
        if (old.count(line) == 0) added.push_back(line);
    return added;
}

// The two lines that a return of the period after a bankruptcy adds
// whatever else it holds: the GST credit and the Ontario credits are not
// claimed for that period.
const std::string kNoGstCreditEn =
    "GST credit: the credit is not claimed, and Identification Period after the bankruptcy is ticked: check whether "
    "the GST credit should be applied for.";
const std::string kNoOntarioCreditsEn =
    "An Ontario resident has no property and sales tax credits on T1C (ONT.), and Identification Period after the "
    "bankruptcy is ticked: check whether the credits may be claimed for this period.";
const std::string kNoGstCreditFr =
    "Cr\u00e9dit TPS : le cr\u00e9dit n'est pas demand\u00e9, et P\u00e9riode apr\u00e8s la faillite de "
    "l'Identification est coch\u00e9e : v\u00e9rifiez s'il faut demander le cr\u00e9dit pour TPS.";
const std::string kNoOntarioCreditsFr =
    "Un r\u00e9sident de l'Ontario n'a aucun cr\u00e9dit foncier et de taxe au T1C (ONT.), et P\u00e9riode "
    "apr\u00e8s la faillite de l'Identification est coch\u00e9e : v\u00e9rifiez si les cr\u00e9dits peuvent "
    "\u00eatre demand\u00e9s pour cette p\u00e9riode.";

// A single person's line 306 without line 305.
const std::string kInfirmWithoutEquivalentEn =
    "Identification: neither married nor living common-law, and T1 General claims line 306 Amount for infirm "
    "dependants age 18 or older but not line 305 Equivalent-to-spouse amount: check whether the "
    "equivalent-to-spouse amount may be claimed for that dependant.";
const std::string kInfirmWithoutEquivalentFr =
    "Identification : ni mari\u00e9 ni conjoint de fait, et la T1 G\u00e9n\u00e9rale demande la ligne 306 "
    "Personnes \u00e0 charge ayant une d\u00e9ficience (18 ans +), mais pas la ligne 305 Montant "
    "\u00e9quivalent pour conjoint : v\u00e9rifiez si le montant \u00e9quivalent pour conjoint peut "
    "\u00eatre demand\u00e9 pour cette personne.";

struct Case {
    const char* name;
    const char* entries;
    std::vector<std::string> english;
    std::vector<std::string> french;
};

TEST(ReviewTexts, EachCaseAddsItsOwnLinesInBothLanguages)
{
    const std::vector<Case> cases = {
        // Born 1 May 1925: 70 at the end of 1995, so 65 or older, with no
        // OAS or CPP income; the slip without CPP contributions keeps line
        // 308 and the contributions deducted both at 0.
        {"65 or older by the date of birth, without a pension",
         "set towidt.89 1925-05-01\nset toatsc.5 0\n",
         {"The date of birth (Identification) makes the taxpayer 65 or older, but T1 General line 113 Old Age "
          "Security pension or line 114 CPP or QPP benefits is empty: enter the T4A(OAS) or T4A(P) slip, or confirm "
          "that none was received."},
         {"La date de naissance (Identification) donne 65 ans ou plus, mais la ligne 113 Pension de s\u00e9curit\u00e9 "
          "de la vieillesse ou la ligne 114 Prestations du RPC ou du RRQ de la T1 G\u00e9n\u00e9rale est vide : "
          "inscrivez le feuillet T4A(OAS) ou T4A(P), ou confirmez qu'aucun n'a \u00e9t\u00e9 re\u00e7u."}},
        // The basic personal amount of the year replaced by hand.
        {"a constant of the year replaced by hand",
         "override towtab.8 5000\n",
         {"Amount replaced by hand: a constant of the 1995 tax year (such as the age, from the date of birth, or the "
          "province code, from the province of residence on the Identification): correct the entry it comes from "
          "instead, and remove the replaced amount."},
         {"Montant remplac\u00e9 \u00e0 la main : une constante de l'ann\u00e9e d'imposition 1995 (comme l'\u00e2ge, "
          "tir\u00e9 de la date de naissance, ou le code de province, tir\u00e9 de la province de r\u00e9sidence de "
          "l'Identification) : corrigez plut\u00f4t la donn\u00e9e d'o\u00f9 elle vient et retirez le montant "
          "remplac\u00e9."}},
        // A T4A(P) slip with box 16 (1,200) and no months: the months are
        // asked for, and the benefits beside the T4's CPP contributions
        // (line 308) ask whether contributions were still due.
        {"a slip box without its months",
         "copy towtsa 1\nset towtsa.6 1200\n",
         {"T1 General has line 114 CPP or QPP benefits and also line 308 or line 310 CPP or QPP contributions: check "
          "that contributions were due after the benefits began.",
          "T4A(P): box 14 Retirement benefit or box 16 Disability benefit is entered, but Number of months is empty: "
          "enter the months of benefits."},
         {"La T1 G\u00e9n\u00e9rale a la ligne 114 Prestations du RPC ou du RRQ et aussi la ligne 308 ou la ligne 310 "
          "de cotisations au RPC ou au RRQ : v\u00e9rifiez que des cotisations \u00e9taient dues apr\u00e8s le "
          "d\u00e9but des prestations.",
          "T4A(P) : la case 14 Prestation de retraite ou la case 16 Prestation d'invalidit\u00e9 est inscrite, mais "
          "Nombre de mois est vide : inscrivez le nombre de mois de prestations."}},
        // Married, the spouse's number typed as the taxpayer's own; the
        // spouse has no income entered.
        {"the spouse's number is the taxpayer's",
         "set towidt.26 1\nset towdep.6 130692544\n",
         {"The spouse's social insurance number is the same as the taxpayer's.",
          "Identification: married or living common-law (or the marital status changed in the year), but the "
          "spouse's net income is nil on the GST credit and on Schedule 2: enter the spouse's income on Schedule 5, "
          "or confirm that the spouse had none."},
         {"Le num\u00e9ro d'assurance sociale du conjoint est le m\u00eame que celui du contribuable.",
          "Identification : mari\u00e9 ou conjoint de fait (ou l'\u00e9tat civil a chang\u00e9 dans l'ann\u00e9e), "
          "mais le revenu net du conjoint est nul au Cr\u00e9dit TPS et \u00e0 l'annexe 2 : inscrivez le revenu du "
          "conjoint \u00e0 l'annexe 5, ou confirmez que le conjoint n'en avait pas."}},
        // Married, the spouse's number not typed: it is missing, never the
        // same as the taxpayer's.
        {"the spouse's number is missing",
         "set towidt.26 1\n",
         {"The spouse's social insurance number is missing (Schedule 5: Spouse's social insurance number).",
          "Identification: married or living common-law (or the marital status changed in the year), but the "
          "spouse's net income is nil on the GST credit and on Schedule 2: enter the spouse's income on Schedule 5, "
          "or confirm that the spouse had none."},
         {"Le num\u00e9ro d'assurance sociale du conjoint manque (Annexe 5 : Num\u00e9ro d'assurance sociale du "
          "conjoint).",
          "Identification : mari\u00e9 ou conjoint de fait (ou l'\u00e9tat civil a chang\u00e9 dans l'ann\u00e9e), "
          "mais le revenu net du conjoint est nul au Cr\u00e9dit TPS et \u00e0 l'annexe 2 : inscrivez le revenu du "
          "conjoint \u00e0 l'annexe 5, ou confirmez que le conjoint n'en avait pas."}},
        // A T4A slip with 2,500 of scholarships.
        {"scholarships on a T4A slip",
         "copy toatsb 1\nset toatsb.19 2500\n",
         {"T4A total has scholarships, fellowships or bursaries (line 130): check the $500 exemption and the "
          "education amount."},
         {"Total T4A a des bourses d'\u00e9tudes ou de perfectionnement (ligne 130) : v\u00e9rifiez l'exemption de "
          "500 $ et le montant relatif aux \u00e9tudes."}},
        // Non-resident (status 13) with employment income and no second
        // province; a non-resident is also asked about the GST credit.
        {"a non-resident employee",
         "set towidt.31 13\n",
         {"Identification: a non-resident or deemed resident has T1 General line 101 Employment income but no "
          "Second province (code): enter the province where the employment was performed.",
          "Identification: the taxpayer is a non-resident or deemed resident, left Canada in the year, or died "
          "outside a province without claiming the GST credit: check whether the GST credit may be claimed."},
         {"Identification : un non-r\u00e9sident ou un r\u00e9put\u00e9 r\u00e9sident a la ligne 101 Revenus "
          "d'emploi de la T1 G\u00e9n\u00e9rale, mais aucune Deuxi\u00e8me province (code) : inscrivez la province "
          "o\u00f9 l'emploi a \u00e9t\u00e9 exerc\u00e9.",
          "Identification : le contribuable est non-r\u00e9sident ou r\u00e9put\u00e9 r\u00e9sident, a quitt\u00e9 "
          "le Canada dans l'ann\u00e9e, ou est d\u00e9c\u00e9d\u00e9 hors d'une province sans demander le "
          "cr\u00e9dit pour TPS : v\u00e9rifiez si le cr\u00e9dit pour TPS peut \u00eatre demand\u00e9."}},
        // Left Canada on 30 June 1995: the basic personal amount is
        // prorated to the days in Canada, and the GST credit is asked about.
        {"a date of departure from Canada",
         "set towidt.34 1995-06-30\n",
         {"Identification has a date of entry into or departure from Canada, yet T1 General line 300 Basic personal "
          "amount is not the full amount: check the credits prorated for the days in Canada.",
          "Identification: the taxpayer is a non-resident or deemed resident, left Canada in the year, or died "
          "outside a province without claiming the GST credit: check whether the GST credit may be claimed."},
         {"L'Identification a une date d'arriv\u00e9e au Canada ou de d\u00e9part du Canada, mais la ligne 300 "
          "Montant personnel de base de la T1 G\u00e9n\u00e9rale n'est pas le montant complet : v\u00e9rifiez les "
          "cr\u00e9dits calcul\u00e9s au prorata des jours au Canada.",
          "Identification : le contribuable est non-r\u00e9sident ou r\u00e9put\u00e9 r\u00e9sident, a quitt\u00e9 "
          "le Canada dans l'ann\u00e9e, ou est d\u00e9c\u00e9d\u00e9 hors d'une province sans demander le "
          "cr\u00e9dit pour TPS : v\u00e9rifiez si le cr\u00e9dit pour TPS peut \u00eatre demand\u00e9."}},
        // The return of the period after a bankruptcy on 30 June 1995 (the
        // box ticked first: the date is cleared while no period box is
        // ticked). The box holds "X", so the period's deduction line is
        // raised, with the two lines of every such period.
        {"a deduction in the period after the bankruptcy",
         "set towidt.79 X\nset towidt.77 1995-06-30\nset toaalm.8 2000\n",
         {"Identification: Period after the bankruptcy is ticked, and deductions are claimed (T1 General line 220, "
          "235, 248, 249, 254, 255 or 256, or Other deductions, Other deduction (1)): check that each may be "
          "deducted in the period after the bankruptcy.",
          kNoGstCreditEn, kNoOntarioCreditsEn},
         {"Identification : P\u00e9riode apr\u00e8s la faillite est coch\u00e9e, et des d\u00e9ductions sont "
          "demand\u00e9es (ligne 220, 235, 248, 249, 254, 255 ou 256 de la T1 G\u00e9n\u00e9rale, ou Autres "
          "d\u00e9ductions, Autre d\u00e9duction (1)) : v\u00e9rifiez que chacune peut \u00eatre d\u00e9duite "
          "dans la p\u00e9riode apr\u00e8s la faillite.",
          kNoGstCreditFr, kNoOntarioCreditsFr}},
        // A 500.00 donation receipt in the same period: the bankruptcy is
        // after 27 April 1995, so the donation stays a credit of the period.
        {"a credit in the period after the bankruptcy",
         "set towidt.79 X\nset towidt.77 1995-06-30\nset towdon.13 500\n",
         {"Identification: Period after the bankruptcy is ticked, and credits are claimed (T1 General line 303, 305, "
          "306 or 314 to 326, or medical expenses, donations or gifts): check that each may be claimed in the period "
          "after "
          "the bankruptcy.",
          kNoGstCreditEn, kNoOntarioCreditsEn},
         {"Identification : P\u00e9riode apr\u00e8s la faillite est coch\u00e9e, et des cr\u00e9dits sont "
          "demand\u00e9s (ligne 303, 305, 306 ou 314 \u00e0 326 de la T1 G\u00e9n\u00e9rale, ou des frais "
          "m\u00e9dicaux, des dons ou des dons de biens) : v\u00e9rifiez que chacun peut \u00eatre demand\u00e9 "
          "dans la p\u00e9riode apr\u00e8s la faillite.",
          kNoGstCreditFr, kNoOntarioCreditsFr}},
        // The same period with 2,000.00 typed over line 306 (the amount for
        // an infirm dependant), which the calculation clears for this period:
        // the credits line of the period, the single person's line 306
        // without line 305, and the two lines of every such period.
        {"an infirm dependant in the period after the bankruptcy",
         "set towidt.79 X\nset towidt.77 1995-06-30\noverride towjac.3 2000\n",
         {"Identification: Period after the bankruptcy is ticked, and credits are claimed (T1 General line 303, 305, "
          "306 or 314 to 326, or medical expenses, donations or gifts): check that each may be claimed in the period "
          "after the bankruptcy.",
          kInfirmWithoutEquivalentEn, kNoGstCreditEn, kNoOntarioCreditsEn},
         {"Identification : P\u00e9riode apr\u00e8s la faillite est coch\u00e9e, et des cr\u00e9dits sont "
          "demand\u00e9s (ligne 303, 305, 306 ou 314 \u00e0 326 de la T1 G\u00e9n\u00e9rale, ou des frais "
          "m\u00e9dicaux, des dons ou des dons de biens) : v\u00e9rifiez que chacun peut \u00eatre demand\u00e9 "
          "dans la p\u00e9riode apr\u00e8s la faillite.",
          kInfirmWithoutEquivalentFr, kNoGstCreditFr, kNoOntarioCreditsFr}},
        // Single, with 2,000.00 typed over line 306 (the amount for an infirm
        // dependant) and no line 305.
        {"single with an infirm dependant and no equivalent-to-spouse amount",
         "override towjac.3 2000\n",
         {kInfirmWithoutEquivalentEn},
         {kInfirmWithoutEquivalentFr}},
    };
    const std::vector<std::string> cleanEnglish = ReviewLines("", "en");
    const std::vector<std::string> cleanFrench = ReviewLines("", "fr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Added(cleanEnglish, ReviewLines(c.entries, "en")), c.english);
        EXPECT_EQ(Added(cleanFrench, ReviewLines(c.entries, "fr")), c.french);
    }
}

}  // namespace
}  // namespace quillon::testing
