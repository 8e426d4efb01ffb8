// Texts, menu trees, dialogs and the button table from the resource files,
// over the definitions added to the tables.
#include "core/ui/program_ui_resources.h"

#include "core/settings/resource_files.h"
#include "core/ui/resource_ui.h"
#include "core/ui/menu_resource.h"
#include "core/ui/window_object.h"

namespace quillon {

std::optional<DialogDefinition> ProgramUiResources::Dialog(int id) const
{
    // A definition from the resource files wins over one added to the tables under the same
    // number.
    if (auto definition = ReadDialogResource(Resources(), id)) return definition;
    return TableUiResources::Dialog(id);
}

std::vector<ToolbarButton> ProgramUiResources::ToolbarButtons() const
{
    if (auto buttons = ReadButtonTable(Resources())) return std::move(*buttons);
    return TableUiResources::ToolbarButtons();
}

std::optional<std::string> ProgramUiResources::Text(int group, int index) const
{
    ResourceFileTable& files = Resources();
    // The range is checked before the casts to 16 bits, since group 65537 would otherwise wrap to
    // 1 and find another text.
    if (files.FileCount() > 0 && group >= 0 && index >= 0 && group <= 0xFFFF && index <= 0xFFFF) {
        // The language is matched before the lookup, so a switch made since the last call takes
        // effect here.
        if (files.French() != ProgramUsesFrench()) files.SetFrench(ProgramUsesFrench());
        if (LocateResource(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index)))
            return quillon::Text(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index));
    }
    return TableUiResources::Text(group, index);
}

// Unlike the other readers here, this one has no fallback to the tables.
std::optional<MenuTree> ProgramUiResources::Menu(int id) const
{
    return ReadMenuResource(Resources(), id);
}

}  // namespace quillon
