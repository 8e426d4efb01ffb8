// A return for engine tests, built from the program's forms database (every
// form with its real cells and types), for the taxpayer and optionally the
// spouse, with a FormPosition over them; and a recorder of the calculation
// entries run. No Qt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::testing {

// The forms database of the built program.
inline constexpr const char* kBuiltFormsDatabase = QUILLON_RUNTIME_DIR "/frms.db";

class EngineReturn {
public:
    explicit EngineReturn(bool withSpouse, const std::string& database = kBuiltFormsDatabase);
    ~EngineReturn();
    EngineReturn(const EngineReturn&) = delete;
    EngineReturn& operator=(const EngineReturn&) = delete;

    FormPosition& position() { return position_; }
    FormSet& set(int side) { return side == 1 ? spouse_ : taxpayer_; }

    // Cell n of the current copy of a form on a side (0 taxpayer, 1 spouse);
    // fails the test when the fixture lacks it.
    FormCell& cell(int side, std::uint16_t form, std::uint16_t n);
    double amount(int side, std::uint16_t form, std::uint16_t n) { return cell(side, form, n).amount; }
    void setAmount(int side, std::uint16_t form, std::uint16_t n, double value);
    void setLong(int side, std::uint16_t form, std::uint16_t n, std::int32_t value);
    void setText(int side, std::uint16_t form, std::uint16_t n, std::string_view text);
    std::string text(int side, std::uint16_t form, std::uint16_t n);
    void override(int side, std::uint16_t form, std::uint16_t n);

    CalcUnitFlags& flags(int side) { return side == 1 ? position_.spouseFlags : position_.taxpayerFlags; }

private:
    SharedFormTable shared_;
    FormSet taxpayer_;
    FormSet spouse_;
    FormPosition position_;
};

// Engine tests start and end with every body pending and no routine
// installed, so each binds only what it means to run.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Records every calculation entry started, as "Name" for the taxpayer's side
// and "S:Name" for the spouse's, and every look for waiting user input as
// "|". Installs itself as the table's observer and as the cell library's
// input predicate and pending marker for its lifetime; input waits at the
// looks listed in interruptAt (counted from 1).
class CallRecorder {
public:
    CallRecorder();
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    std::vector<std::string> calls;
    std::vector<int> interruptAt;
    int checks = 0;
    int pendingMarks = 0;  // times the recalculation was marked pending again

    // The calls between interruption checks k-1 and k (phase k - 1 for k >= 2).
    std::vector<std::string> Segment(int k) const;
};

}  // namespace quillon::testing
