// core/ui: the window-object framework and the window system it runs on,
// the user-interface definitions (built-in, in tables and from resources),
// the menu resources, and the application object with its documents. May
// use every other part of the core; nothing else in the core uses it.
//
// The window-object framework: the event kinds and their record, the
// handler objects bound to windows (ObjectBase, WindowObject, DialogObject),
// the global object list, the idle counter and the one shared dispatcher.
// Windows are opaque handles of the WindowSystem (window_system.h),
// which the platform layer implements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ui/ui_definitions.h"

namespace quillon {

struct NativeWindow;                 // defined by the platform layer
enum class WindowKind;               // window_system.h
using WindowHandle = NativeWindow*;  // null: no window

// Event kinds with the toolkit numbers the dispatcher's table is keyed on.
enum class EventKind : int {
    Create = 0,
    Destroy = 1,
    Focus = 2,
    Size = 3,
    Update = 4,
    Close = 5,
    MouseDown = 6,
    MouseUp = 7,
    MouseMove = 8,
    MouseDouble = 9,
    Char = 10,
    VScroll = 11,
    HScroll = 12,
    Command = 13,
    Font = 14,
    Control = 15,
    Timer = 16,
    Quit = 17,
    Help = 18,
    User = 19,
};

// Commands that are no menu item. The application broadcasts the first two
// to every object after the preparer changed the language or the colour
// scheme; the third enables a window (extra 1) or disables it.
inline constexpr int kLanguageChangedCommand = 600;
inline constexpr int kColoursChangedCommand = 610;
inline constexpr int kEnableWindowCommand = 700;

// Character codes of keys without a character, as Char events give them.
enum KeyCode : int {
    kKeyUp = 301,
    kKeyDown = 302,
    kKeyRight = 303,
    kKeyLeft = 304,
    kKeyPageUp = 305,
    kKeyPageDown = 306,
    kKeyHome = 307,
    kKeyEnd = 308,
    kKeyInsert = 309,
    kKeyF1 = 321,  // F1 to F12 are 321 to 332
};

// One event as the dispatcher receives it. Only the fields of the kind are
// meaningful; the rest keep their defaults.
struct WindowEvent {
    int kind = 0;                              // an EventKind number; above 19 is ignored
    WindowHandle parent = nullptr;             // Create: the window's parent
    bool gained = false;                       // Focus
    int width = 0, height = 0;                 // Size
    EventRect rect;                            // Update
    EventPoint point;                          // mouse kinds
    int button = 0;                            // mouse kinds
    bool shift = false, control = false;       // mouse, Char, Command
    int character = 0;                         // Char
    int scrollAction = 0, scrollPosition = 0;  // VScroll, HScroll
    long tag = 0;                              // Command; Help
    const void* font = nullptr;                // Font
    int controlId = 0;                         // Control
    long controlInfo = 0;                      // Control
    int timerId = 0;                           // Timer
    bool abort = false;                        // Quit
    const void* helpObject = nullptr;          // Help
    long topic = 0;                            // Help
    int userNumber = 0;                        // User
    long userData = 0;                         // User
};

// The handler set. Every instance is on one global list in construction
// order; the first object ever made (the application object) is its head.
class ObjectBase {
public:
    ObjectBase();
    virtual ~ObjectBase();
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // Handlers in slot order; the base bodies do nothing, except OnClose,
    // which destroys the object's window.
    virtual void OnChar(int character, bool shift, bool control);
    virtual void OnClose();
    virtual void OnCommand(long tag, bool shift, bool control);
    virtual void OnControl(int id, long information);
    virtual void OnCreate();
    virtual void OnDestroy();
    virtual void OnFocus(bool gained);
    virtual void OnFont(const void* font);
    virtual void OnHelp(const void* object, long tag, long topic);
    virtual void OnHScroll(int action, int position);
    virtual void OnMouseDouble(EventPoint point, bool shift, bool control, int button);
    virtual void OnMouseDown(EventPoint point, bool shift, bool control, int button);
    virtual void OnMouseMove(EventPoint point, bool shift, bool control, int button);
    virtual void OnMouseUp(EventPoint point, bool shift, bool control, int button);
    virtual void OnQuit(bool abort);
    virtual void OnSize(int width, int height);
    virtual void OnTimer(int id);
    virtual void OnUpdate(EventRect rect);
    virtual void OnUser(int number, long data);
    virtual void OnVScroll(int action, int position);
    virtual void UpdateMenus();

    [[nodiscard]] WindowHandle Window() const { return window_; }
    [[nodiscard]] WindowHandle ParentWindow() const { return parent_; }
    // The event being handled; null outside a handler call.
    [[nodiscard]] const WindowEvent* CurrentEvent() const { return event_; }

    // The global object list.
    [[nodiscard]] static ObjectBase* FirstObject();
    [[nodiscard]] ObjectBase* NextObject() const { return next_; }
    [[nodiscard]] static std::size_t CountObjects();
    // Sends a command event to every object of the list, in list order
    // (the language and colour broadcasts above).
    static void BroadcastCommand(long tag);

    // Binds the object to a window that already exists (the frame): the
    // window's events from now on reach this object.
    void AttachWindowObject(WindowHandle window);

