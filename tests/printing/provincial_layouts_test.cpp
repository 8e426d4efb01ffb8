// The provincial and territorial worksheets' built layouts: each line a
// preparer reads stands on the row of the cell its calculation fills,
// with its label in English and in French, and only the lines a
// preparer types are drawn as entries.
#include "core/model/form_registry.h"
#include "core/text/charset.h"
#include "core/settings/resource_files.h"
#include "printing/layout/layout_renderer.h"
#include "printing/layout/print_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quillon {
namespace {

// The text on the cell's row to its left, or "" when none stands there.
std::string LabelOf(const PrintLayout& layout, std::uint16_t form, std::uint16_t cell, bool* calculated)
{
    for (const LayoutCell& c : layout.cells) {
        if (c.address.form != form || c.address.cell != cell) continue;
        *calculated = (c.flags & layout_cell_flag::kCalculated) != 0;
        // The nearest text to the left: a text's baseline and a cell's top
        // differ by less than a row.
        std::string label;
        int best = 10;
        for (std::size_t i = 0; i < layout.texts.size(); ++i) {
            const LayoutText& t = layout.texts[i];
            if (t.x < c.x && std::abs(t.y - c.y) < best) {
                best = std::abs(t.y - c.y);
                label = AnsiToUtf8(OemToAnsi(layout.TextString(i)));  // the layout texts are in the PC set
            }
        }
        return label;
    }
    return "<no cell>";
}

TEST(ProvincialLayouts, EachLineStandsOnTheCellOfItsMeaning)
{
    const struct {
        const char* form;
        std::uint16_t cell;
        const char* english;
        const char* french;
        bool calculated;
    } lines[] = {
        // Alberta: 45.5% of the basic federal tax, 8% surtax over $3,500,
        // 0.5% flat tax; cell 10 flows to line 428, cell 11 to line 479.
        {"towcrb", 23, "Basic federal tax",
         "Imp\xC3\xB4t f\xC3\xA9"
         "d\xC3\xA9ral de base",
         true},
        {"towcrb", 1, "Basic Alberta tax (45.5% of basic federal tax)",
         "Imp\xC3\xB4t de base de l'Alberta (45,5 % de l'imp\xC3\xB4t f\xC3\xA9"
         "d\xC3\xA9ral de base)",
         true},
        {"towcrb", 3, "Flat tax (0.5% of taxable income)", "Imp\xC3\xB4t uniforme (0,5 % du revenu imposable)", true},
        {"towcrb", 10, "Alberta tax (to line 428)", "Imp\xC3\xB4t de l'Alberta (\xC3\xA0 la ligne 428)", true},
        {"towcrb", 20, "Alberta political contributions", "Contributions politiques \xC3\xA0 l'Alberta", false},
        {"towcrb", 11, "Political contribution tax credit (to line 479)",
         "Cr\xC3\xA9"
         "dit pour contributions politiques (\xC3\xA0 la ligne 479)",
         true},
        // British Columbia: 52.5%, surtaxes of 30% over $5,300 and 20% over
        // $9,000 of the tax; cell 5 is the tax.
        {"towbct", 1, "Basic British Columbia tax (52.5% of basic federal tax)", nullptr, true},
        {"towbct", 6, "Surtax (30% of that tax over $5,300)", nullptr, true},
        {"towbct", 19, "Surtax (20% of that tax over $9,000)", nullptr, true},
        {"towbct", 9, "Dependants claimed (count)", nullptr, true},
        {"towbct", 5, "British Columbia tax (to line 428)", nullptr, true},
        // Saskatchewan: 50%, flat tax 2%, surtax 15% over $4,000; cell 24
        // is typed; cell 11 is the tax.
        {"towcrc", 31, "Flat tax (2% of that income)", nullptr, true},
        {"towcrc", 20, "Surtax (15% of basic tax and flat tax over $4,000)", nullptr, true},
        {"towcrc", 15, "Children ($250 each, at most $1,000)", nullptr, true},
        {"towcrc", 24, "Other credit",
         "Autre cr\xC3\xA9"
         "dit",
         false},
        {"towcrc", 11, "Saskatchewan tax (to line 428)", nullptr, true},
        // Manitoba: 52% and 2% flat tax; cell 38 is the tax.
        {"towtcm", 1, "Basic Manitoba tax (52% of basic federal tax)", nullptr, true},
        {"towtcm", 2, "Flat tax (2% of that income)", nullptr, true},
        {"towtcm", 9, "Manitoba tax credit", nullptr, true},
        {"towtcm", 38, "Manitoba tax (to line 428)", "Imp\xC3\xB4t du Manitoba (\xC3\xA0 la ligne 428)", true},
        // Ontario: 58%, surtaxes 20% over $5,500 and 10% over $8,000;
        // cells 18 and 21 are typed; cell 7 is the tax.
        {"towont", 1, "Basic Ontario tax (58%)", nullptr, true},
        {"towont", 16, "Surtax (10% of Ontario tax over $8,000)", nullptr, true},
        {"towont", 18, "Other credit of the year", nullptr, false},
        {"towont", 21, "Other credit carried from earlier years", nullptr, false},
        {"towont", 7, "Net Ontario tax", nullptr, true},
        // Ontario credits: rent and property tax come from Schedule 5, so
        // only the student residence amount, the OHOSP answer and
        // contributions and the political contributions are typed here;
        // cell 21 is the occupancy cost, 10 the property tax credit, 25 the
        // sales tax credit, 15 the two after the income reduction, 39 the
        // OHOSP credit, 16 the political credit, 17 the total to line 479.
        // Typed on Schedule 5 only, as the labels say.
        {"towcre", 42, "Rent paid (typed on Schedule 5)", "Loyer pay\xC3\xA9 (inscrit \xC3\xA0 l'annexe 5)", true},
        {"towcre", 19, "Property tax paid (typed on Schedule 5)", nullptr, true},
        {"towcre", 20, "Student residence (at most $25)", nullptr, false},
        {"towcre", 21, "Occupancy cost (20% of rent, property tax, residence)", nullptr, true},
        {"towcre", 10, "Property tax credit",
         "Cr\xC3\xA9"
         "dit d'imp\xC3\xB4t foncier",
         true},
        {"towcre", 25, "Sales tax credit",
         "Cr\xC3\xA9"
         "dit de taxe de vente",
         true},
        {"towcre", 13, "Reduction", nullptr, true},
        {"towcre", 15, "Property and sales tax credits (at most $1,000)", nullptr, true},
        {"towcre", 47, "Eligible for the OHOSP credit (Y or N)",
         "Admissible au cr\xC3\xA9"
         "dit pour REL (O ou N)",
         false},
        {"towcre", 48, "Spouse or equivalent-to-spouse amount", nullptr, true},
        {"towcre", 36, "Your OHOSP contributions (at most $2,000)", nullptr, false},
        {"towcre", 37, "Spouse's OHOSP contributions (at most $2,000)", nullptr, false},
        {"towcre", 39, "OHOSP credit",
         "Cr\xC3\xA9"
         "dit pour REL",
         true},
        {"towcre", 46, "Ontario political contributions", "Contributions politiques ontariennes", false},
        {"towcre", 29, "Credit on the contributions (at most $750)", nullptr, true},
        {"towcre", 16, "Political contribution tax credit", nullptr, true},
        {"towcre", 17, "Ontario tax credits (to line 479)",
         "Cr\xC3\xA9"
         "dits d'imp\xC3\xB4t de l'Ontario (\xC3\xA0 la ligne 479)",
         true},
        // New Brunswick: 64%, surtax 8% over $13,500; cell 40 the tax,
        // cell 8 the credits; cells 2, 10 and 15 are typed.
        {"towcrg", 36, "Basic New Brunswick tax (64% of basic federal tax)", nullptr, true},
        {"towcrg", 37, "Surtax (8% of basic tax over $13,500)", nullptr, true},
        {"towcrg", 40, "New Brunswick tax (to line 428)", nullptr, true},
        {"towcrg", 2, "Political contributions", "Contributions politiques", false},
        {"towcrg", 10, "Credit amount (at most $3,000)", nullptr, false},
        {"towcrg", 8, "New Brunswick tax credits (to line 479)", nullptr, true},
        // Nova Scotia: 59.5%, surtax 10% over $10,000; cell 22 the tax.
        {"towtcn", 2, "Surtax (10% of basic tax over $10,000)", nullptr, true},
        {"towtcn", 21, "Nova Scotia tax reduction", nullptr, true},
        {"towtcn", 22, "Nova Scotia tax (to line 428)", nullptr, true},
        // Prince Edward Island: 59.5%, surtax 10% over $12,500.
        {"towcri", 15, "Surtax (10% of basic tax over $12,500)", nullptr, true},
        {"towcri", 20, "Prince Edward Island tax (to line 428)", nullptr, true},
        {"towcri", 8, "Prince Edward Island tax credits (to line 479)", nullptr, true},
        // Newfoundland: 69%, no surtax; cells 2, 3 and 6 are typed.
        {"towcrj", 24, "Basic Newfoundland tax (69% of basic federal tax)", nullptr, true},
        {"towcrj", 26, "Newfoundland tax (to line 428)", nullptr, true},
        {"towcrj", 6, "Other credit amount", nullptr, false},
        {"towcrj", 9, "Newfoundland tax credits (to line 479)", nullptr, true},
        // Yukon: 50%, surtax 5% over $6,000.
        {"towcrk", 15, "Surtax (5% of basic tax over $6,000)", nullptr, true},
        {"towcrk", 20, "Yukon tax (to line 428)", nullptr, true},
        {"towcrk", 8, "Political contribution tax credit (to line 479)", nullptr, true},
        // Northwest Territories: 45%; cell 2 typed; cell 7 the credits.
        {"towcrl", 23, "Basic territorial tax (45% of basic federal tax)", nullptr, true},
        {"towcrl", 25, "Northwest Territories tax (to line 428)", nullptr, true},
        {"towcrl", 2, "Political contributions", nullptr, false},
        {"towcrl", 7, "Northwest Territories tax credits (to line 479)", nullptr, true},
    };
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    for (bool french : {false, true}) {
        table.SetFrench(french);
        for (const auto& line : lines) {
            if (french && !line.french) continue;
            const std::uint16_t form = FindFormNumber(line.form);
            const auto bytes = table.Read(resource_group::kLayouts, form);
            ASSERT_TRUE(bytes) << line.form;
            PrintLayout layout;
            ReadLayoutSections(layout, *bytes, french ? 0 : 1, 0, 0);
            bool calculated = false;
            EXPECT_EQ(LabelOf(layout, form, line.cell, &calculated), french ? line.french : line.english)
                << line.form << " cell " << line.cell;
            EXPECT_EQ(calculated, line.calculated) << line.form << " cell " << line.cell;
        }
    }
}

}  // namespace
}  // namespace quillon
