// The frame window: menus by command number, toolbar, MDI area with the
// Window menu, status bar with its clock, and the stored placement.
#include "platform/frame_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimerEvent>
#include <QToolBar>
#include <QTranslator>

#include <memory>

#include "core/settings/ini_settings.h"
#include "core/ui/menu_commands.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

// Standard pictures for the toolbar's commands (the program's own bitmap
// set is drawn by the desktop style).
QStyle::StandardPixmap ButtonPicture(int command)
{
    // SP_CustomBase stands for "no picture": BuildToolbar tests for it and leaves the action
    // without an icon, so a command with no case here still gets a button that shows its text.
    switch (command) {
        case commands::kFileNew:
            return QStyle::SP_FileIcon;
        case commands::kFileOpen:
            return QStyle::SP_DialogOpenButton;
        case commands::kFileClose:
            return QStyle::SP_DialogCloseButton;
        case commands::kFileSave:
            return QStyle::SP_DialogSaveButton;
        case commands::kFilePrintForm:
            return QStyle::SP_FileDialogDetailedView;
        case commands::kEditCut:
            return QStyle::SP_ArrowLeft;
        case commands::kEditCopy:
            return QStyle::SP_FileDialogContentsView;
        case commands::kEditPaste:
            return QStyle::SP_ArrowRight;
        case commands::kFormsFormsManager:
            return QStyle::SP_DirHomeIcon;
        case commands::kFormsExpand:
            return QStyle::SP_ArrowForward;
        case commands::kFormsShowDiagnostics:
            return QStyle::SP_MessageBoxWarning;
        case commands::kViewSwitchSide:
            return QStyle::SP_BrowserReload;
        case commands::kToolsCalculator:
            return QStyle::SP_ComputerIcon;
        case commands::kHelpFormHelp:
            return QStyle::SP_DialogHelpButton;
        default:
            return QStyle::SP_CustomBase;
    }
}

constexpr int kPaneCount = 5;

}  // namespace

