// The forms database the build makes from the catalogue: it reads back
// into form sets that hold every form of the registry, shares form 217
// between sets, and the catalogue covers every listed cell use.
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "core/model/forms_catalogue.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quillon {
namespace {

namespace fs = std::filesystem;

const std::string kBuiltDatabase = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check for that themselves. Binary mode keeps the bytes as stored, with no newline translation.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BuiltFormsDatabase, HoldsEveryFormOfTheRegistry)
{
    SharedFormTable table;
    FormSet set;
    const auto read = ReadFormsDatabase(kBuiltDatabase, set, table);
    ASSERT_TRUE(read) << read.error().Describe();
    for (const auto& entry : FormRegistry()) {
        // Registry entries numbered outside 1 to 1023 are not looked up: 0 and 1024 are skipped,
        // 1023 is still checked.
        if (entry.number < 1 || entry.number > 1023) continue;
        const FormSlot* slot = FormSlotOf(entry.number, set);
        // Fatal, because the next two checks dereference the slot.
        ASSERT_NE(slot, nullptr) << entry.code;
        EXPECT_EQ(slot->formNumber, entry.number) << entry.code;
        EXPECT_GT(slot->cellsPerCopy, 0) << entry.code;
    }
    // The province code of the year-parameter worksheet is a long.
    const std::uint16_t towtab = FindFormNumber("towtab");
    ASSERT_NE(CellOf(towtab, 524, set), nullptr);
    EXPECT_EQ(CellOf(towtab, 524, set)->type, CellType::kLong);
    EXPECT_TRUE(IsSingleCopyForm(*FormSlotOf(towtab, set)));
}

TEST(BuiltFormsDatabase, TwoSetsShareTheCellsOfForm217)
{
    testing::ReturnFixture f(kBuiltDatabase);
    const FormSet& taxpayer = f.taxpayer();
    const FormSet& spouse = f.spouse();
    SharedFormTable& table = f.shared();
    const FormSlot* slot = FormSlotOf(217, taxpayer);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(IsSharedForm(*slot));
    // Compares addresses, not contents: two separate slots with equal values would fail here.
    EXPECT_EQ(slot, FormSlotOf(217, spouse));
    // Without this check, two null cells would compare equal below and pass as shared.
    ASSERT_NE(CellOf(217, 0, taxpayer), nullptr);
    EXPECT_EQ(CellOf(217, 0, taxpayer), CellOf(217, 0, spouse));
    ASSERT_NE(FindSharedSlot(217, table), nullptr);
    // The converse check: the table holds no slot that is not marked shared.
    for (const auto& entry : table.entries) EXPECT_TRUE(IsSharedForm(*entry.slot)) << entry.slot->formNumber;
}

TEST(BuiltFormsDatabase, CatalogueCoversEveryListedCellUse)
{
    const fs::path source(QUILLON_SOURCE_DIR);
    // One catalogue is handed to every parse, and the directory is walked in no guaranteed order,
    // so the files must parse in any order.
    Catalogue catalogue;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(source / "data" / "forms")) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        const auto parsed = ParseCatalogue(ReadAll(entry.path()), entry.path().filename().string(), catalogue);
        ASSERT_TRUE(parsed) << parsed.error().Describe();
    }
    // With no .txt file the loop would check nothing and still pass.
    ASSERT_GT(files, 0u);
    // Comparing with an empty vector, rather than testing empty(), makes a failure print the
    // strings returned.
    EXPECT_EQ(CheckCatalogue(catalogue, true), std::vector<std::string>{});
    const std::string uses = ReadAll(source / "tests" / "data" / "cell_uses.txt");
    // Catches a missing or unreadable list, which ReadAll returns as empty text.
    ASSERT_FALSE(uses.empty());
    EXPECT_EQ(CheckCellUses(catalogue, uses, "cell_uses.txt"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillon
