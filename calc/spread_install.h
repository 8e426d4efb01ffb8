// Start-up bindings of the multiple-jurisdiction, spread-income,
// foreign-income and investment-credit bodies.
#pragma once

namespace quillon {

void InstallSpreadAndForeignBodies();

}  // namespace quillon
