// The transmission worksheet towsnd of one side and its checks (report
// form 8, texts of group 3502): the record filled from the identification
// and the filing worksheet, then checked, each failed check raising its
// message once (flag 0) and ticking the error mark whatever the flag.
#pragma once

#include "core/model/form_numbers.h"

#include <cstdint>

namespace quillon {

struct FormPosition;

inline constexpr std::uint16_t kTransmissionReportForm = forms::kTordsn;
inline constexpr std::uint16_t kTransmissionTextGroup = 3502;

// Fills towsnd; returns 0.
std::int32_t Calc_towsnd(FormPosition& position);
// The checks; towsnd.2 ends "X" when one that marks failed, towsnd.3 "X"
// when none did. Returns 0.
std::int32_t CheckTransmission(FormPosition& position, std::uint16_t flag);
// The report routine of form 8: the worksheet filled, then the checks with
// messages.
std::int32_t Report_tordsn(FormPosition& position);

}  // namespace quillon
