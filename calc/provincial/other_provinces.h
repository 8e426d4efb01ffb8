// The other provinces' credits added to the provincial credit line of a
// return of several jurisdictions.
#pragma once

namespace quillon {

struct FormPosition;

long AddOtherProvinceTaxes(FormPosition& position);

}  // namespace quillon
