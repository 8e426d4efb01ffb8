// The forms catalogue: parsing of the text form with its refusals, the
// checks across files and against the registry, the check of cell uses,
// and the database it yields.
#include "core/model/forms_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

constexpr const char* kExample = R"(# comment lines and blank lines are ignored
form 364 towtab view=0 copy=0 shared=0 quebec=0 cells=600
  524 long "Province code"
  10-20 amount "Federal rates"          # a range of cells, all of one type
  3 text "a # inside a label"
  77 amount? "no type given in the sources; amount chosen"   # '?' marks an assumed type
end

form 12 - view=3 copy=1 shared=0 quebec=1 cells=40          # '-' : a form known by number only
end
form 217 towdft alias=profil view=0 copy=0 shared=1 quebec=0 cells=5
end
)";

Catalogue Parsed(const char* text)
{
    Catalogue catalogue;
    const auto result = ParseCatalogue(text, "test.txt", catalogue);
    EXPECT_TRUE(result) << result.error().Describe();
    return catalogue;
}

TEST(FormsCatalogue, ParsesFormsCellsRangesLabelsAndAliases)
{
    const Catalogue catalogue = Parsed(kExample);
    ASSERT_EQ(catalogue.forms.size(), 3u);
    const CatalogueForm& towtab = catalogue.forms[0];
    EXPECT_EQ(towtab.number, 364);
    EXPECT_EQ(towtab.code, "towtab");
    EXPECT_EQ(towtab.line, 2);
    ASSERT_EQ(towtab.types.size(), 600u);
    EXPECT_EQ(towtab.types[524], CellType::kLong);
    EXPECT_EQ(towtab.labels[524], "Province code");
    EXPECT_EQ(towtab.types[3], CellType::kText);
    EXPECT_EQ(towtab.labels[3], "a # inside a label");
    for (int cell : {10, 15, 20}) EXPECT_EQ(towtab.labels[cell], "Federal rates") << cell;
    EXPECT_TRUE(towtab.assumed[77]);
    EXPECT_FALSE(towtab.assumed[76]);  // not listed: an amount by rule
    EXPECT_EQ(towtab.types[599], CellType::kAmount);

    const CatalogueForm& numbered = catalogue.forms[1];
    EXPECT_TRUE(numbered.code.empty());
    EXPECT_EQ(numbered.attributes.viewKind, 3);
    EXPECT_EQ(numbered.attributes.copyKind, 1);
    EXPECT_EQ(numbered.attributes.quebec, 1);
    EXPECT_EQ(catalogue.forms[2].aliases, std::vector<std::string>{"profil"});
    EXPECT_EQ(catalogue.forms[2].attributes.shared, 1);
}

TEST(FormsCatalogue, RefusesMalformedTextWithFileAndLine)
{
    const struct {
        const char* text;
        const char* record;
        const char* field;
    } cases[] = {
        {"form 5 x cells=3\n  3 amount\nend\n", "line 2", "cell"},              // beyond the count
        {"form 5 x cells=3\n  2-1 amount\nend\n", "line 2", "cell"},            // reversed range
        {"form 5 x cells=3\n  1 money\nend\n", "line 2", "type"},               // unknown type
        {"form 5 x cells=3\n  1 text\n  0-2 amount\nend\n", "line 3", "type"},  // two types
        {"form 5 x cells=1025\nend\n", "line 1", "cells"},                      // too many cells
        {"form 0 x cells=3\nend\n", "line 1", "number"},                        // no form 0
        {"form 1024 x cells=3\nend\n", "line 1", "number"},
        {"form 5 x view=6 cells=3\nend\n", "line 1", "view"},
        {"form 5 x colour=1 cells=3\nend\n", "line 1", "colour"},
        {"form 5 x view=0\nend\n", "line 1", "cells"},  // no cell count
        {"form 5 x cells=3\n  1 text \"open label\n", "line 2", "label"},
        {"form 5 x cells=3\n  1 text\n", "line 1", "form"},  // no end
        {"form 5 x cells=3\nform 6 y cells=1\nend\n", "line 2", "form"},
        {"  1 text\n", "line 1", "form"},                               // cell outside a form
        {"form 5 x cells=3\n  1 text label\nend\n", "line 2", "cell"},  // unquoted label
    };
    for (const auto& c : cases) {
        Catalogue catalogue;
        const auto result = ParseCatalogue(c.text, "bad.txt", catalogue);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error().file, "bad.txt");
        EXPECT_EQ(result.error().record, c.record) << c.text << " -> " << result.error().Describe();
        EXPECT_EQ(result.error().field, c.field) << c.text << " -> " << result.error().Describe();
        EXPECT_TRUE(catalogue.forms.empty()) << c.text;
    }
}

