// Review and e-file report lines as a preparer reads them: each row a small
// return typed where a preparer types it (slips, statements, the
// identification), recalculated, its report printed in English and in
// French; a row names the lines its condition raises and the lines an
// ordinary entry must not raise, and the summary-record fields it reads back.
#include "diagnostics/efile_checks.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/transmission_checks.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quillon::test_support {
namespace {

struct Said {
    const char* en;
    const char* fr;
};

struct Field {
    const char* cell;
    double value;
};

struct TextField {
    const char* cell;
    const char* text;
};

struct Row {
    const char* name;
    std::string entries;
    const char* report;  // "review" or "review efile"
    std::vector<Said> raised;
    std::vector<Said> notRaised;
    std::vector<Field> record;
    std::vector<TextField> recordTexts = {};
};

const Said kNoStreet{
    "The mailing address has no street line (Identification, Street address or P.O. box): type the number and "
    "street, or the P.O. box or rural route.",
    "L'adresse postale n'a pas de ligne de rue (Identification, Numéro et rue, ou case postale) : inscrivez le "
    "numéro et la rue, ou la case postale ou la route rurale."};
const Said kCareOfCharacters{
    "The care-of line holds a character that cannot be filed (Identification, In care of (c/o)): use only letters, "
    "digits, blanks and - ' . / &.",
    "La ligne « aux soins de » contient un caractère non admis (Identification, Aux soins de (a/s)) : n'utilisez "
    "que des lettres, des chiffres, des blancs et - ' . / &."};
const Said kStreetCharacters{
    "The street line begins or ends with a character other than a letter or digit, or holds one that cannot be "
    "filed (Identification, Street address or P.O. box): use only letters, digits, blanks and - ' . / &.",
    "La ligne de rue commence ou finit par un caractère autre qu'une lettre ou un chiffre, ou contient un caractère "
    "non admis (Identification, Numéro et rue, ou case postale) : n'utilisez que des lettres, des chiffres, des "
    "blancs et - ' . / &."};
const Said kTelephoneDigits{
    "The telephone number holds characters other than digits (the record takes it from Identification, Name on the "
    "mailing address): type the telephone there as (999)999-9999, or leave the line empty.",
    "Le num\u00e9ro de t\u00e9l\u00e9phone contient autre chose que des chiffres (l'enregistrement le prend \u00e0 "
    "Nom sur l'adresse postale de l'Identification) : inscrivez-y le t\u00e9l\u00e9phone sous la forme "
    "(999)999-9999, ou laissez la ligne vide."};
const Said kInvestmentLossWithoutGross{
    "A business investment loss is deducted on line 217 without its gross amount (T1 General, line 217 Business "
    "investment loss; Business loss, Total business investment losses): enter the losses on Business loss so that "
    "their total goes beside line 217, and remove any amount typed over line 217.",
    "Une perte au titre d'un placement d'entreprise est d\u00e9duite \u00e0 la ligne 217 sans son montant brut (T1 "
    "G\u00e9n\u00e9rale, ligne 217 Perte au titre d'un placement d'entreprise; Perte placement, Total des pertes au "
    "titre de placements d'entreprise) : inscrivez les pertes \u00e0 Perte placement pour que leur total figure "
    "\u00e0 c\u00f4t\u00e9 de la ligne 217, et enlevez tout montant inscrit par-dessus la ligne 217."};
const Said kGstNoChildren{
    "GST credit: the credit is claimed with no children, yet T1 General claims line 305 Equivalent-to-spouse amount or "
    "line 306 Amount for infirm dependants age 18 or older, and Schedule 5 has a dependant under 18: enter the number "
    "of children on the GST credit.",
    "Cr\u00e9dit TPS : le cr\u00e9dit est demand\u00e9 sans enfant, mais la T1 G\u00e9n\u00e9rale demande la ligne "
    "305 Montant \u00e9quivalent pour conjoint ou la ligne 306 Personnes \u00e0 charge ayant une d\u00e9ficience (18 "
    "ans +), et l'annexe 5 a une personne \u00e0 charge de moins de 18 ans : inscrivez le nombre d'enfants au "
    "Cr\u00e9dit TPS."};
// A daughter born 10 March 1991 on Schedule 5 (under 18 at the end of 1995)
// and 2,000.00 typed over line 306.
const std::string kChildAndInfirmDependant =
    "set towdep.47 Anna\nset towdep.50 1991-03-10\nset towdep.56 0\noverride towjac.3 2000\n";
const Said kBeside437AboveTax{
    "E-file, Second amount beside line 437 is above T1 General line 437 Total income tax deducted: correct the second "
    "amount.",
    "TED, Deuxi\u00e8me montant \u00e0 c\u00f4t\u00e9 de la ligne 437 d\u00e9passe la ligne 437 Imp\u00f4t total "
    "retenu de la T1 G\u00e9n\u00e9rale : corrigez le deuxi\u00e8me montant."};
const Said kBeside437Alone{
    "Only one of E-file, Second amount beside line 437 and Third amount beside line 437 is filled: enter both, or "
    "remove the one entered.",
    "Un seul de TED, Deuxi\u00e8me montant \u00e0 c\u00f4t\u00e9 de la ligne 437 et Troisi\u00e8me montant \u00e0 "
    "c\u00f4t\u00e9 de la ligne 437 est rempli : inscrivez les deux, ou enlevez celui qui est inscrit."};
const Said kBeside437SecondAboveThird{
    "E-file, Second amount beside line 437 is above Third amount beside line 437: correct the two amounts.",
    "TED, Deuxi\u00e8me montant \u00e0 c\u00f4t\u00e9 de la ligne 437 d\u00e9passe Troisi\u00e8me montant \u00e0 "
    "c\u00f4t\u00e9 de la ligne 437 : corrigez les deux montants."};
const Said kBeside437InQuebec{
    "A resident of Quebec has E-file, Second amount beside line 437 and Third amount beside line 437 "
    "(Identification, Province or status (code)): check the province of residence, or remove the two amounts.",
    "Un r\u00e9sident du Qu\u00e9bec a TED, Deuxi\u00e8me montant \u00e0 c\u00f4t\u00e9 de la ligne 437 et "
    "Troisi\u00e8me montant \u00e0 c\u00f4t\u00e9 de la ligne 437 (Identification, Province ou statut (code)) : "
    "v\u00e9rifiez la province de r\u00e9sidence, ou enlevez les deux montants."};
// A T4 slip of 40,000.00 with 1,000.00 of tax deducted: line 437 is 1,000.
const std::string kTaxDeducted = "copy toatsc 1\nset toatsc.4 40000\nset toatsc.9 1000\n";
const Said kTotalIncome{"The total income differs from the sum of its lines (T1 General).",
                        "Le revenu total diffère de la somme de ses lignes (T1 Générale)."};

// A mailing address typed apart from the home address (the box that frees
// its lines ticked), with the same place, so that only its street lines differ.
const std::string kMailing = "set towidt.22 X\n";
const std::string kPlace = "set towidt.69 Ottawa\nset towidt.70 ON\nset towidt.71 K1A0B1\n";
// The home address's place; Same as home address is ticked by default, so
// the home lines become the mailing address.
const std::string kHomePlace = "set towidt.12 Ottawa\nset towidt.13 ON\nset towidt.14 K1A0B1\n";

std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// The program binds the report routines; the other tests of this program
// bind their own, so they are unbound again after each test.
class ReportLinesScriptTest : public ProgramScriptTest {
protected:
    void TearDown() override
    {
        for (std::uint16_t form : {kReviewReportForm, kEfileReportForm, kTransmissionReportForm})
            InstallReportRoutine(form, nullptr);
        ProgramScriptTest::TearDown();
    }
};

TEST_F(ReportLinesScriptTest, EachConditionWithTheLineItRaises)
{
    const std::vector<Row> rows = {
        {"address on one line, typed in the street line",
         kMailing + "set towidt.68 \"12 Main Street\"\n" + kPlace,
         "review efile",
         {},
         {kNoStreet, kCareOfCharacters, kStreetCharacters},
         {}},
        {"address on two lines, care of and street",
         kMailing + "set towidt.10 \"c/o Jean Roy\"\nset towidt.68 \"12 Main Street\"\n" + kPlace,
         "review efile",
         {},
         {kNoStreet, kCareOfCharacters, kStreetCharacters},
         {}},
        // The home lines go to the mailing lines of the same words: the
        // care-of line to the record's care-of field, the street line to its
        // street field.
        {"home address on one line, typed in its street line",
         "set towidt.11 \"12 Main Street\"\n" + kHomePlace,
         "review efile",
         {},
         {kNoStreet, kCareOfCharacters, kStreetCharacters},
         {},
         {{"towidt.68", "12 Main Street"}, {"toaefs.13", ""}, {"toaefs.14", "12 Main Street"}}},
        {"home address on two lines, care of and street",
         "set towidt.97 \"c/o Jean Roy\"\nset towidt.11 \"12 Main Street\"\n" + kHomePlace,
         "review efile",
         {},
         {kNoStreet, kCareOfCharacters, kStreetCharacters},
         {},
         {{"toaefs.13", "c/o Jean Roy"}, {"toaefs.14", "12 Main Street"}}},
        {"home street typed in the home care-of line only",
         "set towidt.97 \"12 Main Street\"\n" + kHomePlace,
         "review efile",
         {kNoStreet},
         {kCareOfCharacters},
         {},
         {{"toaefs.13", "12 Main Street"}, {"toaefs.14", ""}}},
        {"street typed in the care-of line only",
         kMailing + "set towidt.10 \"12 Main Street\"\n" + kPlace,
         "review efile",
         {kNoStreet},
         {kCareOfCharacters},
         {}},
        // '#' is outside the address set of the filing format.
        {"care-of line with a character the filing refuses",
         kMailing + "set towidt.10 \"Apt #4\"\nset towidt.68 \"12 Main Street\"\n" + kPlace,
         "review efile",
         {kCareOfCharacters},
         {kNoStreet, kStreetCharacters},
         {}},
        {"identification left empty",
         "",
         "review efile",
         {{"The social insurance number is missing (Identification, Social insurance number): type the nine digits "
           "from the person's card.",
           "Le numéro d'assurance sociale manque (Identification, Numéro d'assurance sociale) : inscrivez les neuf "
           "chiffres de la carte de la personne."},
          {"The date of birth is missing (Identification, Date of birth): type it as day, month and year.",
           "La date de naissance manque (Identification, Date de naissance) : inscrivez le jour, le mois et "
           "l'année."},
          {"The first or last name is missing (Identification, First name and Last name): type both.",
           "Le prénom ou le nom manque (Identification, Prénom et Nom de famille) : inscrivez les deux."},
          {"The city of the mailing address is missing (Identification, Mailing address: City): type it.",
           "La ville de l'adresse postale manque (Identification, Adresse postale : Ville) : inscrivez-la."},
          kNoStreet},
         {},
         {}},
        {"tax deducted on a T4 slip without income",
         "copy toatsc 1\nset toatsc.9 300\n",
         "review efile",
         {{"Income tax deducted is claimed but no income that tax is deducted from is reported (T1 General, line 437 "
           "Total income tax deducted): enter the income of the slips (lines 101, 113, 114, 115, 119, 129 or the "
           "self-employment lines), or correct the tax deducted.",
           "De l'impôt retenu est demandé, mais aucun revenu sur lequel de l'impôt est retenu n'est déclaré (T1 "
           "Générale, ligne 437 Impôt total retenu) : inscrivez les revenus des feuillets (lignes 101, 113, 114, 115, "
           "119, 129 ou les lignes de travail indépendant), ou corrigez l'impôt retenu."}},
         {},
         {}},
        // Line 101 of -500 is below the 0 of line 102.
        {"negative employment income without commissions",
         "copy toatsc 1\nset toatsc.4 -500\n",
         "review efile",
         {{"Employment income is negative or below the commissions it includes (T1 General, line 101 Employment "
           "income and line 102 Commissions (included in line 101)): correct the employment slips.",
           "Les revenus d'emploi sont négatifs ou inférieurs aux commissions qu'ils comprennent (T1 Générale, ligne "
           "101 Revenus d'emploi et ligne 102 Commissions (incluses à la ligne 101)) : corrigez les feuillets "
           "d'emploi."}},
         {},
         {{"toaefs.21", -500}}},
        // A single person: the gross sales of the statement are line 162.
        {"single self-employed person",
         "link towbus.26 toabua\nset toabua.2 \"Corner shop\"\nset toabua.46 20000\n",
         "review",
         {{"A spouse's return is open, or gross self-employment income is entered (T1 General, lines 162 to 170): a "
           "self-employed person and the spouse of one may file by June 15, 1996, but any balance owing is due by "
           "April 30, 1996.",
           "La déclaration du conjoint est ouverte, ou un revenu brut de travail indépendant est inscrit (T1 "
           "Générale, lignes 162 à 170) : un travailleur indépendant et son conjoint peuvent produire jusqu'au 15 "
           "juin 1996, mais tout solde dû doit être payé au plus tard le 30 avril 1996."}},
         {},
         {}},
        // 3,000.00 deducted from 40,000.00 leaves far more than 2,000.00 owing,
        // so the instalment base applies; with no 1994 base its quarter is 0.
        {"employee with a balance owing and no 1994 instalment base",
         "copy toatsc 1\nset toatsc.4 40000\nset toatsc.9 3000\n",
         "review",
         {{"Instalments: Instalment base for 1994 (first two instalments) is empty, so the March 15 and June 15 "
           "instalments come to nil; type the 1994 net tax owing there, or enter Your own estimate of the "
           "instalment base.",
           "Acomptes : Base des acomptes de 1994 (deux premiers acomptes) est vide, donc les acomptes du 15 mars et "
           "du 15 juin sont nuls; inscrivez-y l'impôt net à payer de 1994, ou inscrivez Votre estimation de la base "
           "des acomptes."}},
         {},
         {{"towins.4", 0}, {"towins.6", 0}}},
        // Box 11 is the taxable amount: line 120 takes it whole.
        {"T5 dividends",
         "copy toatsg 1\nset toatsg.5 1000\n",
         "review efile",
         {},
         {kTotalIncome},
         {{"toaefs.28", 1000}, {"toaefs.41", 1000}}},
        // Box 18 of 800.00 at the three-quarter inclusion: line 127 of 600.
        {"T5 capital gains dividends",
         "copy toatsg 1\nset toatsg.9 800\n",
         "review efile",
         {},
         {kTotalIncome},
         {{"toaefs.32", 600}, {"toaefs.41", 600}}},
        {"T5 dividends and capital gains dividends",
         "copy toatsg 1\nset toatsg.5 1000\nset toatsg.9 800\n",
         "review efile",
         {},
         {kTotalIncome},
         {{"toaefs.28", 1000}, {"toaefs.32", 600}, {"toaefs.41", 1600}}},
        // 500.00 beside line 437 with no tax deducted and no third amount:
        // above line 437 (0), alone, and above the third (0).
        {"second amount beside line 437 without tax deducted",
         "copy toatsc 1\nset toatsc.4 40000\nset towefl.128 500\n",
         "review efile",
         {kBeside437AboveTax, kBeside437Alone, kBeside437SecondAboveThird},
         {kBeside437InQuebec},
         {}},
        // 500.00 and 800.00 beside line 437 of 1,000.00: both below it, the
        // second below the third.
        {"both amounts beside line 437 within the tax deducted",
         kTaxDeducted + "set towefl.128 500\nset towefl.129 800\n",
         "review efile",
         {},
         {kBeside437AboveTax, kBeside437Alone, kBeside437SecondAboveThird, kBeside437InQuebec},
         {}},
        {"both amounts beside line 437 for a resident of Quebec",
         "set towidt.31 6\n" + kTaxDeducted + "set towefl.128 500\nset towefl.129 800\n",
         "review efile",
         {kBeside437InQuebec},
         {kBeside437AboveTax, kBeside437Alone, kBeside437SecondAboveThird},
         {}},
        // The record reads the mailing address's last line as a telephone
        // in the mask (999)999-9999 and splits it into the area code and the
        // seven digits.
        {"telephone typed in its mask",
         kMailing + "set towidt.68 \"12 Main Street\"\nset towidt.74 (613)555-1234\n" + kPlace,
         "review efile",
         {},
         {kTelephoneDigits},
         {},
         {{"toaefs.52", "613"}, {"toaefs.26", "5551234"}}},
        {"telephone with letters",
         kMailing + "set towidt.68 \"12 Main Street\"\nset towidt.74 (613)555-CALL\n" + kPlace,
         "review efile",
         {kTelephoneDigits},
         {},
         {},
         {{"toaefs.52", "613"}, {"toaefs.26", "555CALL"}}},
        // 1,000.00 typed over line 217 with no Business loss worksheet: the
        // deduction goes to the record without the gross losses beside it
        // (0).
        {"business investment loss typed over line 217",
         "override towjac.32 1000\n",
         "review efile",
         {kInvestmentLossWithoutGross},
         {},
         {{"toaefs.117", 1000}, {"toaefs.74", 0}}},
        // The GST credit counts the daughter among its children, so the line
        // stays silent; with the count typed over as 0 it is raised.
        {"line 306 and a child counted on the GST credit",
         kChildAndInfirmDependant,
         "review",
         {},
         {kGstNoChildren},
         {}},
        {"line 306 and a child, the GST credit's children typed over as 0",
         kChildAndInfirmDependant + "override towgst.8 0\n",
         "review",
         {kGstNoChildren},
         {},
         {}},
        // Died on 1 May 1995: the identification answers Died in 1995 yes.
        {"died in 1995",
         "set towidt.36 1995-05-01\n",
         "review efile",
         {{"The return is for a person who died in 1995 (Identification, Date of death): a deceased person's return "
           "cannot be filed electronically; file it on paper, or check the date of death.",
           "La d\u00e9claration est celle d'une personne d\u00e9c\u00e9d\u00e9e en 1995 (Identification, Date du "
           "d\u00e9c\u00e8s) : la d\u00e9claration d'une personne d\u00e9c\u00e9d\u00e9e ne peut pas \u00eatre "
           "transmise \u00e9lectroniquement; produisez-la sur papier, ou v\u00e9rifiez la date du d\u00e9c\u00e8s."}},
         {},
         {}},
        // Left Canada on 30 June 1995: a part-year return, whose basic
        // personal amount is prorated below 6,456.
        {"left Canada in 1995",
         "set towidt.34 1995-06-30\n",
         "review efile",
         {{"The person is a non-resident or deemed resident, or entered or left Canada in 1995 (Identification, "
           "Province or status (code), Date of entry into Canada or Date of departure from Canada): file the return on "
           "paper, or correct those entries.",
           "La personne est non-r\u00e9sidente ou r\u00e9put\u00e9e r\u00e9sidente, ou est arriv\u00e9e au Canada "
           "ou en est partie en 1995 (Identification, Province ou statut (code), Date d'arriv\u00e9e au Canada ou "
           "Date de d\u00e9part du Canada) : produisez la d\u00e9claration sur papier, ou corrigez ces donn\u00e9es."},
          {"T1 General line 300 Basic personal amount is not the full 1995 amount of 6,456: remove any amount typed "
           "over line 300; a part-year return (Identification, Date of entry into Canada or Date of departure from "
           "Canada) has it prorated and is filed on paper.",
           "La ligne 300 Montant personnel de base de la T1 G\u00e9n\u00e9rale n'est pas le montant complet de 6 456 "
           "de 1995 : enlevez tout montant inscrit par-dessus la ligne 300; une d\u00e9claration d'une partie de "
           "l'ann\u00e9e (Identification, Date d'arriv\u00e9e au Canada ou Date de d\u00e9part du Canada) a un "
           "montant calcul\u00e9 au prorata et est produite sur papier."}},
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string gets;
        for (const Field& f : row.record) gets += std::string("get ") + f.cell + "\n";
        for (const TextField& f : row.recordTexts) gets += std::string("get ") + f.cell + "\n";
        const std::string script = "new\nset towidt.31 5\n" + row.entries + "recalc\n" + row.report + "\n" + gets;
        // French first: the driver keeps the language of its last run, and the
        // other tests of this program read English.
        for (const char* language : {"fr", "en"}) {
            SCOPED_TRACE(language);
            const ScriptOutcome outcome = RunScriptText(script, dir_.string(), language);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            const std::vector<std::string> lines = Lines(outcome.out);
            const bool english = std::string(language) == "en";
            for (const Said& said : row.raised) EXPECT_TRUE(Has(lines, english ? said.en : said.fr)) << said.en;
            for (const Said& said : row.notRaised) EXPECT_FALSE(Has(lines, english ? said.en : said.fr)) << said.en;
            const auto values = ReadScriptValues(outcome.out);
            for (const TextField& f : row.recordTexts)
                EXPECT_TRUE(Has(lines, std::string(f.cell) + " = \"" + f.text + "\"")) << f.cell;
            for (const Field& f : row.record) {
                ASSERT_TRUE(values.contains(f.cell)) << f.cell;
                EXPECT_EQ(values.at(f.cell), f.value) << f.cell;
            }
        }
    }
}

}  // namespace
}  // namespace quillon::test_support
