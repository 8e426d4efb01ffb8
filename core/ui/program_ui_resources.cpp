// Texts and menu trees from the resource files, over the built-in
// definitions of the dialogs and the toolbar buttons. No Qt.
#include "core/ui/program_ui_resources.h"

#include "core/settings/resource_files.h"
#include "core/ui/builtin_ui.h"
#include "core/ui/menu_resource.h"
#include "core/ui/window_object.h"

namespace quillon {

ProgramUiResources::ProgramUiResources()
{
    AddBuiltinUi(*this);
}

std::optional<std::string> ProgramUiResources::Text(int group, int index) const
{
    ResourceFileTable& files = Resources();
    if (files.FileCount() > 0 && group >= 0 && index >= 0 && group <= 0xFFFF && index <= 0xFFFF) {
        if (files.French() != ProgramUsesFrench())
            files.SetFrench(ProgramUsesFrench());
        if (LocateResource(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index)))
            return quillon::Text(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index));
    }
    return TableUiResources::Text(group, index);
}

std::optional<MenuTree> ProgramUiResources::Menu(int id) const
{
    if (id < 0 || id > 0xFFFF || Resources().FileCount() == 0)
        return std::nullopt;
    const auto bytes = Resources().Read(kMenuResourceGroup, static_cast<std::uint16_t>(id));
    if (!bytes)
        return std::nullopt;
    Expected<MenuTree> tree = DecodeMenuTree(*bytes, id, "menu resource");
    if (!tree)
        return std::nullopt;
    return std::move(tree).value();
}

}  // namespace quillon
