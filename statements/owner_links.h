// The links between a statement copy and the asset worksheets under its
// capital-cost copy: rerunning the worksheets below a statement, and the
// owner's fiscal period and name text a worksheet asks for.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "engine/calc_table.h"

#include <cstdint>
#include <optional>

namespace quillon::statements {

// Runs the worksheet routines of every worksheet under the capital-cost copy
// that `ccaLink` names (null: nothing); the current copies of the five
// worksheet forms are put back afterwards.
long RerunLinkedAssetForms(FormPosition& position, const FormLink* ccaLink);

// The owner's period into start, end and days (each unless overridden); the
// tax year stands for an owner without a period.
long GetOwnerFiscalPeriod(FormPosition& position, std::uint16_t worksheet, FormCell* start, FormCell* end,
                          FormCell* days);

// The numbered text naming the owner, as the 32-bit pair group x 65536 +
// index, from the owning statement form and the summary worksheet and line
// that link it (summary 0: none).
[[nodiscard]] std::int32_t OwnerTextPair(std::uint16_t statementForm, std::uint16_t summaryForm, std::uint16_t line);

// target := the owner's text (unless overridden); nothing without an owner.
long SetOwnerStatementText(FormPosition& position, std::uint16_t worksheet, FormCell* target);

}  // namespace quillon::statements
