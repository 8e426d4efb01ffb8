// The program's frame window over Qt: a main window with the menu bar built
// from a menu tree, the toolbar from the button table, the MDI area with
// its Window menu, the status bar with its panes and clock, and its
// placement kept in the per-user window settings. Private to platform/ and
// app/.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "core/ui/application.h"

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

namespace quillon {

class QtWindowSystem;

// The frame's normal rectangle from the stored corners: a right edge beyond
// a narrower screen becomes 630, a bottom edge below a lower one 470.
[[nodiscard]] QRect PlacementFromSettings(int x1, int y1, int x2, int y2, QSize screen);

// Qt's own texts (its file and print dialogs, standard buttons) in French
// or in English; false when Qt's French translations are not installed
// (the texts then stay English).
bool UseQtTranslations(bool french);

class FrameWindow final : public QMainWindow, public FrameHost {
    Q_OBJECT
public:
    explicit FrameWindow(QtWindowSystem& system);
    ~FrameWindow() override;

    // Binds the application object to the frame (it receives the create
    // event and builds the menus) and applies the stored placement.
    void Attach(ApplicationObject& application);
    // Called when a menu opens (false) and closes (true).
    void SetMenuOpenHandler(std::function<void(bool)> handler) { menuHandler_ = std::move(handler); }

    // FrameHost
    void SetMenuBar(const MenuTree& tree) override;
    void EnableMenuItem(int command, bool enable) override;
    void CheckMenuItem(int command, bool checked) override;
    void SetMenuItemText(int command, const std::string& text) override;
    void EnableToolbarButton(int command, bool enable) override;
    void SetToolbarLanguage(bool french) override;
    void SetStatusPaneText(int pane, const std::string& text) override;
    void SetFrameTitle(const std::string& text) override;
    void LocalizeWindowMenu() override;
    void EndApplication() override;
    [[nodiscard]] WindowHandle FrameHandle() const override { return handle_; }

    [[nodiscard]] QMdiArea* MdiArea() const { return mdi_; }
    // The menu action of a command, the toolbar action of a command.
    [[nodiscard]] QAction* MenuAction(int command) const;
    [[nodiscard]] QAction* ToolbarAction(int command) const;
    [[nodiscard]] QString StatusPaneText(int pane) const;
    [[nodiscard]] QMenu* WindowMenu() const { return windowMenu_; }
    [[nodiscard]] bool HasEnded() const { return ended_; }

    // Reads and writes the placement of [QuillonApp]: Window_X1, Window_y1,
    // Window_X2, Window_y2 and Maximized.
    void RestorePlacement();
    void SavePlacement() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepMenusShown();
    void SendCommand(int command);
    QMenu* BuildPopup(const MenuItem& item);
    void BuildToolbar();
    void UpdateClock();
    void FillWindowMenu();

    QtWindowSystem& system_;
    WindowHandle handle_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    std::map<int, QAction*> menuActions_;
    std::map<int, QAction*> toolbarActions_;
    std::map<int, QLabel*> panes_;
    std::vector<QAction*> windowItems_;  // cascade, tile, arrange
    std::function<void(bool)> menuHandler_;
    int clockTimer_ = 0;
    bool french_ = false;
    bool ended_ = false;
};

}  // namespace quillon
