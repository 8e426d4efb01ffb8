// The printing windows' hooks into the printing layer. No Qt.
#include "views/print_views.h"

#include "core/document/engine_hooks.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/ui/window_object.h"
#include "platform/applicable_forms_window.h"
#include "platform/letter_window.h"
#include "platform/qt_document_host.h"
#include "platform/qt_printing.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_dialogs.h"
#include "printing/jobs/applicable_forms.h"
#include "printing/layout/print_layout.h"
#include "printing/letters/letter_template.h"
#include "views/navigation_tables.h"

#include <cctype>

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

}  // namespace

void InstallPrintViews()
{
    ProgramEngineHooks().printViewForm = [](ReturnDocument& document, const Location& location) {
        const std::uint16_t own = GetCopyFormNumber(document.position(), location);
        PrintFormCommand(document, location, own != 0 ? own : location.form);
    };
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
