// Start-up of the printing layer.
#include "printing/printing_install.h"

#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"
#include "core/ui/application.h"
#include "core/ui/return_document_adapter.h"
#include "printing/devices/print_job_options.h"
#include "printing/devices/slot_devices.h"
#include "printing/jobs/print_dialogs.h"
#include "printing/jobs/printer_definitions.h"
#include "printing/layout/layout_objects.h"
#include "printing/letters/client_letter_builder.h"

namespace quillon {

void InstallPrinting()
{
    ResetPrintJobDefaults();
    // Every print setting starts in English until the user settings say otherwise.
    DefaultPrintJobOptions().english = 1;
    ResetPrinterSlots();
    SetPrintCommands({&DownloadFonts, &UseWindowsDrivers,
                      [](AppDocument& document) {
                          if (auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(&document))
                              PrintReturnCommand(adapter->Document());
                      },
                      &PrintSetupCommand});
    // The views layer refines this with the own number of a copy form.
    ProgramEngineHooks().printViewForm = [](ReturnDocument& document, const Location& location) {
        PrintFormCommand(document, location, location.form);
    };
    RegisterLayoutClasses();
    InstallClientLetterBuilder();
}

}  // namespace quillon
