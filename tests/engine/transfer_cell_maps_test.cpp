// Each cell map the transfers use exists in the built resource files and
// pairs cells that exist, with one type, in every form it is applied to.
#include "core/cells/cell_library.h"
#include "core/settings/resource_files.h"
#include "tests/support/couple_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace quillon {
namespace {

struct MapUse {
    int map;
    std::vector<std::uint16_t> forms;  // the map copies a copy of each onto a copy of the same form
};

// The cell type of line n of a form, kNone when the form has no such line.
CellType TypeOf(FormSet& set, std::uint16_t form, std::uint16_t n)
{
    const FormSlot* slot = FormSlotOf(form, set);
    if (slot == nullptr || n >= slot->cellsPerCopy) return CellType::kNone;
    if (!slot->cellTypes.empty()) return n < slot->cellTypes.size() ? slot->cellTypes[n] : CellType::kAmount;
    const FormCell* cell = CellOf(form, n, set);
    return cell == nullptr ? CellType::kNone : cell->type;
}

TEST(TransferCellMaps, PairsNameCellsOfOneTypeInEveryFormTheMapServes)
{
    testing::BuiltResources resources;
    testing::CoupleReturns couple;
    const MapUse uses[] = {
        {8, {24, 391}},
        {57, {391}},
        {25, {44, 401}},
        {60, {401}},
        {11, {23, 393}},
        {63, {393}},
        {14, {26, 399, 400}},
        {31, {399, 400}},
        {16, {29, 397, 398}},
        {32, {397, 398}},
        {23, {28, 395, 396}},
        {33, {395, 396}},
        {58, {405, 406, 409, 410}},
        {59, {409, 410}},
        {29, {92}},
        {30, {92}},
        {21, {38}},
        {18, {249}},
        {13, {219}},
    };
    for (const MapUse& use : uses) {
        const std::vector<CellMapPair> pairs = LoadCellMap(static_cast<std::uint16_t>(use.map));
        EXPECT_FALSE(pairs.empty()) << "map " << use.map;
        for (const std::uint16_t form : use.forms) {
            for (const CellMapPair& pair : pairs) {
                const CellType source = TypeOf(couple.set(0), form, pair.source);
                const CellType target = TypeOf(couple.set(0), form, pair.target);
                EXPECT_NE(source, CellType::kNone) << "map " << use.map << " form " << form << " cell " << pair.source;
                EXPECT_EQ(source, target)
                    << "map " << use.map << " form " << form << " pair " << pair.source << "-" << pair.target;
            }
        }
    }
}

TEST(TransferCellMaps, ColumnIndexAndSplitLinesAreLeftToTheTransfer)
{
    testing::BuiltResources resources;
    const auto has = [](int map, std::uint16_t cell) {
        for (const CellMapPair& pair : LoadCellMap(static_cast<std::uint16_t>(map)))
            if (pair.target == cell) return true;
        return false;
    };
    EXPECT_FALSE(has(8, 241));   // the business column index
    EXPECT_FALSE(has(58, 347));  // the listed statements' column index
    for (const std::uint16_t cell : {1, 75, 77, 114, 206, 207}) EXPECT_FALSE(has(29, cell)) << cell;
    EXPECT_FALSE(has(18, 125));
    for (const std::uint16_t cell : {139, 166, 177}) EXPECT_FALSE(has(13, cell)) << cell;
}

}  // namespace
}  // namespace quillon
