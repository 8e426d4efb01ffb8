// Every cell of both sides of a return and its request bytes, taken whole so
// that two roads to the same return can be compared bit for bit. Test
// support only.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "tests/support/scratch_directory.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon::test_support {

// A cell of a return by its side and place, with its type, flags, value
// and text (the amount by its bits).
struct CellValue {
    std::uint8_t side;
    std::uint16_t form;
    std::uint16_t copy;
    std::uint16_t cell;
    CellType type;
    std::uint8_t flags;
    std::uint8_t textFlags;
    std::int32_t longValue;
    std::uint64_t amountBits;
    std::string text;
    friend bool operator==(const CellValue&, const CellValue&) = default;
};

struct ReturnValues {
    std::vector<CellValue> cells;
    std::vector<std::uint8_t> requestBytes;
};

// The cells of a set, every slot and copy in list order (side as given).
void AppendSetValues(const FormSet& set, std::uint8_t side, std::vector<CellValue>& cells);
// Both sides' cells and request bytes.
ReturnValues ValuesOf(const FormPosition& p);
// Empty when the two are equal; else where they first differ and how.
std::string FirstDifference(const ReturnValues& full, const ReturnValues& shortcut);

// A scratch folder with the whole program installed (and interruptions
// off) for the test, uninstalled after it.
class InstalledProgramTest : public ScratchDirectory {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A return by name and the script entries that make it.
struct NamedEntries {
    std::string name;
    std::string entries;
};
// The reference returns of tests/data/reference_returns (single_employee,
// couple, self_employed, many_slips); a missing one fails the test.
std::vector<NamedEntries> ReferenceReturns();
// The entries run and saved as <name>.95 in a new folder <dir>/<name>;
// false (and a failure) when the script fails.
bool MakeReturnFile(const std::filesystem::path& dir, const NamedEntries& made);
// The return of <folder>/<file> opened in a document (with every
// recalculation request set), its values after the open and after each of
// `recalculations` recalculations; empty (and a failure) when it does not
// open.
std::vector<ReturnValues> OpenedValues(const std::filesystem::path& folder, const std::string& file,
                                       const std::string& preparerProfile, int recalculations);

}  // namespace quillon::test_support
