// The printing windows' hooks into the printing layer.
#include "views/print_views.h"

#include "core/document/engine_hooks.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/ui/window_object.h"
#include "platform/applicable_forms_window.h"
#include "platform/letter_window.h"
#include "platform/qt_document_host.h"
#include "platform/qt_printing.h"
#include "printing/devices/print_job_options.h"
#include "printing/devices/printer_channel.h"
#include "printing/jobs/print_dialogs.h"
#include "printing/jobs/print_job.h"
#include "printing/jobs/printer_definitions.h"
#include "printing/jobs/applicable_forms.h"
#include "printing/layout/print_layout.h"
#include "printing/letters/letter_template.h"
#include "views/navigation_tables.h"

#include <cctype>
#include <filesystem>
#include <optional>

namespace quillon {

namespace {

constexpr std::uint16_t kPrintListGroup = 3003;

// Forms are named as the forms manager lists them; a form missing from
// the lists falls back on its code and on the first text of its layout,
// in the language in use.
std::string FormLabel(std::uint16_t form)
{
    std::string label = GetFormLabel(form);
    if (!label.empty()) return label;
    label = std::string(GetFormCode(form));
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label;
}

std::string FormTitle(std::uint16_t form)
{
    if (std::string title = GetFormTitle(form); !title.empty()) return title;
    PrintLayout layout;
    const Location where = InitLocationForm(form, 0);
    LoadPrintLayout(layout, &where, ProgramUsesFrench() ? 0 : 1, 1, 0);
    // Layout texts are in the PC character set.
    return layout.texts.empty() ? std::string() : OemToAnsi(layout.TextString(0));
}

std::vector<std::string> ApplicableForms(ReturnDocument& document, int side)
{
    const PrintFormatTable* table = document.printFormatTable(side);
    const auto list = Resources().Read(kPrintListGroup, CurrentPrintListNumber());
    if (table == nullptr || !list) return {};
    return ApplicableFormParagraphs(std::string_view(reinterpret_cast<const char*>(list->data()), list->size()), *table,
                                    FormLabel, FormTitle);
}

// Whether a job from the window ends in a PDF file rather than on a
// printer: the PDF file of the desktop's Print Setup, or a computer where
// slot 0 reaches no printer (no print queue at all, or a port's device
// file that is not there). A slot that prints into its own file keeps it.
bool PrintsIntoPdfFile()
{
    constexpr std::uint8_t kFileConnection = 5;
    constexpr std::uint8_t kLastPort = 3;
    const PrinterSlot& slot = PrinterSlotRecord(0);
    if (slot.connection == kFileConnection) return false;
    if (UseWindowsDrivers()) return DesktopPrintsIntoPdfFile() || !DesktopHasPrinter();
    if (slot.connection <= kLastPort) {
        const PortTarget port = PortTargetOf(slot.connection);
        if (port.deviceFile) return !std::filesystem::exists(port.target);
    }
    return !DesktopHasPrinter();
}

// The file proposed for a print: the client file's name, and for one form
// the form's label, in the folder of Print Setup's PDF file, else of the
// last print into a file, else of the client file.
std::string ProposedPdfFile(ReturnDocument& document, int mode, std::uint16_t form, const std::string& lastFolder)
{
    const int side = document.currentSide();
    std::string name = document.GetClientFileName(side);
    if (const std::size_t period = name.rfind('.'); period != std::string::npos) name.resize(period);
    if (mode != kJobWholeReturn) name += " - " + FormLabel(form);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':') c = '-';
    std::string folder = DesktopPdfFolder();
    if (folder.empty()) folder = lastFolder;
    if (folder.empty()) folder = document.clientFile(side).directory;
    if (folder.empty()) folder = ".";
    return (std::filesystem::path(folder) / (name + ".pdf")).string();
}

void RunJobFromWindow(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options, bool& stop)
{
    if (!PrintsIntoPdfFile()) {
        (void)RunPrintJob(document, mode, form, options, stop);
        return;
    }
    static std::string lastFolder;
    const std::optional<std::string> path = AskPrintPdfFile(ProposedPdfFile(document, mode, form, lastFolder));
    if (!path) return;
    lastFolder = std::filesystem::path(*path).parent_path().string();
    const bool printed = RunPrintJobIntoFile(document, mode, form, options, *path, true, stop);
    std::error_code error;
    if (printed && !stop && std::filesystem::exists(*path, error)) ShowInformation(112, Utf8ToAnsi(*path));
}

}  // namespace

void InstallPrintViews()
{
    ProgramEngineHooks().printViewForm = [](ReturnDocument& document, const Location& location) {
        const std::uint16_t own = GetCopyFormNumber(document.position(), location);
        PrintFormCommand(document, location, own != 0 ? own : location.form);
    };
    // A print from the window into a PDF file asks for the file and says
    // where the printout went.
    SetPrintJobRunner(&RunJobFromWindow);
    SetDriverSetupDialog([] {
        if (RunDesktopPrinterSetup()) SetDesktopPrintsToFile(DesktopPrintsIntoPdfFile());
    });
    SetApplicableFormsLister(&ApplicableForms);
    SetPrintFormatChooser([](bool save, const std::string& folder, std::string& name,
                             std::array<std::string, kPrintFormatDescriptions>& lines) {
        return save ? SavePrintFormatDialog(folder, name, lines) : LoadPrintFormatDialog(folder, name, lines);
    });
    SetLetterHooks({
        [](std::uint16_t form) { return LetterTemplateName(GetFormCode(form), ProgramUsesFrench(), false); },
        [](ReturnDocument& document, std::uint16_t form, std::string& text) {
            return EvaluateLetter(form, document.position(), ProgramUsesFrench(), text);
        },
    });
}

}  // namespace quillon
