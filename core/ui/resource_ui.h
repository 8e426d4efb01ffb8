// The menu trees, the dialogs of the frame and the toolbar's button table as
// the resource files hold them (built from data/texts/menus.txt and
// dialogs.txt): read from a table of resource files, for the program and for
// tables filled by tests.
#pragma once

#include "core/settings/resource_files.h"
#include "core/ui/table_ui_resources.h"

#include <optional>
#include <vector>

namespace quillon {

// Dialog numbers of the frame's dialogs.
inline constexpr int kChooseReturnDialog = 122;
inline constexpr int kPromptDialog = 132;
inline constexpr int kClientStatusDialog = 120;
inline constexpr int kAutoTextDialog = 131;
inline constexpr int kProgramFeaturesDialog = 115;
inline constexpr int kFileSystemOptionsDialog = 118;
inline constexpr int kDisplayOptionsDialog = 119;
inline constexpr int kRestoreDefaultsDialog = 123;
inline constexpr int kPathDialog = 5501;
inline constexpr int kRollForwardDialog = 135;
inline constexpr int kBatchSetupDialog = 137;
inline constexpr int kPrintServiceDialog = 138;
inline constexpr int kAboutDialog = 5100;
inline constexpr int kSupportDialog = 5200;
// The print dialogs.
inline constexpr int kPrintFormDialog = 108;
inline constexpr int kPrintReturnDialog = 112;
inline constexpr int kPrintOptionsDialog = 113;
inline constexpr int kPrintSetupDialog = 110;
inline constexpr int kPrinterSelectionDialog = 111;
inline constexpr int kPrinterDefinitionDialog = 116;
inline constexpr int kLoadPrintFormatDialog = 130;
inline constexpr int kSavePrintFormatDialog = 134;
inline constexpr int kPrintBatchDialog = 125;

// Menu tree `id` from the files; nothing when missing or damaged.
std::optional<MenuTree> ReadMenuResource(ResourceFileTable& files, int id);
// Dialog definition `id` from the files; nothing when missing or damaged.
std::optional<DialogDefinition> ReadDialogResource(ResourceFileTable& files, int id);
// The button table from the files; nothing when missing or damaged.
std::optional<std::vector<ToolbarButton>> ReadButtonTable(ResourceFileTable& files);

// Adds the frame's dialogs and the button table of the files to the tables.
// False when one of them is missing or damaged.
bool AddResourceUi(TableUiResources& resources, ResourceFileTable& files);

}  // namespace quillon
