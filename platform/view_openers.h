// How the window program opens the views it does not build itself: the
// views layer installs the opener of form views (every view kind but the
// report windows) and the list of attached schedules (command 1306). No Qt.
#pragma once

#include "core/document/return_document.h"
#include "core/ui/application.h"

#include <cstdint>
#include <string>

namespace quillon {

using FormViewOpener = void (*)(ReturnDocument& document, const Location& location, FrameHost* frame,
                                std::uint8_t viewKind);
void SetFormViewOpener(FormViewOpener opener);
[[nodiscard]] FormViewOpener CurrentFormViewOpener();

// The attachment list of a document's current side, under a title.
using AttachmentListOpener = void (*)(ReturnDocument& document, const std::string& title);
void SetAttachmentListOpener(AttachmentListOpener opener);
[[nodiscard]] AttachmentListOpener CurrentAttachmentListOpener();

}  // namespace quillon
