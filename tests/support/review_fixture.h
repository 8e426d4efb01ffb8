// Helpers of the review diagnostics tests: a return from the built forms
// database, cells entered as "code.n=value" (by the cell's own type), and
// the message numbers a check body writes. No Qt.
#pragma once

#include "diagnostics/report_stream.h"
#include "tests/support/engine_fixture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::testing {

// A return with every form of the built forms database, for the taxpayer
// and optionally the spouse (the engine fixture holds only the engine's).
class ReviewReturn {
public:
    explicit ReviewReturn(bool withSpouse);
    ReviewReturn(const ReviewReturn&) = delete;
    ReviewReturn& operator=(const ReviewReturn&) = delete;

    FormPosition& position() { return position_; }
    FormSet& set(int side) { return side == 1 ? spouse_ : taxpayer_; }
    // Cell n of the current copy; fails the test when there is none.
    FormCell& cell(int side, std::uint16_t form, std::uint16_t n);
    void setAmount(int side, std::uint16_t form, std::uint16_t n, double value);
    void override(int side, std::uint16_t form, std::uint16_t n);

private:
    SharedFormTable shared_;
    FormSet taxpayer_;
    FormSet spouse_;
    FormPosition position_;
};

// Enters "code.n=value" on a side: a text cell takes the text, a long cell
// the whole number (dates as day numbers), an amount cell the amount;
// "code.n!" sets the cell's override mark; "code#k" makes copy k of the
// form current, adding it when it does not exist. A leading "s:" enters on
// the spouse's side.
void Enter(ReviewReturn& r, std::string_view entry);
void EnterAll(ReviewReturn& r, const std::vector<std::string>& entries);

// The numbers the routine writes on the taxpayer's side.
std::vector<std::uint16_t> NumbersOf(ReportRoutine routine, ReviewReturn& r);

// The numbers of `after` that `before` lacks, and of `before` that `after`
// lacks, each in order, counted as multisets.
struct NumberChange {
    std::vector<std::uint16_t> added;
    std::vector<std::uint16_t> removed;
};
NumberChange ChangeFrom(const std::vector<std::uint16_t>& before, const std::vector<std::uint16_t>& after);

}  // namespace quillon::testing
