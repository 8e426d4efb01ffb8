// Each slip, receipt and income statement of the forms manager's tree,
// found by its label in the built form list and entered through the script
// tool where a preparer types it: a 1,000.00 entry in the box that carries
// it reaches the line of the return that the slip's title names. The taxpayer is an Ontario
// resident aged 30, so nothing is routed by age.
#include "core/model/forms_catalogue.h"
#include "core/settings/form_lists.h"
#include "core/settings/resource_files.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The form code of every form the English tree lists, by its label.
std::map<std::string, std::string> CodesByLabel()
{
    quillon::Catalogue catalogue;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(QUILLON_SOURCE_DIR) / "data/forms")) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(quillon::ParseCatalogue(text.str(), file.path().string(), catalogue).ok()) << file.path();
    }
    std::map<int, std::string> codes;
    for (const quillon::CatalogueForm& form : catalogue.forms) codes[form.number] = form.code;
    quillon::ResourceFileTable table;
    EXPECT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RTBLE"}).has_value());
    const auto tree = quillon::DecodeFormTree(*table.Read(quillon::kFormListGroup, 0), "K5RTBLE");
    std::map<std::string, std::string> byLabel;
    if (tree.ok())
        for (const quillon::FormListEntry& e : *tree)
            if (e.form >= 0) byLabel[e.label] = codes[e.form];
    return byLabel;
}

// The entry with every "@" replaced by the form code.
std::string WithCode(std::string entry, const std::string& code)
{
    for (std::size_t at = entry.find('@'); at != std::string::npos; at = entry.find('@', at + code.size()))
        entry.replace(at, 1, code);
    return entry;
}

// The value the tool prints for "get CODE.CELL", or "" when it printed none.
std::string ValueOf(const std::string& out, const std::string& cell)
{
    const std::string key = cell + " = ";
    const auto at = out.find(key);
    if (at == std::string::npos) return "";
    const auto end = out.find('\n', at);
    return out.substr(at + key.size(), end - at - key.size());
}

