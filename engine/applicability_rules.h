// The data of the form-applicability rules: the order in which they run,
// the condition of every single-form rule in the rules' own words, the
// summary lines of statement copies and the companion maps of the schedules
// that accompany a statement. Interpreted by engine/applicability.cpp only.
// No cell access.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quillon::applicability {

// One step of the run: the single-form rules first..last, the rule over the
// copies of a form, or the link rule of a form.
enum class StepKind : std::uint8_t { kRule, kCopies, kLinks };

struct OrderStep {
    StepKind kind;
    std::uint16_t first;
    std::uint16_t last;
};

// The computed default of `form` is 1 when `condition` holds, else 0.
// Vocabulary of the conditions (a bare number n is cell n of the rule's own
// form, code.n cell n of a registry form, #m.n cell n of form m):
//   n filled | n blank | n ticked | n yes | n no | n overridden
//   any of a-b filled | any of a-b by s filled | all of a-b blank
//   n > x | n < x | n = x | n != x (x a constant, or a cell named with its
//   form, code.n or #m.n, since a bare number there is a constant; values
//   compared as 8-byte reals, a long cell by its value; "(long)" or
//   "(amounts)" may follow as a reminder of the cells' type)
//   province code = k | province code != k | Q | always | never
//   copies of m > x (the number of copies of form m on the side)
//   not T | (E) | E and E | E or E   (and binds tighter than or)
struct RuleRow {
    std::uint16_t form;
    std::string_view condition;
};

// A statement copy's schedule form: companion of the copy's parent form.
struct CompanionPair {
    std::uint16_t statement;
    std::uint16_t companion;
};

// Statement copies judged by the two cells of their summary line: cells
// L + a and L + b of W, where L is the line of the copy's parent link.
struct SummaryLineRule {
    std::uint16_t copiesOf;
    std::uint16_t summary;
    std::int16_t a;
    std::int16_t b;
};

// The same, by the form of the copy's parent: offsets from the line, or two
// fixed cells of W when `fixedCells` is set.
struct ParentSummaryRule {
    std::uint16_t copiesOf;
    std::uint16_t parentForm;
    std::uint16_t summary;
    std::int16_t a;
    std::int16_t b;
    bool fixedCells;
};

std::span<const OrderStep> RunOrder();
std::span<const RuleRow> RuleRows();
std::span<const SummaryLineRule> SummaryLineRules();
std::span<const ParentSummaryRule> ParentSummaryRules();
std::span<const CompanionPair> CompanionFormToac();
std::span<const CompanionPair> CompanionFormTorc();
std::span<const CompanionPair> CompanionFormTowe();
std::span<const CompanionPair> CompanionFormTowmi();

}  // namespace quillon::applicability
