// FormsManager: the permanent window from which forms are opened. It shows
// the form lists as a tree with the columns number, label, title and the
// status icons of the active return's print format, finds rows by typing,
// expands and collapses headings, opens the selected form through the
// navigation tables, keeps its button bar (returns, sides) and status bar
// in step, and recalculates the active return after two idle seconds.
#pragma once

#include "core/document/print_format.h"
#include "core/settings/form_lists.h"
#include "core/ui/application.h"
#include "core/ui/window_object.h"
#include "platform/forms_manager_port.h"
#include "platform/screen_canvas.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class FormPropertiesDialog;
class FormsListArea;
class PictureButtonBar;
class ReturnDocument;
class StatusBar;

// The five status cells of a form's row: the icon strip's x of each
// picture, -1 for an empty cell; the copies digit is drawn as text.
struct RowStatusIcons {
    int applies = -1;
    int print = -1;
    char copies = ' ';
    int output = -1;
    int willPrint = -1;
    friend bool operator==(const RowStatusIcons&, const RowStatusIcons&) = default;
};
[[nodiscard]] RowStatusIcons StatusIconsOf(const PrintFormatEntry& entry);

// Whether the listed text starts with the search text: "-" and blanks of
// the text are skipped, letters compared without regard to case. An empty
// search text matches every text.
[[nodiscard]] bool MatchesSearch(const std::string& text, const std::string& search);

// Ids of the forms manager's controls, panes, timer and definitions.
inline constexpr int kReturnList = 32, kSideList = 48, kPropertiesButton = 16;
inline constexpr std::uint16_t kFormsManagerStatusBar = 2;
inline constexpr std::uint16_t kIconStripBitmap = 10000;
inline constexpr int kSearchLimit = 80;

class FormsManager final : public WindowObject, public FormsManagerPort {
public:
    // Creates the window in the frame's document area; null when it cannot
    // be made.
    static FormsManager* Create(ApplicationObject& application, FrameHost& frame);
    ~FormsManager() override;

    // ObjectBase
    void OnChar(int character, bool shift, bool control) override;
    void OnClose() override {}  // the window is never closed
    void OnCommand(long tag, bool shift, bool control) override;
    void OnControl(int id, long information) override;
    void OnCreate() override;
    void OnFocus(bool gained) override;
    void OnSize(int width, int height) override;
    void OnTimer(int id) override;
    void OnUser(int number, long data) override;

    // FormsManagerPort
    void ManagerCommand(int command) override { OnCommand(command, false, false); }
    bool ManagerHasFocus() const override;
    void ManagerUserEvent(int number) override { OnUser(number, 0); }
    void RedrawFormsManager() override;
    void FocusFormsManager() override;
    void SaveFormsManagerDisplay() override;
    void SetManagerShown(bool shown) override;

    void OpenFormFromManager(int form);
    void ActivateSelection();
    void RecalculateWhenIdle();
    // Display options: the label, title and status columns.
    void SetDisplay(bool title, bool description, bool applicFormat);
    void LoadFormsManagerDisplay();
    void ShowPropertiesDialog();
    void PropertiesDialogClosed();
    // Repaints the status cell of the selected row.
    void RepaintSelectedStatus();

    // The list area's events; `bounds` is the part to paint.
    void PaintList(EventRect bounds);
    void ListMouseDown(EventPoint point, bool dbl);
    void ListScroll(int axis, int action, int position);

    // For the dialogs and tests.
    [[nodiscard]] const std::vector<std::size_t>& visibleRows() const { return visible_; }
    [[nodiscard]] const FormListEntry& RowEntry(std::size_t row) const;
    [[nodiscard]] std::size_t selectedRow() const { return selRow_; }
    [[nodiscard]] int selectedColumn() const { return selColumn_; }
    [[nodiscard]] std::size_t topRow() const { return topRow_; }
    [[nodiscard]] const std::string& searchText() const { return search_; }
    [[nodiscard]] bool ColumnShown(int column) const;
    [[nodiscard]] int ColumnLeft(int column) const;
    [[nodiscard]] int ColumnWidth(int column) const { return widths_[static_cast<std::size_t>(column)]; }
    [[nodiscard]] int rowHeight() const { return rowHeight_; }
    // The selected row's form; nothing on a heading or without rows.
    [[nodiscard]] std::optional<int> SelectedForm() const;
    // The active return's document, when it is a return.
    [[nodiscard]] ReturnDocument* ActiveReturn() const;
    [[nodiscard]] ApplicationObject& application() { return application_; }
    [[nodiscard]] StatusBar* statusBar() const { return statusBar_; }
    [[nodiscard]] PictureButtonBar* buttonBar() const { return buttonBar_; }
    [[nodiscard]] FormPropertiesDialog* propertiesDialog() const { return properties_.get(); }
    [[nodiscard]] WindowHandle ListWindow() const;
    [[nodiscard]] bool display(int option) const { return display_[static_cast<std::size_t>(option)]; }

private:
    FormsManager(ApplicationObject& application, FrameHost& frame);

    void BuildVisibleRows();
    void ComputeWidths();
    void LayOut();
    void SelectCell(std::size_t row, int column);
    void Search();
    [[nodiscard]] int NextShownColumn(int column, int step) const;
    [[nodiscard]] std::size_t PageRows() const;
    void ScrollRowIntoView(std::size_t row);
    void UpdateScrollBars();
    void SetFrameHint();
    void LoadHints();
    void LoadIcons();
    void PaintRowStatus(ScreenCanvas& canvas, const FormListEntry& entry, int x, int y, bool selected);

    ApplicationObject& application_;
    FrameHost& frame_;
    FormLists& lists_;
    std::vector<std::size_t> visible_;
    std::array<int, 5> widths_{48, 0, 0, 0, 80};
    int selColumn_ = 1;
    std::size_t selRow_ = 0;
    std::size_t topRow_ = 0;
    int hOffset_ = 0;
    int gap_ = 2;
    int rowHeight_ = 16;
    int ascent_ = 12;
    int zeroWidth_ = 8;
    std::array<std::string, 3> hints_;
    std::uint32_t selection_ = 0x0000FF;
    std::uint32_t background_ = 0xFFFFFF;
    std::uint32_t foreground_ = 0x808080;
    std::array<bool, 3> display_{false, false, false};  // Title, Description, ApplicFormat
    std::string search_;
    FormsListArea* list_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    PictureButtonBar* buttonBar_ = nullptr;
    std::unique_ptr<FormPropertiesDialog> properties_;
    bool propertiesOpen_ = false;
    std::unique_ptr<ScreenCanvas> canvas_;
    std::unique_ptr<ScreenCanvas> listCanvas_;
    std::unique_ptr<CanvasPicture> icons_;
    bool ready_ = false;
};

// Binds the window program's forms-manager maker to this window.
void InstallFormsManager();

}  // namespace quillon