TEST(SlipFlows, AThousandDollarsInTheBoxReachesTheLineOfTheReturn)
{
    struct Case {
        const char* slip;   // the label the forms manager lists it by
        const char* entry;  // the script lines that type the slip ("@" its code)
        const char* line;   // the return's cell that must show the amount
        const char* shown;
    };
    // T1 lines as cells of the return: 101 is towjac.1, 104 .2, 113 .4,
    // 114 .5, 115 .6, 119 .8, 120 .9, 121 .10, 122 .11, 129 .15; 437 (tax
    // deducted) is .99. A new slip copy that carries a spouse's share starts
    // at 100 %, so its share columns equal its boxes.
    const Case cases[] = {
        // T4 box 14 is the employment income of line 101.
        {"T4", "copy @ 1\nset @.4 1000\n", "towjac.1", "1000.00"},
        // T4 box 46, the donations of the slip, is the first gift of Schedule 9.
        {"T4", "copy @ 1\nset @.22 1000\n", "towdon.1", "1000.00"},
        // T4A: the pension cell reaches line 115 through the pension worksheet;
        // cell 15 reaches line 104 through the employment worksheet (nothing
        // is taken off it: cell 21 of that worksheet is empty).
        {"T4A", "copy @ 1\nset @.4 1000\n", "towjac.6", "1000.00"},
        {"T4A", "copy @ 1\nset @.15 1000\n", "towjac.2", "1000.00"},
        // T4A(P): the first benefit cell is summed into line 114.
        {"T4A(P)", "set @.4 1000\n", "towjac.5", "1000.00"},
        // T4A(OAS): the taxable pension is line 113 (1,000 is below the
        // 4,690.38 that warns).
        {"T4A(OAS)", "set @.4 1000\n", "towjac.4", "1000.00"},
        // T4U: the benefits are line 119.
        {"T4U", "set @.3 1000\n", "towjac.8", "1000.00"},
        // T4RSP: under 65 cell 4 is the first line of the RRSP income
        // worksheet, whose total is line 129.
        {"T4RSP", "copy @ 1\nset @.4 1000\n", "towjac.15", "1000.00"},
        // T4RIF: cell 4 goes to the pension worksheet at any age: line 115.
        {"T4RIF", "copy @ 1\nset @.4 1000\n", "towjac.6", "1000.00"},
        // T4PS: cell 4 is taxable dividends (line 120, no gross-up), cell 5
        // other employment income (line 104).
        {"T4PS", "copy @ 1\nset @.4 1000\n", "towjac.9", "1000.00"},
        {"T4PS", "copy @ 1\nset @.5 1000\n", "towjac.2", "1000.00"},
        // T4F: the slip carries no income line; its tax deducted (cell 6) is
        // line 437 outside Quebec.
        {"T4F", "copy @ 1\nset @.6 1000\n", "towjac.99", "1000.00"},
        // T5: taxable dividends (cell 5) go to line 120 as entered, interest
        // (cell 6) to line 121: 100 % x 1,000.00 each.
        {"T5", "copy @ 1\nset @.5 1000\n", "towjac.9", "1000.00"},
        {"T5", "copy @ 1\nset @.6 1000\n", "towjac.10", "1000.00"},
        // T3: cell 6 is the taxable dividends of line 120, cell 9 interest of
        // line 121 (100 % shares).
        {"T3", "copy @ 1\nset @.6 1000\n", "towjac.9", "1000.00"},
        {"T3", "copy @ 1\nset @.9 1000\n", "towjac.10", "1000.00"},
        // T5013: cell 4 is the partnership income of line 122.
        {"T5013", "copy @ 1\nset @.4 1000\n", "towjac.11", "1000.00"},
        // Jointly held investments: cell 12 less cells 13 and 14 is income of
        // line 121 (100 % share).
        {"Joint invest.", "copy @ 1\nset @.12 1000\n", "towjac.10", "1000.00"},
        // Medical receipts: the receipts add up into the medical expenses of
        // the medical expenses worksheet.
        {"Med. receipts", "set @.203 1000\n", "towmed.120", "1000.00"},
        // Business statement, linked under the business summary: sales of
        // 1,000.00 less 250.00 of advertising is a net income of 750.00 on
        // line 135 (towjac.17).
        {"T2124 1", "link towbus.26 @\nset @.46 1000\nset @.60 250\n", "towjac.17", "750.00"},
        // Professional statement under its summary: fees of 1,000.00 less
        // 250.00 of advertising, 750.00 on line 137 (towjac.20).
        {"T2032 1", "link towprf.26 @\nset @.269 1000\nset @.52 250\n", "towjac.20", "750.00"},
        // Commission statement under its summary: commissions of 1,000.00
        // less 250.00 of advertising, 750.00 on line 139 (towjac.21).
        {"COM 1", "link towcom.14 @\nset @.5 1000\nset @.13 250\n", "towjac.21", "750.00"},
        // Farming statement with NISA under the farming summary: 1,000.00 of
        // income code 61 less 250.00 of expense code 100, 750.00 on line
        // 141 (towjac.22).
        {"NISA farm 1", "link towfrm.26 @\nset @.361 \"61\"\nset @.13 1000\nset @.372 \"100\"\nset @.46 250\n",
         "towjac.22", "750.00"},
        // Rental statement, linked under the rental summary: rents of
        // 1,000.00 less 250.00 of advertising, no building: net rental
        // income 750.00 on line 126 (towjac.12).
        {"T776 1", "link towrnt.2 @\nset @.17 1000\nset @.60 250\n", "towjac.12", "750.00"},
    };
    const auto codes = CodesByLabel();
    for (const Case& c : cases) {
        ASSERT_TRUE(codes.contains(c.slip)) << c.slip << " is not in the forms manager's tree";
        const auto run =
            quillon::testing::RunScriptTool(std::string("new\nset towidt.31 5\nset towidt.89 1965-03-15\n") +
                                            WithCode(c.entry, codes.at(c.slip)) + "recalc\nget " + c.line + "\n");
        ASSERT_EQ(run.status, 0) << c.slip << "\n" << run.out;
        EXPECT_EQ(ValueOf(run.out, c.line), c.shown) << c.slip << "\n" << run.out;
    }
}

}  // namespace
