// The built-in button table and frame dialogs. No Qt.
#include "core/ui/builtin_ui.h"

#include <array>
#include <iterator>

namespace quillon {

namespace {

// The button table: command and tooltip number (0 and 0: a gap).
constexpr ToolbarButton kToolbar[] = {
    {1101, 10}, {1102, 11}, {1104, 12}, {1103, 13}, {0, 0},    {1202, 14}, {1203, 15}, {1204, 16}, {0, 0},
    {1301, 17}, {1303, 18}, {1311, 19}, {1502, 20}, {0, 0},    {1111, 21}, {1701, 22}, {1902, 23},
};

DialogDefinition ChooseReturnDialog()
{
    DialogDefinition d;
    d.id = kChooseReturnDialog;
    // The dialog's own item stands first, the order DecodeDialogDefinition also demands.
    // Rectangles run left, top, right, bottom, so the list box from 12 to 308 leaves 12 units on
    // either side of a dialog 320 wide.
    d.items = {
        {DialogItemKind::Dialog, 0, {0, 0, 320, 250}, "Choose Return"},
        {DialogItemKind::ListBox, 3, {12, 12, 308, 196}, ""},
        {DialogItemKind::DefaultButton, 1, {120, 210, 205, 238}, "O&K"},
        {DialogItemKind::Button, 2, {215, 210, 308, 238}, "&Cancel"},
    };
    return d;
}

DialogDefinition PromptDialog()
{
    DialogDefinition d;
    d.id = kPromptDialog;
    // The fifth value of the edit is its limit of 1023 characters; the other items leave theirs
    // out.
    d.items = {
        {DialogItemKind::Dialog, 0, {0, 0, 340, 130}, ""},
        {DialogItemKind::StaticText, 4, {12, 12, 328, 44}, ""},
        {DialogItemKind::Edit, 3, {12, 50, 328, 76}, "", 1023},
        {DialogItemKind::DefaultButton, 1, {150, 90, 235, 118}, "O&K"},
        {DialogItemKind::Button, 2, {243, 90, 328, 118}, "&Cancel"},
    };
    return d;
}

}  // namespace

// Fills the tables that ProgramUiResources falls back on when the resource files yield no button
// table or no dialog of that number.
void AddBuiltinUi(TableUiResources& resources)
{
    resources.SetToolbarButtons(std::vector<ToolbarButton>(std::begin(kToolbar), std::end(kToolbar)));
    resources.AddDialog(ChooseReturnDialog());
    resources.AddDialog(PromptDialog());
}

}  // namespace quillon
