// The printing layer's start-up: the default print options and the layout
// class registry. Called where the program is assembled.
#pragma once

namespace quillon {

void InstallPrinting();

}  // namespace quillon
