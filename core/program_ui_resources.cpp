// Resource-file texts over the built-in definitions of dialogs, menus and
// buttons. No Qt.
#include "core/program_ui_resources.h"

#include "core/builtin_ui.h"
#include "core/resource_files.h"
#include "core/window_object.h"

namespace quillon {

ProgramUiResources::ProgramUiResources()
{
    AddBuiltinUi(*this);
}

std::optional<std::string> ProgramUiResources::Text(int group, int index) const
{
    ResourceFileTable& files = Resources();
    // The range test keeps the casts to 16 bits from turning a bad number into a valid one: 65536
    // would become 0.
    if (files.FileCount() > 0 && group >= 0 && index >= 0 && group <= 0xFFFF && index <= 0xFFFF) {
        if (files.French() != ProgramUsesFrench())
            files.SetFrench(ProgramUsesFrench());
        // Testing for presence first lets a text that exists but is empty win over the built-in
        // one. The qualified call is needed because this member hides the free function.
        if (LocateResource(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index)))
            return quillon::Text(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index));
    }
    return TableUiResources::Text(group, index);
}

}  // namespace quillon
