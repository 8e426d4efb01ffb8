// Start-up of the printing layer.
#include "printing/printing_install.h"

#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"
#include "core/ui/application.h"
#include "core/ui/return_document_adapter.h"
#include "printing/devices/print_job_options.h"
#include "printing/devices/slot_devices.h"
#include "printing/jobs/print_batch_commands.h"
#include "printing/jobs/print_dialogs.h"
#include "printing/jobs/print_job.h"
#include "printing/jobs/printer_definitions.h"
#include "printing/layout/layout_objects.h"
#include "printing/letters/client_letter_builder.h"
#include "printing/letters/letter_template.h"

namespace quillon {

void InstallPrinting()
{
    ResetPrintJobDefaults();
    // Every print setting starts in English until the user settings say otherwise.
    DefaultPrintJobOptions().english = 1;
    ResetPrinterSlots();
    PrintCommands commands;
    commands.downloadFonts = &DownloadFonts;
    commands.usesWindowsDrivers = &UseWindowsDrivers;
    commands.printReturn = [](AppDocument& document) {
        if (auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(&document)) PrintReturnCommand(adapter->Document());
    };
    commands.printSetup = &PrintSetupCommand;
    commands.printBatch = &PrintBatchCommand;
    commands.printService = &PrintServiceCommand;
    SetPrintCommands(commands);
    // The print dialogs run the job driver, which asks its alignment
    // question in a window and prints the letters' texts.
    SetPrintJobRunner([](ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options, bool& stop) {
        (void)RunPrintJob(document, mode, form, options, stop);
    });
    SetAlignmentQuestion([] { return static_cast<AlignmentAnswer>(AskAlignmentQuestion()); });
    SetLetterTextSource([](ReturnDocument& document, FormSet&, std::uint16_t form) {
        return LetterTextForJob(document.position(), form, PrintServiceMode());
    });
    // The views layer refines this with the own number of a copy form.
    ProgramEngineHooks().printViewForm = [](ReturnDocument& document, const Location& location) {
        PrintFormCommand(document, location, location.form);
    };
    RegisterLayoutClasses();
    InstallClientLetterBuilder();
}

}  // namespace quillon
