// Every cell of both sides of a return and its request bytes, and the first
// difference between two such takes. Test support only.
#include "tests/support/return_values.h"

#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "engine/recalc_drivers.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>

namespace quillon::test_support {

// Flattens a return into a list of cell values and request bytes, so that two roads to it can be
// compared, and makes the returns to compare. ValuesOf walks the sides, forms, copies and cells in
// a fixed order, and FirstDifference relies on that order because it pairs the entries by index.
// ReferenceReturns reads script entries, MakeReturnFile runs them and saves a file, and
// OpenedValues opens a file and takes its values again after each recalculation.
// InstalledProgramTest sets the program up around a test.
void AppendSetValues(const FormSet& set, std::uint8_t side, std::vector<CellValue>& cells)
{
    for (std::size_t form = 0; form < set.slots.size(); ++form) {
        const FormSlot* slot = set.slots[form].get();
        if (slot == nullptr) continue;
        for (const auto& copy : slot->copies)
            for (std::size_t n = 0; n < copy->cells.size(); ++n) {
                const FormCell& c = copy->cells[n];
                cells.push_back({side, static_cast<std::uint16_t>(form), copy->copyNumber,
                                 static_cast<std::uint16_t>(n), c.type, c.flags, c.text.flags(), c.longValue,
                                 std::bit_cast<std::uint64_t>(c.amount), std::string(c.text.view())});
            }
    }
}

ReturnValues ValuesOf(const FormPosition& p)
{
    ReturnValues values;
    // The bytes of both persons are taken even when there is no spouse set, taxpayer first.
    for (const CalcUnitFlags* flags : {&p.taxpayerFlags, &p.spouseFlags})
        values.requestBytes.insert(values.requestBytes.end(), flags->bytes.begin(), flags->bytes.end());
    std::uint8_t side = 0;
    for (const FormSet* set : {p.taxpayerSet, p.spouseSet}) {
        if (set != nullptr) AppendSetValues(*set, side, values.cells);
        // The side counts on past a null set too, so 1 means the spouse whichever set is there.
        ++side;
    }
    return values;
}

std::string FirstDifference(const ReturnValues& full, const ReturnValues& shortcut)
{
    std::ostringstream out;
    if (full.requestBytes != shortcut.requestBytes) return "the request bytes differ";
    // Lists of different length cannot be paired by index, so only the two counts are reported.
    if (full.cells.size() != shortcut.cells.size()) {
        out << full.cells.size() << " cells on the full road, " << shortcut.cells.size() << " on the short";
        return out.str();
    }
    for (std::size_t k = 0; k < full.cells.size(); ++k) {
        const CellValue& a = full.cells[k];
        const CellValue& b = shortcut.cells[k];
        // Amounts are compared by their bits, so 0.0 and -0.0 differ, and so do 0.1 + 0.2 and 0.3,
        // although a stream prints both of these as 0.3.
        if (a == b) continue;
        out << "side " << int{a.side} << " form " << a.form << " copy " << a.copy << " cell " << a.cell
            << ": full road type " << int(a.type) << " flags " << int{a.flags} << " long " << a.longValue << " amount "
            << std::bit_cast<double>(a.amountBits) << " \"" << a.text << "\", short road type " << int(b.type)
            << " flags " << int{b.flags} << " long " << b.longValue << " amount " << std::bit_cast<double>(b.amountBits)
            << " \"" << b.text << "\"";
        return out.str();
    }
    return {};
}

void InstalledProgramTest::SetUp()
{
    ScratchDirectory::SetUp();
    InstallProgram();
    SetInterruptionEnabled(false);
}

void InstalledProgramTest::TearDown()
{
    // Undoes SetUp in reverse order, with the scratch folder last.
    SetInterruptionEnabled(true);
    ResetCalcTable();
    UninstallFormRoutines();
    ScratchDirectory::TearDown();
}

std::vector<NamedEntries> ReferenceReturns()
{
    const std::filesystem::path references =
        std::filesystem::path(QUILLON_SOURCE_DIR) / "tests" / "data" / "reference_returns";
    std::vector<NamedEntries> returns;
    for (const char* name : {"single_employee", "couple", "self_employed", "many_slips"}) {
        // A file that cannot be opened yields an empty text, which the check below reports by
        // name; the entry stays in the list.
        std::ifstream in(references / (std::string(name) + ".txt"), std::ios::binary);
        std::ostringstream entries;
        entries << in.rdbuf();
        returns.push_back({name, entries.str()});
        EXPECT_FALSE(returns.back().entries.empty()) << name;
    }
    return returns;
}

bool MakeReturnFile(const std::filesystem::path& dir, const NamedEntries& made)
{
    const std::filesystem::path folder = dir / made.name;
    std::filesystem::create_directories(folder);
    // The save command is appended as a line of its own, so the entries must end with a line
    // break. For "couple" the file becomes <dir>/couple/couple.95.
    const auto outcome =
        RunScriptText(made.entries + "save " + (folder / (made.name + ".95")).string() + "\n", folder.string());
    EXPECT_EQ(outcome.status, 0) << made.name << ": " << outcome.err;
    return outcome.status == 0;
}

std::vector<ReturnValues> OpenedValues(const std::filesystem::path& folder, const std::string& file,
                                       const std::string& preparerProfile, int recalculations)
{
    DocumentSettings settings;
    settings.clientsDirectory = folder.string();
    settings.fmtsDirectory = std::string(QUILLON_RUNTIME_DIR) + "/fmts";
    settings.formsDatabasePath = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
    settings.preparerProfilePath = preparerProfile;
    settings.networkLocking = false;
    testing::ScriptedHost host;
    ReturnDocument document(host, settings);
    std::vector<ReturnValues> values;
    if (!document.OpenFile(FileSpec{folder.string(), file})) {
        ADD_FAILURE() << file << " does not open";
        return values;
    }
    FormPosition& p = document.position();
    // Element 0 holds the values straight after the open, so two recalculations give three
    // elements.
    values.push_back(ValuesOf(p));
    for (int run = 0; run < recalculations; ++run) {
        // Sets every request byte of both persons before each run, so that a run does not depend
        // on which requests the one before it left.
        p.taxpayerFlags.bytes.fill(1);
        p.spouseFlags.bytes.fill(1);
        RecalculateBothPersons(p);
        values.push_back(ValuesOf(p));
    }
    return values;
}

}  // namespace quillon::test_support
