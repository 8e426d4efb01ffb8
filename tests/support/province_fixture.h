// A fixture for tests of the provincial worksheets: a taxpayer's return with
// the year's parameters as the loader writes them, a single jurisdiction,
// an age of 40 and the province given to Resident. No Qt.
#pragma once

#include "tests/support/main_road_fixture.h"

#include <cstdint>
#include <string_view>

namespace quillon::testing {

class ProvinceTest : public MainRoadTest {
protected:
    void SetUp() override;
    // The province code of towtab and of the identification form.
    void Resident(std::int32_t code);
    void Set(std::uint16_t form, std::uint16_t line, double amount) { r.setAmount(0, form, line, amount); }
    void SetLong(std::uint16_t form, std::uint16_t line, std::int32_t value) { r.setLong(0, form, line, value); }
    void SetText(std::uint16_t form, std::uint16_t line, std::string_view text) { r.setText(0, form, line, text); }
    double Get(std::uint16_t form, std::uint16_t line) { return r.amount(0, form, line); }
    std::int32_t GetLong(std::uint16_t form, std::uint16_t line) { return r.cell(0, form, line).longValue; }
};

}  // namespace quillon::testing
