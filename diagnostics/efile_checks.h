// The electronic-filing error checks of one side (report form 7, texts of
// group 3501): four bodies run in order, each failed check raising its
// message once (flag 0) or nothing (any other flag) and ticking the mark
// cell of its group on towefl whatever the flag.
#pragma once

#include "core/model/form_numbers.h"
#include "diagnostics/check_conditions.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct FormPosition;

inline constexpr std::uint16_t kEfileReportForm = forms::kTordef;
inline constexpr std::uint16_t kEfileTextGroup = 3501;

// The first body; it runs the further bodies at its end. Returns 0.
std::int32_t CheckEfileErrors(FormPosition& position, std::uint16_t flag);
std::int32_t CheckEfileRecordFields(FormPosition& position, std::uint16_t flag);
std::int32_t CheckEfileTotalsAndBalance(FormPosition& position, std::uint16_t flag);
std::int32_t CheckEfileOverridesAndStatements(FormPosition& position, std::uint16_t flag);

// The report routine of form 7: the filing forms prepared, then the checks
// with messages.
std::int32_t Report_tordef(FormPosition& position);

// The check rows that do not compile ("message: reason").
std::vector<std::string> EfileCheckProblems();

namespace efile {

// The mark cells of towefl: a tick in the first of a pair says its group
// found errors, in the second that it found none.
inline constexpr std::uint16_t kFirstGroupErrors = 150;
inline constexpr std::uint16_t kFirstGroupClean = 151;
inline constexpr std::uint16_t kSecondGroupErrors = 152;
inline constexpr std::uint16_t kSecondGroupClean = 153;

// One check: its message, the mark it ticks (0: none) and either a
// condition in the words of the check compiler or a test in code.
struct Check {
    std::uint16_t message = 0;
    std::uint16_t mark = 0;
    std::string_view condition;
    bool (*test)(FormPosition&) = nullptr;
};

// A list of checks compiled once and run in order.
class CheckList {
public:
    explicit CheckList(std::span<const Check> checks);
    void Run(FormPosition& position, std::uint16_t flag) const;
    const std::vector<std::string>& problems() const { return table_.problems(); }

private:
    std::span<const Check> checks_;
    std::vector<int> rowOf_;  // -1: the check has a test in code; set before rows_
    std::vector<CheckRow> rows_;
    CheckTable table_;
};

// The character tests of names and addresses: every byte an ASCII letter
// (and digit) or one of `set`; the empty text passes.
bool Letters(std::string_view text, std::string_view set);
bool LettersOrDigits(std::string_view text, std::string_view set);
bool Digits(std::string_view text, std::string_view set);
// The length without trailing blanks.
std::size_t TrimmedSize(std::string_view text);

// Raises the message and ticks the mark (0: none).
void Raise(FormPosition& position, std::uint16_t flag, std::uint16_t message, std::uint16_t mark);

std::vector<std::string> RecordFieldProblems();
std::vector<std::string> TotalsAndBalanceProblems();
std::vector<std::string> OverridesAndStatementsProblems();

}  // namespace efile

}  // namespace quillon