// Sets up all that needs no application object; menus and toolbar buttons follow in Attach. Until
// then handle_ is null and SendCommand does nothing.
FrameWindow::FrameWindow(QtWindowSystem& system) : system_(system)
{
    setObjectName(QStringLiteral("QuillonFrame"));
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes gives the focus back to the one active before
    // it (a slip to the table it was opened from), not to the first made.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi_);
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(20, 20));
    // Panes are keyed 0 to 4, and SetStatusPaneText ignores other numbers. The messages pane
    // stretches over the spare width; the others are permanent widgets, which Qt keeps at the
    // right.
    for (int pane = 0; pane < kPaneCount; ++pane) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(pane == kPaneMessages ? 200 : 70);
        if (pane == kPaneMessages)
            statusBar()->addWidget(label, 1);
        else
            statusBar()->addPermanentWidget(label);
        panes_[pane] = label;
    }
    statusBar()->setSizeGripEnabled(true);
    // Made once and kept for the frame's life: SetMenuBar clears the bar and puts this same menu
    // in again, so its texts and connections survive a new menu tree.
    windowMenu_ = new QMenu(this);
    // The frame is the parent of these three, not the menu: QMenu::clear deletes the actions a
    // menu owns, and FillWindowMenu clears it at each opening. Their order (cascade, tile,
    // arrange) is relied on by index below and in LocalizeWindowMenu.
    windowItems_.push_back(new QAction(this));
    windowItems_.push_back(new QAction(this));
    windowItems_.push_back(new QAction(this));
    connect(windowItems_[0], &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    connect(windowItems_[1], &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
    connect(windowItems_[2], &QAction::triggered, this, [this] {
        for (QMdiSubWindow* w : mdi_->subWindowList())
            if (w->isMinimized()) w->showMinimized();
    });
    connect(windowMenu_, &QMenu::aboutToShow, this, &FrameWindow::FillWindowMenu);
    system_.SetDialogParent(this);
    system_.SetDocumentArea(mdi_);
    // A click on the status bar brings the frame to the front.
    statusBar()->installEventFilter(this);
    // Shows the time at once, because the timer first fires a second later.
    UpdateClock();
    clockTimer_ = startTimer(1000);
}

// Withdraws the dialog parent only while it is still this frame, so a parent set later by someone
// else stays. The handle is null if Attach was never called.
FrameWindow::~FrameWindow()
{
    if (system_.DialogParent() == this) system_.SetDialogParent(nullptr);
    if (handle_) system_.DestroyWindow(handle_);
}

// UpdateMenus has to come last: EnableToolbarButton drops a state for a command that has no action
// yet, and the actions are made in BuildToolbar.
void FrameWindow::Attach(ApplicationObject& application)
{
    RestorePlacement();
    handle_ = system_.AdoptWidget(this, &application, false);
    BuildToolbar();
    application.UpdateMenus();
}

// Menu items, toolbar buttons and the close box all end here, so the application sees one kind of
// event with the command number in its tag. Shift and Ctrl are read at the moment of the trigger.
void FrameWindow::SendCommand(int command)
{
    if (!handle_) return;
    WindowEvent e;
    e.kind = static_cast<int>(EventKind::Command);
    e.tag = command;
    e.shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    e.control = QApplication::keyboardModifiers() & Qt::ControlModifier;
    DispatchWindowEvent(handle_, e);
}

// Calls itself for nested popups. Each popup has its own connections, so the handler gets a false
// and true pair for a submenu as well as for the menu that holds it.
QMenu* FrameWindow::BuildPopup(const MenuItem& item)
{
    auto* menu = new QMenu(FromAnsi(item.text), this);
    // The handler is looked up when the signal comes, not when the menu is built, so
    // SetMenuOpenHandler also works for menus that already exist.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (menuHandler_) menuHandler_(false);
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (menuHandler_) menuHandler_(true);
    });
    for (const MenuItem& child : item.children) {
        if (child.IsSeparator()) {
            menu->addSeparator();
        } else if (!child.children.empty()) {
            menu->addMenu(BuildPopup(child));
        } else {
            QString text = FromAnsi(child.text);
            QString shortcut;
            // Text after a tab is the shortcut: "&Open\tCtrl+O" becomes the item "&Open" with the
            // key sequence Ctrl+O.
            if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
                shortcut = text.mid(tab + 1);
                text = text.left(tab);
            }
            QAction* action = menu->addAction(text);
            if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
            action->setCheckable(child.checkable);
            action->setData(child.command);
            // Copied for the lambda, since the menu tree may be gone by the time the item is
            // chosen.
            const int command = child.command;
            connect(action, &QAction::triggered, this, [this, command] { SendCommand(command); });
            // Keyed by command, so a number should stand only once in a tree; of two items with
            // the same number, the later one alone would follow EnableMenuItem and CheckMenuItem.
            menuActions_[command] = action;
        }
    }
    return menu;
}

void FrameWindow::SetMenuBar(const MenuTree& tree)
{
    // Keep the states of the old bar: the application sets them again.
    menuBar()->clear();
    // The call may come from a command of the old bar itself. deleteLater keeps the action whose
    // signal is still running alive until control is back in the event loop.
    for (auto& [command, action] : menuActions_) action->deleteLater();
    menuActions_.clear();
    for (std::size_t i = 0; i < tree.popups.size(); ++i) {
        // The Window menu stands before the last popup (Help).
        if (i + 1 == tree.popups.size()) menuBar()->addMenu(windowMenu_);
        menuBar()->addMenu(BuildPopup(tree.popups[i]));
    }
    // The loop adds the Window menu only together with a last popup, so an empty tree needs it
    // added here.
    if (tree.popups.empty()) menuBar()->addMenu(windowMenu_);
    KeepMenusShown();
}

void FrameWindow::KeepMenusShown()
{
    // The frame is never narrower than its menus, in either language: none
    // hides behind the bar's extension button.
    setMinimumWidth(menuBar()->sizeHint().width());
}

