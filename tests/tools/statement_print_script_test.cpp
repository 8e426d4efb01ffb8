// Business, professional, commission and rental statements printed by
// quillon-script with the return, read back with pdftotext: their lines
// stand in the form's order with their amounts, in English and in French,
// and lines 126, 135, 137 and 139 of the return carry their net incomes. The
// PDFs stay in test-output/.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

using testing::OutputFolder;

// The text of a PDF with its layout, every run of blanks made one.
std::string SqueezedPdfText(const fs::path& pdf)
{
    std::string squeezed;
    for (char c : testing::PdfText(pdf, true)) {
        if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
        squeezed.push_back(c);
    }
    return squeezed;
}

// The script run in the tool's work folder, its return printed into
// `<name>.pdf` there and kept in the output folder; the PDF's text squeezed,
// or nothing (and the test failed) when the tool failed or printed nothing.
std::string PrintedText(const std::string& name, const std::string& script, const char* language)
{
    const fs::path pdf = OutputFolder() / (name + ".pdf");
    fs::remove(pdf);
    const auto run =
        testing::RunScriptTool(script + "print " + pdf.filename().string() + "\n", language, OutputFolder());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::exists(pdf));
    return run.status == 0 && fs::exists(pdf) ? SqueezedPdfText(pdf) : std::string();
}

// Sales of 52,000.00 less 2,000.00 of returns: net sales and gross income
// 50,000.00; advertising 1,200.00, insurance 800.00 and half of 1,000.00 of
// meals make 2,500.00 of expenses; net income 47,500.00, on line 135, with
// the gross income beside it on line 162.
const char* const kBusiness =
    "new\n"
    "link towbus.26 toabua\n"
    "set toabua.2 \"Atelier Tremblay\"\n"
    "set toabua.46 52000\n"
    "set toabua.49 2000\n"
    "set toabua.60 1200\n"
    "set toabua.63 800\n"
    "set toabua.240 1000\n"
    "recalc\n";

// Fees of 80,000.00 with the work in progress excluded; advertising
// 1,000.00, legal and accounting fees 2,500.00 and half of 600.00 of meals
// make 3,800.00 of expenses; net income 76,200.00, on line 137.
const char* const kProfessional =
    "new\n"
    "link towprf.26 toapra\n"
    "set toapra.2 \"Cabinet Lambert\"\n"
    "set toapra.269 80000\n"
    "set toapra.52 1000\n"
    "set toapra.66 2500\n"
    "set toapra.236 600\n"
    "recalc\n";

// Other commissions of 30,000.00; advertising 500.00 and half of 400.00 of
// meals make 700.00 of expenses; net income 29,300.00, on line 139.
const char* const kCommission =
    "new\n"
    "link towcom.14 toacoa\n"
    "set toacoa.1 Lambert\n"
    "set toacoa.5 30000\n"
    "set toacoa.13 500\n"
    "set toacoa.6 400\n"
    "recalc\n";

// Gross rents of 12,000.00; property taxes 2,000.00 and insurance 500.00
// make 2,500.00 of expenses; net income 9,500.00, on line 126. The rental
// statement has no page form of its own: it prints in its layout.
const char* const kRental =
    "new\n"
    "link towrnt.2 toasra\n"
    "set toasra.131 \"12 rue des \xC3\x89rables\"\n"
    "set toasra.17 12000\n"
    "set toasra.68 2000\n"
    "set toasra.61 500\n"
    "recalc\n";

