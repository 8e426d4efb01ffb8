// The asset worksheets of a twin statement copy: each worksheet under the
// main copy's capital-cost copy gets, once, a twin worksheet under the twin
// copy's capital-cost copy, kept cross-referenced and carried over.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon::statements {

// Mirrors the worksheets under the capital-cost copy linked from `ccaLine`
// of copy `copy` of `mainForm` under the one linked from the same line of
// the twin form's copy, then reruns each twin worksheet. Nothing without
// both capital-cost links.
void CopyAssetLinksToTwin(FormPosition& position, std::uint16_t mainForm, std::uint16_t twinForm, std::uint16_t ccaLine,
                          std::uint16_t copy);

}  // namespace quillon::statements
