// list_cell_uses as the build ran it: the cells it finds read and written
// follow the program's own rules, a default or an answer being an entry and
// not a calculation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ListCellUses, ADefaultIsAnEntryAndACalculationAWrite)
{
    const fs::path file = fs::path(QUILLON_RUNTIME_DIR).parent_path() / "tools" / "cell_uses.txt";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::map<std::string, std::string> uses;
    for (std::string code, cell, use; in >> code;) {
        if (code.starts_with("#")) {
            std::getline(in, code);
            continue;
        }
        in >> cell >> use;
        uses[code + " " + cell] = use;
    }
    const struct {
        const char* cell;
        const char* use;
        const char* why;
    } cases[] = {
        {"towidt 36", "read", "the date of death: the year parameters read it, nothing writes it"},
        {"towidt 35", "read", "the proration answer: the derivations write \"Y\" only into an empty cell"},
        {"towidt 19", "read", "ticked by the reset before each recalculation, a default"},
        {"towidt 82", "written", "the derivations set the answer from the date of death on every run"},
        {"towjac 55", "written", "line 300 is the year's basic amount, prorated"},
        {"towgst 18", "written", "the GST credit's calculation sets it to Y before its conditions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(uses[c.cell], c.use) << c.cell;
    }
}

}  // namespace
