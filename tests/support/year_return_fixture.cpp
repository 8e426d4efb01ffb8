// Fixtures with the year parameters loaded on every side. No Qt.
#include "tests/support/year_return_fixture.h"

#include "core/document/form_position.h"
#include "engine/year_parameters.h"

namespace quillon::testing {

void YearReturnTest::SetUp()
{
    EngineTest::SetUp();
    for (int side : {0, 1}) {
        if (side == 1 && p.spouseSet == nullptr) continue;
        OnSide(side);
        LoadYearParameters(p);
    }
    OnSide(0);
}

void YearReturnTest::OnSide(int side)
{
    SetPositionSide(side, p);
}

}  // namespace quillon::testing
