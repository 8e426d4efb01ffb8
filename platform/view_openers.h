// How the window program opens the views it does not build itself: the
// views layer installs the opener of form views (every view kind but the
// report windows). No Qt.
#pragma once

#include "core/document/return_document.h"
#include "core/ui/application.h"

#include <cstdint>

namespace quillon {

using FormViewOpener = void (*)(ReturnDocument& document, const Location& location, FrameHost* frame,
                                std::uint8_t viewKind);
void SetFormViewOpener(FormViewOpener opener);
[[nodiscard]] FormViewOpener CurrentFormViewOpener();

}  // namespace quillon
