// The program's small dialogs over the Qt window system: the client status
// of a return's current side and the AutoText list. Private to platform/
// and app/.
#pragma once

#include <filesystem>
#include <string>

namespace quillon {

class ReturnDocument;

// "Set %s client status": on OK the side's client status changes and the
// return is marked modified. Returns the dialog's result (1 OK, 2 Cancel).
int RunClientStatusDialog(ReturnDocument& document);

// The AutoText list of the language in `file`. Returns 1 with the phrase in
// `chosen` when the user pressed Paste (only offered when `pasteAllowed`),
// 2 when the dialog was closed; changes are written only on Close.
int RunAutoTextDialog(bool pasteAllowed, const std::filesystem::path& file, std::string& chosen);

}  // namespace quillon
