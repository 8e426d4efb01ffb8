// Fixtures for tests of the main road of the calculation: a return from the
// built forms database with the year constants in its towtab worksheet (as
// the year's loader writes them) and the main road's bodies and routines
// bound. No Qt.
#pragma once

#include "tests/support/engine_fixture.h"

#include <cstdint>

namespace quillon::testing {

// The day number of a date; fails the test for a date that does not exist.
std::int32_t Day(std::int32_t year, std::int32_t month, std::int32_t day);

// The constants of 1995 that the main road reads, written into towtab of
// the side (amounts and the long cells 1, 2 and 137).
void WriteYearConstants(EngineReturn& r, int side = 0);

// Every body pending but the main road's, its routines installed, and a
// taxpayer's return without a spouse.
class MainRoadTest : public EngineTest {
protected:
    void SetUp() override;
    // The position as after a commit of cell `cell` of the form's current
    // copy on the taxpayer's side.
    void PlaceAt(std::uint16_t form, std::int16_t cell);

    EngineReturn r{false};
    FormPosition& p = r.position();
};

// Runs a calculation body of the table with a step or number operand.
long RunStep(FormPosition& position, CalcEntry entry, std::int32_t operand);

}  // namespace quillon::testing