    // Window and control helpers, acting on the object's window; without a
    // window they do nothing and the getters return empty values.
    void MoveObjectWindow(EventRect rect);
    void CenterOnParent();
    void ShowObjectWindow(bool show);
    void SetObjectTitle(const std::string& text);
    void TakeFocus();
    void CheckRadioInGroup(int firstId, int lastId, int checkId);
    [[nodiscard]] int FindCheckedButton(int firstId, int lastId) const;  // -1 when none
    void SetChecked(int id, bool state);
    [[nodiscard]] bool IsChecked(int id) const;
    void ToggleChecked(int id);
    [[nodiscard]] std::string GetControlText(int id) const;
    void SetControlText(int id, const std::string& text);
    // The control's text (at most 20 characters) as a decimal integer; 0
    // when it holds no number.
    [[nodiscard]] int GetControlInt(int id) const;
    void SetControlInt(int id, int value);
    void EnableControl(int id, bool enable);
    void FocusControl(int id);

    // Called by the window system when the object's window is gone, so
    // that the object never uses a dead handle.
    void ForgetWindow() { window_ = nullptr; }

private:
    friend int DispatchWindowEvent(WindowHandle window, const WindowEvent& event);

    ObjectBase* next_ = nullptr;
    ObjectBase* previous_ = nullptr;
    WindowHandle parent_ = nullptr;
    WindowHandle window_ = nullptr;
    const WindowEvent* event_ = nullptr;
};

// An object that lives as long as its window: it deletes itself when the
// window is destroyed, and asks the application object to update the menus
// when its window gains the focus.
class WindowObject : public ObjectBase {
public:
    void OnDestroy() override;
    void OnFocus(bool gained) override;
    // True when the window system's focus window is this object's window.
    [[nodiscard]] virtual bool IsFocusWindow() const;
};

// Result codes of a modal dialog.
enum DialogResult : int {
    kDialogNotShown = 0,
    kDialogOk = 1,
    kDialogCancel = 2,
    kDialogButton4 = 4,
};

// A modal dialog built from the program's dialog definition of a number,
// its texts translated into French from numbered text (1200, number) when
// the program runs in French. It is a local or owned object: its window's
// end does not delete it.
class DialogObject : public WindowObject {
public:
    // The definition comes from the dialog source (SetDialogSource); without
    // one the dialog is not built and Run returns 0.
    explicit DialogObject(int dialogId);
    // A dialog over a definition the caller made (message boxes).
    explicit DialogObject(DialogDefinition definition);
    ~DialogObject() override;

    void OnClose() override;
    void OnControl(int id, long information) override;
    void OnCreate() override;
    void OnDestroy() override;

    // Shows the dialog and returns its result code after it ended: 1 OK, 2
    // Cancel, 4 the third button; 0 when it could not be built or shown.
    virtual int Run();
    int Execute() { return Run(); }
    // Replaces the item texts with the lines of numbered text (1200, id).
    virtual void LoadTexts(int dialogId);
    virtual void OnOk();
    virtual void OnCancel();
    virtual void OnButton4();

    [[nodiscard]] bool IsBuilt() const { return built_; }
    [[nodiscard]] int Result() const { return result_; }
    [[nodiscard]] const DialogDefinition& Definition() const { return definition_; }
    DialogDefinition& Definition() { return definition_; }

protected:
    void EndDialog(int result);

private:
    DialogDefinition definition_;
    int result_ = 0;
    std::vector<std::string> savedTexts_;  // initial texts of translated items
    bool translated_ = false;
    bool built_ = false;
};

// A dialog that lists files (two lists: those available and those chosen).
// The base answers of its checks accept every file and show nothing.
// CanAddFile: 1 add, 0 skip, -1 or -2 skip and stop Add All, other values
// skip.
class FileListDialog : public DialogObject {
public:
    using DialogObject::DialogObject;
    [[nodiscard]] virtual int CanAddFile(const std::string& name)
    {
        (void)name;
        return 1;
    }
    [[nodiscard]] virtual bool AcceptFile(const std::string& name)
    {
        (void)name;
        return true;
    }
    virtual void ShowFileInfo(const std::string& name) { (void)name; }
    virtual void OnRemoveFile(const std::string& name) { (void)name; }
    [[nodiscard]] virtual bool AllowDuplicate(const std::string& name)
    {
        (void)name;
        return true;
    }
};

// Creates a window of the kind for the object through the window system
// (the object receives its create event). False when it cannot be made.
bool CreateObjectWindow(WindowKind kind, EventRect rect, const std::string& title, WindowHandle parent,
                        ObjectBase* object);

// The standard character width and line height used for layout (8 and 16
// until set).
void SetCharMetrics(int width, int height);

// The dispatcher installed on every window of the program: finds the object
// bound to the window, stores the event in it and calls the handler of the
// event's kind. Every kind except Update, MouseMove and Timer clears the
// idle counter. Kinds above 19 are ignored. Always returns 0.
int DispatchWindowEvent(WindowHandle window, const WindowEvent& event);

// The idle counter: cleared by the dispatcher, counted up by the idle timer.
[[nodiscard]] std::uint16_t IdleCounter();
void SetIdleCounter(std::uint16_t value);
void CountIdleTick();

// Whether the program runs in French (dialog texts, menus). Kept by the
// application object; read here for the dialog translation.
[[nodiscard]] bool ProgramUsesFrench();
void SetProgramUsesFrench(bool french);

}  // namespace quillon
