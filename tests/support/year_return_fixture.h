// Fixtures for tests of worksheets that read the year's amounts: a return
// (single or a couple) from the built forms database whose towtab worksheets
// hold the year parameters as the loader writes them. No Qt.
#pragma once

#include "tests/support/engine_fixture.h"

#include <cstdint>

namespace quillon::testing {

class YearReturnTest : public EngineTest {
protected:
    explicit YearReturnTest(bool couple) : r(couple) {}
    void SetUp() override;

    // The age in years of a side's person (towtab 6), as the year worksheet
    // derives it.
    void SetAge(int side, std::int32_t age) { r.setLong(side, 364, 6, age); }
    // Makes side 0 or 1 current.
    void OnSide(int side);

    EngineReturn r;
    FormPosition& p = r.position();
};

class SingleReturnTest : public YearReturnTest {
protected:
    SingleReturnTest() : YearReturnTest(false) {}
};

class CoupleReturnTest : public YearReturnTest {
protected:
    CoupleReturnTest() : YearReturnTest(true) {}
};

}  // namespace quillon::testing
