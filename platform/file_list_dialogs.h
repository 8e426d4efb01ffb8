// The file-list dialogs that gather many client files before one command
// works on them all: Batch Setup (client files of this year, with a
// preview of the clicked file's header), Roll Forward (last year's files
// and the options of the roll-forward program) and Print Service (client
// files and the service's job). Each runs modally from its dialog
// resource; on OK the chosen entries come back as full paths in the order
// in which they were added. Private to platform/ and app/.
#pragma once

#include <string>
#include <vector>

#include "core/ui/application.h"

namespace quillon {

struct RollForwardChoice {
    std::vector<std::string> files;  // also "<DIRECTORY>" entries for target paths chosen
    bool overwrite = true;
    bool samePath = false;
    bool deleteOld = false;
    std::string targetPath;  // empty: [Path] Clients
};

// Each returns true on OK with the result filled in; Cancel or closing the
// window returns false and leaves the argument as it was. The process's
// current directory is the same afterwards as before.
bool RunBatchSetupDialog(std::vector<std::string>& files);
bool RunRollForwardDialog(RollForwardChoice& choice);
bool RunPrintServiceDialog(PrintServiceRequest& request);

}  // namespace quillon