// Needs the UI resources; without them the toolbar stays empty. A button with command 0 is a
// separator and gets no entry in toolbarActions_.
void FrameWindow::BuildToolbar()
{
    toolbar_->clear();
    toolbarActions_.clear();
    const UiResources* resources = GetUiResources();
    if (!resources) return;
    for (const ToolbarButton& button : resources->ToolbarButtons()) {
        if (button.command == 0) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = toolbar_->addAction(QString());
        const QStyle::StandardPixmap picture = ButtonPicture(button.command);
        if (picture != QStyle::SP_CustomBase) action->setIcon(style()->standardIcon(picture));
        action->setData(button.command);
        const int command = button.command;
        connect(action, &QAction::triggered, this, [this, command] { SendCommand(command); });
        toolbarActions_[command] = action;
    }
    // The actions were made without text. This gives them their names and tips in the language
    // last set, and it finds them through the map filled above.
    SetToolbarLanguage(french_);
}

// Keeps at most one translator installed. The old one goes first in either case, so after a failed
// load none is left and Qt's texts are English.
bool UseQtTranslations(bool french)
{
    static QTranslator* translator = nullptr;
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (!french) return true;
    // Held by the unique_ptr until the load succeeds, so the early return frees it; after release
    // the static pointer owns it until the next call.
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    translator = loaded.release();
    QCoreApplication::installTranslator(translator);
    return true;
}

void FrameWindow::SetToolbarLanguage(bool french)
{
    // Remembered even when no buttons exist yet, because BuildToolbar passes it back in here.
    french_ = french;
    // Qt's own dialogs (files, printing) speak the program's language too.
    (void)UseQtTranslations(french);
    const UiResources* resources = GetUiResources();
    if (!resources) return;
    for (const ToolbarButton& button : resources->ToolbarButtons()) {
        // Separators have no action, nor has any button before BuildToolbar has run. For the
        // others the French text lies 100 above the English one: tip 12 becomes 112.
        auto it = toolbarActions_.find(button.command);
        if (it == toolbarActions_.end()) continue;
        // texts: 1600/10-23, 1600/110-123
        const std::string tip = UiText(kToolbarTipGroup, button.tooltip + (french ? 100 : 0));
        it->second->setToolTip(FromAnsi(tip));
        it->second->setText(FromAnsi(tip));
    }
}

void FrameWindow::EnableMenuItem(int command, bool enable)
{
    if (QAction* action = MenuAction(command)) action->setEnabled(enable);
}

void FrameWindow::CheckMenuItem(int command, bool checked)
{
    if (QAction* action = MenuAction(command)) {
        // Qt ignores setChecked on an action that is not checkable, so that is switched on first,
        // whatever the menu tree said.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void FrameWindow::SetMenuItemText(int command, const std::string& text)
{
    if (QAction* action = MenuAction(command)) {
        QString t = FromAnsi(text);
        // Only the name is replaced. The shortcut set in BuildPopup stays, so the part after the
        // tab is dropped.
        if (const qsizetype tab = t.indexOf(QLatin1Char('\t')); tab >= 0) t = t.left(tab);
        action->setText(t);
    }
}

void FrameWindow::EnableToolbarButton(int command, bool enable)
{
    if (QAction* action = ToolbarAction(command)) action->setEnabled(enable);
}

void FrameWindow::SetStatusPaneText(int pane, const std::string& text)
{
    auto it = panes_.find(pane);
    // The limit of 80 counts bytes of the program's text, before the conversion to a QString.
    if (it != panes_.end()) it->second->setText(FromAnsi(text.substr(0, 80)));
}

QString FrameWindow::StatusPaneText(int pane) const
{
    auto it = panes_.find(pane);
    return it == panes_.end() ? QString() : it->second->text();
}

void FrameWindow::SetFrameTitle(const std::string& text)
{
    setWindowTitle(FromAnsi(text));
}

void FrameWindow::LocalizeWindowMenu()
{
    windowMenu_->setTitle(FromAnsi(UiText(1300, 4)));
    // Cascade comes first, then Tile, then Arrange Icons.
    windowItems_[0]->setText(FromAnsi(UiText(1300, 6)));
    // The text numbers run Tile 5, Cascade 6, while windowItems_ holds Cascade first, so the
    // indexes cross here.
    windowItems_[1]->setText(FromAnsi(UiText(1300, 5)));
    windowItems_[2]->setText(FromAnsi(UiText(1300, 7)));
    FillWindowMenu();
    // A title in the other language can change the width of the bar, so the frame's minimum width
    // is worked out again.
    KeepMenusShown();
}

// Runs before each opening, so titles and the check mark are current. The entries capture plain
// window pointers and must therefore not outlive the list they were built from.
void FrameWindow::FillWindowMenu()
{
    windowMenu_->clear();
    for (QAction* item : windowItems_) windowMenu_->addAction(item);
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (!windows.isEmpty()) windowMenu_->addSeparator();
    int number = 1;
    for (QMdiSubWindow* w : windows) {
        // The number is the access key: the first window reads "&1 Title". From the tenth on the
        // key is the first digit again, as in "&10".
        QAction* action = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(w->windowTitle()));
        action->setCheckable(true);
        action->setChecked(w == mdi_->activeSubWindow());
        connect(action, &QAction::triggered, mdi_, [this, w] { mdi_->setActiveSubWindow(w); });
    }
}

QAction* FrameWindow::MenuAction(int command) const
{
    auto it = menuActions_.find(command);
    return it == menuActions_.end() ? nullptr : it->second;
}

QAction* FrameWindow::ToolbarAction(int command) const
{
    auto it = toolbarActions_.find(command);
    return it == toolbarActions_.end() ? nullptr : it->second;
}

// ended_ is set before anything else so that a close event arriving from here on is accepted by
// closeEvent instead of starting another Exit command.
void FrameWindow::EndApplication()
{
    ended_ = true;
    SavePlacement();
    hide();
    QCoreApplication::exit(0);
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // Closing the frame is the Exit command; the program ends only there.
    event->ignore();
    // ended_ is tested again after the command because handling Exit can call EndApplication. If
    // it did not, the event stays ignored and the frame stays open.
    if (!ended_) SendCommand(commands::kFileExit);
    if (ended_) event->accept();
}

bool FrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        if (!isActiveWindow()) activateWindow();
        // The press is consumed, so neither the status bar nor its default handling sees it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrameWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == clockTimer_)
        UpdateClock();
    else
        QMainWindow::timerEvent(event);
}

