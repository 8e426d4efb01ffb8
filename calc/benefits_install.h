// Start-up bindings of the benefit, credit, contribution and deduction
// worksheets' bodies into the engine's table.
#pragma once

namespace quillon {

void InstallBenefitBodies();

}  // namespace quillon
