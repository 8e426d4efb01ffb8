// The Open and Save As dialogs of client files: the platform's file dialog
// with a panel showing the client's name, SIN, description, client status
// and e-file statuses. Open previews the header of the selected file (read
// alone, never the whole file); Save As shows the header of the return
// being saved and lets the user change its description and status.
// Private to platform/ and app/.
#pragma once

#include "core/document/client_file.h"
#include "core/files/file_utils.h"

namespace quillon {

// Open: `header` is null. Save As: the header of the return; on OK its
// description (at most 40 characters) and client status are the dialog's.
// True with the chosen directory and name in `spec` on OK; on Cancel both
// `spec` and the header are left as they were.
bool RunClientFileDialog(FileSpec& spec, ReturnFileHeader* header);

}  // namespace quillon
