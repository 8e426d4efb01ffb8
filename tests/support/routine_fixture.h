// A return for the tests of the form routines: the forms a test names, with
// their real shapes from the built forms database, one copy of each form
// made on demand, a committed-cell helper that runs the form's routine from
// the registry as the document does, a recorder of message boxes and a
// snapshot of every cell for "nothing left behind" checks. No Qt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::testing {

class RoutineReturn {
public:
    // Forms of the taxpayer (and the spouse when asked); every form made
    // on demand gets its copy 1, made current.
    explicit RoutineReturn(std::initializer_list<std::uint16_t> forms, bool withSpouse = false);
    ~RoutineReturn();
    RoutineReturn(const RoutineReturn&) = delete;
    RoutineReturn& operator=(const RoutineReturn&) = delete;

    FormPosition& position() { return position_; }
    FormSet& set(int side = 0) { return side == 1 ? spouse_ : taxpayer_; }
    CalcUnitFlags& flags(int side = 0) { return side == 1 ? position_.spouseFlags : position_.taxpayerFlags; }

    // Cell n of the current copy of a form of the taxpayer; fails the test
    // when missing.
    FormCell& cell(std::uint16_t form, std::uint16_t n);
    double amount(std::uint16_t form, std::uint16_t n) { return cell(form, n).amount; }
    std::int32_t longValue(std::uint16_t form, std::uint16_t n) { return cell(form, n).longValue; }
    std::string text(std::uint16_t form, std::uint16_t n);
    void setAmount(std::uint16_t form, std::uint16_t n, double value);
    void setLong(std::uint16_t form, std::uint16_t n, std::int32_t value);
    void setText(std::uint16_t form, std::uint16_t n, std::string_view text);
    void override(std::uint16_t form, std::uint16_t n);

    // Adds a copy of the form (current when it is the only one); its number.
    std::uint16_t addCopy(std::uint16_t form);
    void select(std::uint16_t form, std::uint16_t copy);
    void removeCopies(std::uint16_t form);
    // Links line `line` of copy `copy` of `form` to copy `childCopy` of
    // `child` (same side).
    void link(std::uint16_t form, std::uint16_t copy, std::uint16_t line, std::uint16_t child, std::uint16_t childCopy);

    // The user's entry: stores nothing itself; sets the position to the
    // cell (form, current copy, line) of the taxpayer and runs the routine
    // the registry has for `viewForm` (the form itself unless given).
    std::int32_t commit(std::uint16_t form, std::uint16_t line, std::uint16_t viewForm = 0);
    // A recalculation run of the form's routine: no current form or cell.
    std::int32_t run(std::uint16_t form);

    // Every cell of every copy of both sides, as text, for comparisons.
    std::vector<std::string> snapshot();
    std::vector<int> requestedBytes(int side = 0);

    ScriptedMessageHost boxes;

private:
    SharedFormTable shared_;
    FormSet taxpayer_;
    FormSet spouse_;
    FormPosition position_;
};

// Routine tests start with every body pending and only the toa routines
// installed.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Records each run of a body bound with RecordBody: its name, the values
// of its cells, its links (form/copy of the target, or null) and its column
// ("Calc_toabua(24,193,null,null,col 2)").
std::vector<std::string>& RecordedBodies();
void RecordBody(CalcEntry entry);

}  // namespace quillon::testing