void FrameWindow::UpdateClock()
{
    SetStatusPaneText(kPaneClock, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
}

// On a 1024 by 768 screen the stored corners 50, 50, 1900, 1000 become 50, 50, 630, 470, a
// rectangle of 580 by 420. Corners 600 and 500 across would give a width of -100, which is raised
// to 200.
QRect PlacementFromSettings(int x1, int y1, int x2, int y2, QSize screen)
{
    if (screen.width() < x2) x2 = 630;
    if (screen.height() < y2) y2 = 470;
    // A stored rectangle too small to use (or turned inside out) keeps a
    // usable size.
    return QRect(x1, y1, std::max(x2 - x1, 200), std::max(y2 - y1, 150));
}

// The defaults give a frame of 550 by 370 at 50, 50. The setting names, with their mixed X and y,
// must match those in SavePlacement.
void FrameWindow::RestorePlacement()
{
    const int x1 = static_cast<int>(WindowSettingGetInt("Window_X1", 50));
    const int y1 = static_cast<int>(WindowSettingGetInt("Window_y1", 50));
    const int x2 = static_cast<int>(WindowSettingGetInt("Window_X2", 600));
    const int y2 = static_cast<int>(WindowSettingGetInt("Window_y2", 420));
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(PlacementFromSettings(x1, y1, x2, y2, screen ? screen->size() : QSize(640, 480)));
    // Comes after setGeometry, so that leaving the maximized state returns to the stored
    // rectangle.
    if (WindowSettingGetInt("Maximized", 0) != 0) setWindowState(windowState() | Qt::WindowMaximized);
}

void FrameWindow::SavePlacement() const
{
    // A maximized frame stores the rectangle it would return to, not the full screen; the state
    // itself is kept under its own name.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    WindowSettingPutInt("Window_X1", normal.left());
    WindowSettingPutInt("Window_y1", normal.top());
    // Left plus width, not QRect::right(), which is one less: 50 and 550 store 600, and restoring
    // takes 600 - 50 = 550. With right() the frame would shrink by a pixel at each run.
    WindowSettingPutInt("Window_X2", normal.left() + normal.width());
    WindowSettingPutInt("Window_y2", normal.top() + normal.height());
    WindowSettingPutInt("Maximized", isMaximized() ? 1 : 0);
}

}  // namespace quillon
