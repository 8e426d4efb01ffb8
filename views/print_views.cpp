// The printing windows' hooks into the printing layer. No Qt.
#include "views/print_views.h"

#include "core/model/form_registry.h"
#include "core/ui/window_object.h"
#include "platform/letter_window.h"
#include "printing/letters/letter_template.h"

namespace quillon {

void InstallPrintViews()
{
    SetLetterHooks({
        [](std::uint16_t form) { return LetterTemplateName(GetFormCode(form), ProgramUsesFrench(), false); },
        [](ReturnDocument& document, std::uint16_t form, std::string& text) {
            return EvaluateLetter(form, document.position(), ProgramUsesFrench(), text);
        },
    });
}

}  // namespace quillon
