// Form numbers of the benefit, credit, contribution and deduction worksheets
// and of the slip and entry forms they read, beside those the main road
// already names. Constants only; no Qt.
#pragma once

#include <cstdint>

namespace quillon::benefits {

inline constexpr std::uint16_t kToabon = 89;
inline constexpr std::uint16_t kTowala = 183;
inline constexpr std::uint16_t kTowamt = 186;
inline constexpr std::uint16_t kTowdis = 218;
inline constexpr std::uint16_t kTowern = 226;
inline constexpr std::uint16_t kTowflm = 233;
inline constexpr std::uint16_t kTowres = 343;
inline constexpr std::uint16_t kTowrex = 344;
inline constexpr std::uint16_t kTowrpt = 351;
inline constexpr std::uint16_t kTowrrs = 352;
inline constexpr std::uint16_t kTowtsd = 379;
inline constexpr std::uint16_t kTowtse = 380;
inline constexpr std::uint16_t kTowtsg = 382;
inline constexpr std::uint16_t kTowtsh = 383;

}  // namespace quillon::benefits
