// The frame's dialogs and the button table read from the resource files.
#include "core/ui/resource_ui.h"

#include "core/ui/menu_resource.h"

#include <span>
#include <type_traits>
#include <utility>

namespace quillon {

namespace {

// Resource (group, id) decoded by `decode`; nothing when missing or damaged.
template <class Decode>
auto ReadDecoded(ResourceFileTable& files, std::uint16_t group, int id, Decode decode)
    -> std::optional<std::decay_t<decltype(decode(std::span<const std::uint8_t>()).value())>>
{
    // The range test comes before the cast to 16 bits, which would otherwise wrap: 65658 would
    // become 122 and read some other resource. A table with no files gives the same empty result
    // as a missing resource.
    if (id < 0 || id > 0xFFFF || files.FileCount() == 0) return std::nullopt;
    const auto bytes = files.Read(group, static_cast<std::uint16_t>(id));
    if (!bytes) return std::nullopt;
    // `decode` gets a view of the bytes held in this function and returns something testable that
    // has a value(), and the return type is deduced from that value.
    auto decoded = decode(*bytes);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

}  // namespace

std::optional<MenuTree> ReadMenuResource(ResourceFileTable& files, int id)
{
    // ReadDecoded passes only the bytes to the decoder, so the lambda carries the id along with a
    // label for the kind of resource.
    return ReadDecoded(files, kMenuResourceGroup, id, [id](std::span<const std::uint8_t> bytes) {
        return DecodeMenuTree(bytes, id, "menu resource");
    });
}

std::optional<DialogDefinition> ReadDialogResource(ResourceFileTable& files, int id)
{
    return ReadDecoded(files, kDialogResourceGroup, id, [id](std::span<const std::uint8_t> bytes) {
        return DecodeDialogDefinition(bytes, id, "dialog resource");
    });
}

std::optional<std::vector<ToolbarButton>> ReadButtonTable(ResourceFileTable& files)
{
    // There is one button table at a fixed group and index, so the decoder needs no id.
    return ReadDecoded(files, kButtonTableGroup, kButtonTableIndex,
                       [](std::span<const std::uint8_t> bytes) { return DecodeButtonTable(bytes, "button table"); });
}

bool AddResourceUi(TableUiResources& resources, ResourceFileTable& files)
{
    bool complete = true;
    // A dialog that cannot be read does not end the loop. The remaining dialogs and the button
    // table are still added, and the failure shows only in the result.
    for (int id : {kChooseReturnDialog,
                   kPromptDialog,
                   kClientStatusDialog,
                   kAutoTextDialog,
                   kProgramFeaturesDialog,
                   kFileSystemOptionsDialog,
                   kDisplayOptionsDialog,
                   kRestoreDefaultsDialog,
                   kPathDialog,
                   kRollForwardDialog,
                   kBatchSetupDialog,
                   kPrintServiceDialog,
                   kAboutDialog,
                   kSupportDialog,
                   kPrintFormDialog,
                   kPrintReturnDialog,
                   kPrintOptionsDialog,
                   kPrintSetupDialog,
                   kPrinterSelectionDialog,
                   kPrinterDefinitionDialog,
                   kLoadPrintFormatDialog,
                   kSavePrintFormatDialog}) {
        if (auto definition = ReadDialogResource(files, id))
            resources.AddDialog(std::move(*definition));
        else
            complete = false;
    }
    // On failure SetToolbarButtons is not called, so buttons set earlier in `resources` stay.
    if (auto buttons = ReadButtonTable(files))
        resources.SetToolbarButtons(std::move(*buttons));
    else
        complete = false;
    return complete;
}

}  // namespace quillon
