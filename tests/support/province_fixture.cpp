// A fixture for tests of the provincial worksheets. No Qt.
#include "tests/support/province_fixture.h"

#include "engine/year_parameters.h"

namespace quillon::testing {

void ProvinceTest::SetUp()
{
    MainRoadTest::SetUp();
    LoadYearParameters(p);
    r.setLong(0, 364, 5, 1995);
    r.setLong(0, 364, 6, 40);
    r.setText(0, 254, 153, "N");
}

void ProvinceTest::Resident(std::int32_t code)
{
    r.setLong(0, 364, 524, code);
    r.setLong(0, 237, 31, code);
}

}  // namespace quillon::testing