TEST(StatementPrintScript, TheStatementsPrintTheirLinesWithTheirAmounts)
{
    const struct {
        const char* name;
        const char* script;
        const char* language;
        std::vector<std::string> lines;  // in print order
    } cases[] = {
        {"business_statement_en",
         kBusiness,
         "en",
         {"135 Business income (net) 162 50,000.00 135 47,500.00", "T2124 - Statement of Business Activities (1995)",
          "Business name Atelier Tremblay", "Gross sales, commissions or fees 52,000.00",
          "Minus: returns, allowances and discounts 2,000.00", "Net sales, commissions or fees 50,000.00",
          "Gross income 50,000.00", "Gross profit 50,000.00", "Advertising 1,200.00", "Insurance 800.00",
          "Meals and entertainment 1,000.00", "Allowable part (50%) 500.00", "Total expenses 2,500.00",
          "Net income (loss) before adjustments 47,500.00", "Net income (loss) of the business 47,500.00",
          "Your net income (loss) 47,500.00"}},
        {"business_statement_fr",
         kBusiness,
         "fr",
         {"T2124 - État des résultats des activités d'une entreprise (1995)", "Nom de l'entreprise Atelier Tremblay",
          "Ventes, commissions ou honoraires bruts 52,000.00", "Moins : rendus, rabais et escomptes 2,000.00",
          "Ventes, commissions ou honoraires nets 50,000.00", "Revenu brut 50,000.00", "Publicité 1,200.00",
          "Assurances 800.00", "Repas et représentation 1,000.00", "Partie admissible (50 %) 500.00",
          "Total des dépenses 2,500.00", "Revenu net (perte nette) avant rajustements 47,500.00",
          "Votre revenu net (perte nette) 47,500.00"}},
        {"professional_statement_en",
         kProfessional,
         "en",
         {"137 Professional income (net) 164 80,000.00 137 76,200.00",
          "T2032 - Statement of Professional Activities (1995)", "Business name Cabinet Lambert",
          "Professional fees 80,000.00", "Net fees 80,000.00", "Gross income 80,000.00", "Advertising 1,000.00",
          "Meals and entertainment 600.00", "Allowable part (50%) 300.00",
          "Legal, accounting and other professional fees 2,500.00", "Total expenses 3,800.00",
          "Net income (loss) before adjustments 76,200.00", "Your net income (loss) 76,200.00"}},
        {"professional_statement_fr",
         kProfessional,
         "fr",
         {"T2032 - État des résultats des activités d'une profession libérale (1995)",
          "Honoraires professionnels 80,000.00", "Revenu brut 80,000.00", "Publicité 1,000.00",
          "Frais comptables, juridiques et autres honoraires 2,500.00", "Total des dépenses 3,800.00",
          "Votre revenu net (perte nette) 76,200.00"}},
        {"commission_statement_en",
         kCommission,
         "en",
         {"139 Commission income (net) 166 30,000.00 139 29,300.00", "Commission statement (1995)", "Name Lambert",
          "Other commissions 30,000.00", "Gross commissions 30,000.00", "Advertising 500.00",
          "Meals and entertainment 400.00", "Allowable part (50%) 200.00", "Total expenses 700.00",
          "Net income (loss) before adjustments 29,300.00", "Your net income (loss) 29,300.00"}},
        {"rental_statement_en",
         kRental,
         "en",
         {"126 Rental income (net)", "9,500.00", "Gross rents 12,000.00", "Insurance 500.00", "Property taxes 2,000.00",
          "Total expenses 2,500.00"}},
        {"rental_statement_fr", kRental, "fr", {"Loyers bruts 12,000.00", "Impôts fonciers 2,000.00"}},
        {"commission_statement_fr",
         kCommission,
         "fr",
         {"État des commissions (1995)", "Autres commissions 30,000.00", "Commissions brutes 30,000.00",
          "Total des dépenses 700.00", "Votre revenu net (perte nette) 29,300.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = PrintedText(c.name, c.script, c.language);
        if (text.empty()) continue;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\nafter:\n" << text.substr(at, 3000);
            if (found != std::string::npos) at = found;
        }
    }
}

// A return printed as a preparer prints it leaves out the pages and the
// parts of pages that hold nothing for it: the business statement of a
// calendar-year business without a home office or a vehicle prints no page
// of those, the rental statement of a sole owner no line of a share, the
// T1's page 4 no Alberta credit for another province, and no return the
// jacket's page of notes. Every page it prints holds more than the
// identification lines at its head.
TEST(StatementPrintScript, PagesAndPartsThatHoldNothingForTheReturnAreLeftOut)
{
    const std::string ontario = "set towidt.31 5\n", alberta = "set towidt.31 2\n";
    // Heat of 1,200.00 for the home office: the home part prints with it.
    const std::string homeOffice = std::string(kBusiness) + "set toabua.208 1200\nrecalc\n";
    const struct {
        const char* name;
        std::string script;
        const char* language;
        std::vector<std::string> printed;
        std::vector<std::string> leftOut;
    } cases[] = {
        {"business_pages_en",
         kBusiness + ontario,
         "en",
         {"T2124 - Statement of Business Activities (1995)", "T2124 - Net income", "Your net income (loss) 47,500.00"},
         {"Business-use-of-home", "T2124 - Motor vehicle expenses", "Fiscal period not ending", "Jacket page 4",
          "Alberta credit carried to the T1"}},
        {"business_pages_fr",
         kBusiness + ontario,
         "fr",
         {"\xC3\x89tat entreprise 1 T2124 1", "T2124 - Revenu net", "Votre revenu net (perte nette) 47,500.00"},
         {"Usage de la r\xC3\xA9sidence", "T2124 - Frais de v\xC3\xA9hicule", "Exercice ne finissant pas",
          "Cr\xC3\xA9"
          "dit de l'Alberta",
          "Business statement 1"}},
        {"business_home_office_en",
         homeOffice + ontario,
         "en",
         {"T2124 - Business-use-of-home expenses", "Heat 1,200.00", "Your net income (loss) 46,300.00"},
         {"T2124 - Motor vehicle expenses"}},
        {"rental_sole_owner_en",
         kRental + alberta,
         "en",
         {"Net income (loss) after the allowance 9,500.00", "Alberta credit carried to the T1"},
         {"Your share of the net income", "Your spouse's share"}},
        {"rental_sole_owner_fr",
         kRental + alberta,
         "fr",
         {"\xC3\x89tat location 1 T776 1",
          "Revenu net (perte nette) apr\xC3\xA8s la d\xC3\xA9"
          "duction 9,500.00",
          "Cr\xC3\xA9"
          "dit de l'Alberta report\xC3\xA9 \xC3\xA0 la T1"},
         {"Votre part du revenu net", "Rental statement 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = PrintedText(c.name, c.script + "recalc\n", c.language);
        if (text.empty()) continue;
        for (const std::string& line : c.printed) EXPECT_NE(text.find(line), std::string::npos) << line;
        for (const std::string& line : c.leftOut) EXPECT_EQ(text.find(line), std::string::npos) << line;
        std::size_t page = 1;
        for (std::size_t at = 0; at < text.size(); ++page) {
            const std::size_t end = std::min(text.find('\f', at), text.size());
            int lines = 0;
            for (std::size_t i = at, start = at; i <= end; ++i) {
                if (i == end || text[i] == '\n') {
                    if (text.find_first_not_of(" \f", start) < i) ++lines;
                    start = i + 1;
                }
            }
            // The text ends with the last page's form feed.
            if (end + 1 < text.size() || lines > 0) {
                EXPECT_GT(lines, 3) << "page " << page;
            }
            at = end + 1;
        }
    }
}

// The title line stamped over each statement page names the statement as
// the forms manager lists it in the print's language, with its label at
// the right.
TEST(StatementPrintScript, TheTitleLineIsInThePrintsLanguage)
{
    const struct {
        const char* name;
        const char* script;
        const char* language;
        const char* title;
        const char* other;  // the title in the other language, never printed
    } cases[] = {
        {"business_title_en", kBusiness, "en", "Business statement 1 T2124 1", "État entreprise 1"},
        {"business_title_fr", kBusiness, "fr", "État entreprise 1 T2124 1", "Business statement 1"},
        {"rental_title_en", kRental, "en", "Rental statement 1 T776 1", "État location 1"},
        {"rental_title_fr", kRental, "fr", "État location 1 T776 1", "Rental statement 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = PrintedText(c.name, c.script, c.language);
        if (text.empty()) continue;
        EXPECT_NE(text.find(c.title), std::string::npos) << text.substr(0, 3000);
        EXPECT_EQ(text.find(c.other), std::string::npos);
    }
}

}  // namespace
}  // namespace quillon
