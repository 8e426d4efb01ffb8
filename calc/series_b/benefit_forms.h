// Form numbers of the benefit, credit, contribution and deduction worksheets
// and of the slip and entry forms they read, beside those the main road
// already names. Constants only; no Qt.
#pragma once

#include <cstdint>
#include "core/model/form_numbers.h"

namespace quillon::benefits {

using forms::kToabon;
using forms::kTowala;
using forms::kTowamt;
using forms::kTowdis;
using forms::kTowern;
using forms::kTowflm;
using forms::kTowres;
using forms::kTowrex;
using forms::kTowrpt;
using forms::kTowrrs;
using forms::kTowtsd;
using forms::kTowtse;
using forms::kTowtsg;
using forms::kTowtsh;

}  // namespace quillon::benefits