TEST(FormsCatalogue, ChecksNumbersAndCodesAcrossFilesAndAgainstTheRegistry)
{
    Catalogue catalogue;
    ASSERT_TRUE(ParseCatalogue("form 24 toabua cells=3\nend\nform 25 toaexp cells=1\nend\n", "a.txt", catalogue));
    ASSERT_TRUE(
        ParseCatalogue("form 24 - cells=3\nend\n"        // number twice
                       "form 26 toabua cells=1\nend\n"   // code twice, and registry says 24
                       "form 27 towtab cells=1\nend\n"   // registry says 364
                       "form 28 nosuch cells=1\nend\n",  // not in the registry
                       "b.txt", catalogue));
    const std::vector<std::string> problems = CheckCatalogue(catalogue, false);
    const std::vector<std::string> expected = {
        "b.txt:1: form number 24 is used twice (first at a.txt:1)",
        "b.txt:3: code toabua is used twice (first at a.txt:1)",
        "b.txt:3: code toabua is form 24 in the form registry, not 26",
        "b.txt:5: code towtab is form 364 in the form registry, not 27",
        "b.txt:7: code nosuch is not in the form registry",
    };
    EXPECT_EQ(problems, expected);

    const std::vector<std::string> missing = CheckCatalogue(Parsed("form 24 toabua cells=3\nend\n"), true);
    EXPECT_EQ(missing.size(), 712u);  // every other return form of the registry
    EXPECT_EQ(missing.front(), "catalogue: form 357 (toaadj) of the form registry has no record");
}

TEST(FormsCatalogue, CellUsesMustBeCoveredWithTheirTypes)
{
    const Catalogue catalogue = Parsed(kExample);
    const char* uses =
        "towtab.524 long\n"
        "364.10 amount\n"
        "towtab.77 text\n"  // assumed type in the catalogue: not compared
        "profil.4 ?\n"      // alias, type unknown
        "12.39 amount\n"
        "# a comment\n\n"
        "towtab.600 amount\n"  // not below the count
        "towtab.524 text\n"    // two known types for one cell
        "towtab.3 long\n"      // catalogue says text
        "towtab.5 text\n"      // not listed: an amount
        "nosuch.1 amount\n"
        "towtab.1 money\n"
        "towtab amount\n";
    const std::vector<std::string> expected = {
        "uses.txt:8: towtab.600: cell 600 is not below the cell count 600 of form 364",
        "uses.txt:9: towtab.524 is used as text and as long (line 1)",
        "uses.txt:10: towtab.3 is used as long but the catalogue gives text at test.txt:2",
        "uses.txt:11: towtab.5 is used as text but the catalogue gives amount at test.txt:2",
        "uses.txt:12: nosuch.1: no form nosuch in the catalogue",
        "uses.txt:13: unknown type 'money'",
        "uses.txt:14: expected '<code or number>.<cell> <type or ?>'",
    };
    EXPECT_EQ(CheckCellUses(catalogue, uses, "uses.txt"), expected);
}

TEST(FormsCatalogue, DatabaseHoldsEveryFormInNumberOrder)
{
    const FormsDatabase database = BuildFormsDatabase(Parsed(kExample));
    EXPECT_EQ(database.highestForm, 364);
    ASSERT_EQ(database.records.size(), 3u);
    EXPECT_EQ(database.records[0].form, 12);
    EXPECT_EQ(database.records[1].form, 217);
    EXPECT_EQ(database.records[2].form, 364);
    EXPECT_EQ(database.records[2].types[524], CellType::kLong);
    const auto decoded = DecodeFormsDatabase(EncodeFormsDatabase(database), "x");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->records[1].attributes.shared, 1);
    EXPECT_EQ(decoded->records[2].types, database.records[2].types);
}

}  // namespace
}  // namespace quillon
