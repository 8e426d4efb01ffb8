// The window-object framework: object list, dispatcher, idle counter and
// the base behaviour of window and dialog objects. Windows are
// reached only through the WindowSystem interface.
#include "core/ui/window_object.h"

#include <array>
#include <charconv>

#include "core/ui/window_system.h"

namespace quillon {

namespace {

// Routes window events to the objects bound to windows, and gives those objects guarded access to
// the window system. Each object joins a global list on construction and leaves it on destruction.
// An event passes from DispatchWindowEvent, which finds the object and records the event in it,
// through CallHandler to a virtual handler. Window objects delete themselves when their window is
// destroyed, while dialogs stay with their owner and hand a result back through Run. The list,
// idle counter, language flag and window system are plain globals without locking.
ObjectBase* g_firstObject = nullptr;
ObjectBase* g_lastObject = nullptr;
std::uint16_t g_idleCounter = 0;
bool g_french = false;
// Null until SetWindowSystem is called. It is borrowed and not deleted here, and its users below
// test it first, so without one their calls do nothing or return a neutral value.
WindowSystem* g_windowSystem = nullptr;

// The dispatcher's table: every event kind and whether it counts as user
// activity (clears the idle counter). Repaints, mouse moves and timer
// ticks do not.
struct EventKindRule {
    EventKind kind;
    const char* name;
    bool clearsIdleCounter;
};

// The dispatcher picks a row by using the event's number as the index, so the rows must stand in
// the numeric order of EventKind. A new kind needs a row here and a case in CallHandler.
constexpr std::array<EventKindRule, 20> kEventKindRules{{
    {EventKind::Create, "Create", true},
    {EventKind::Destroy, "Destroy", true},
    {EventKind::Focus, "Focus", true},
    {EventKind::Size, "Size", true},
    {EventKind::Update, "Update", false},
    {EventKind::Close, "Close", true},
    {EventKind::MouseDown, "MouseDown", true},
    {EventKind::MouseUp, "MouseUp", true},
    {EventKind::MouseMove, "MouseMove", false},
    {EventKind::MouseDouble, "MouseDouble", true},
    {EventKind::Char, "Char", true},
    {EventKind::VScroll, "VScroll", true},
    {EventKind::HScroll, "HScroll", true},
    {EventKind::Command, "Command", true},
    {EventKind::Font, "Font", true},
    {EventKind::Control, "Control", true},
    {EventKind::Timer, "Timer", false},
    {EventKind::Quit, "Quit", true},
    {EventKind::Help, "Help", true},
    {EventKind::User, "User", true},
}};

void CallHandler(ObjectBase& object, EventKind kind, const WindowEvent& e)
{
    // Each case unpacks just the event fields that its handler takes; a handler can find the rest
    // through the event pointer stored by the dispatcher.
    switch (kind) {
        case EventKind::Create:
            object.OnCreate();
            return;
        case EventKind::Destroy:
            object.OnDestroy();
            return;
        case EventKind::Focus:
            object.OnFocus(e.gained);
            return;
        case EventKind::Size:
            object.OnSize(e.width, e.height);
            return;
        case EventKind::Update:
            object.OnUpdate(e.rect);
            return;
        case EventKind::Close:
            object.OnClose();
            return;
        case EventKind::MouseDown:
            object.OnMouseDown(e.point, e.shift, e.control, e.button);
            return;
        case EventKind::MouseUp:
            object.OnMouseUp(e.point, e.shift, e.control, e.button);
            return;
        case EventKind::MouseMove:
            object.OnMouseMove(e.point, e.shift, e.control, e.button);
            return;
        case EventKind::MouseDouble:
            object.OnMouseDouble(e.point, e.shift, e.control, e.button);
            return;
        case EventKind::Char:
            object.OnChar(e.character, e.shift, e.control);
            return;
        case EventKind::VScroll:
            object.OnVScroll(e.scrollAction, e.scrollPosition);
            return;
        case EventKind::HScroll:
            object.OnHScroll(e.scrollAction, e.scrollPosition);
            return;
        case EventKind::Command:
            object.OnCommand(e.tag, e.shift, e.control);
            return;
        case EventKind::Font:
            object.OnFont(e.font);
            return;
        case EventKind::Control:
            object.OnControl(e.controlId, e.controlInfo);
            return;
        case EventKind::Timer:
            object.OnTimer(e.timerId);
            return;
        case EventKind::Quit:
            object.OnQuit(e.abort);
            return;
        case EventKind::Help:
            object.OnHelp(e.helpObject, e.tag, e.topic);
            return;
        case EventKind::User:
            object.OnUser(e.userNumber, e.userData);
            return;
    }
}

}  // namespace

// ---- window system and globals ----

void SetWindowSystem(WindowSystem* system)
{
    g_windowSystem = system;
}
WindowSystem* GetWindowSystem()
{
    return g_windowSystem;
}

std::uint16_t IdleCounter()
{
    return g_idleCounter;
}
void SetIdleCounter(std::uint16_t value)
{
    g_idleCounter = value;
}
void CountIdleTick()
{
    // The count stops at 65535. Wrapping to 0 would make a long idle time look like fresh
    // activity.
    if (g_idleCounter < 0xFFFF) ++g_idleCounter;
}

bool ProgramUsesFrench()
{
    return g_french;
}
void SetProgramUsesFrench(bool french)
{
    g_french = french;
}

namespace {
int g_charWidth = 8;
int g_lineHeight = 16;
}  // namespace

void SetCharMetrics(int width, int height)
{
    g_charWidth = width;
    g_lineHeight = height;
}

bool CreateObjectWindow(WindowKind kind, EventRect rect, const std::string& title, WindowHandle parent,
                        ObjectBase* object)
{
    // A null handle from the window system counts as failure, as does having no window system.
    return g_windowSystem && g_windowSystem->CreateObjectWindow(kind, rect, title, parent, object) != nullptr;
}

// ---- dispatcher ----

int DispatchWindowEvent(WindowHandle window, const WindowEvent& event)
{
    // The kind arrives as a plain int and becomes an array index below, so numbers outside 0..19
    // are dropped here, before they can affect the idle counter.
    if (event.kind < 0 || event.kind >= static_cast<int>(kEventKindRules.size())) return 0;
    const EventKindRule& rule = kEventKindRules[static_cast<std::size_t>(event.kind)];
    // This happens before the object lookup, so activity in a window without an object also clears
    // the counter.
    if (rule.clearsIdleCounter) g_idleCounter = 0;
    ObjectBase* object = g_windowSystem ? g_windowSystem->ObjectOf(window) : nullptr;
    if (!object) return 0;
    object->event_ = &event;
    if (rule.kind == EventKind::Create) {
        // The handles are set before the handler runs because OnCreate may need them: a dialog
        // centres itself there, and CenterOnParent does nothing while window_ is null.
        object->window_ = window;
        object->parent_ = event.parent;
    }
    // The handler may destroy the window and with it the object: nothing
    // here touches the object after the call.
    CallHandler(*object, rule.kind, event);
    return 0;
}

// ---- ObjectBase ----

ObjectBase::ObjectBase()
{
    // New objects go to the tail, so the list keeps the order of construction and FirstObject() is
    // the oldest object still alive. WindowObject::OnFocus relies on that first object for
    // updating menus.
    if (!g_firstObject) {
        g_firstObject = this;
    } else {
        g_lastObject->next_ = this;
        previous_ = g_lastObject;
    }
    g_lastObject = this;
}

ObjectBase::~ObjectBase()
{
    // The window may outlive the object, so the binding is cleared first; later events for the
    // window then find no object.
    if (window_ && g_windowSystem) g_windowSystem->BindObject(window_, nullptr);
    // A missing neighbour means this object was an end of the list, so the matching global end
    // moves instead. Removing the sole object leaves both ends null.
    if (previous_)
        previous_->next_ = next_;
    else
        g_firstObject = next_;
    if (next_)
        next_->previous_ = previous_;
    else
        g_lastObject = previous_;
}

void ObjectBase::OnChar(int, bool, bool) {}
void ObjectBase::OnClose()
{
    // By default, closing destroys the window. A derived class can override this to ask first or,
    // as DialogObject does, to treat it as a cancel.
    if (window_ && g_windowSystem) g_windowSystem->DestroyWindow(window_);
}
void ObjectBase::OnCommand(long, bool, bool) {}
void ObjectBase::OnControl(int, long) {}
void ObjectBase::OnCreate() {}
void ObjectBase::OnDestroy() {}
void ObjectBase::OnFocus(bool) {}
void ObjectBase::OnFont(const void*) {}
void ObjectBase::OnHelp(const void*, long, long) {}
void ObjectBase::OnHScroll(int, int) {}
void ObjectBase::OnMouseDouble(EventPoint, bool, bool, int) {}
void ObjectBase::OnMouseDown(EventPoint, bool, bool, int) {}
void ObjectBase::OnMouseMove(EventPoint, bool, bool, int) {}
void ObjectBase::OnMouseUp(EventPoint, bool, bool, int) {}
void ObjectBase::OnQuit(bool) {}
void ObjectBase::OnSize(int, int) {}
void ObjectBase::OnTimer(int) {}
void ObjectBase::OnUpdate(EventRect) {}
void ObjectBase::OnUser(int, long) {}
void ObjectBase::OnVScroll(int, int) {}
void ObjectBase::UpdateMenus() {}

ObjectBase* ObjectBase::FirstObject()
{
    return g_firstObject;
}

std::size_t ObjectBase::CountObjects()
{
    std::size_t n = 0;
    for (ObjectBase* o = g_firstObject; o; o = o->next_) ++n;
    return n;
}

void ObjectBase::BroadcastCommand(long tag)
{
    // A handler may close windows and so delete objects further down the
    // list: the next object is taken again from a list walk after each call.
    std::size_t index = 0;
    for (;;) {
        ObjectBase* object = g_firstObject;
        // `index` is the number of handlers called so far, and the walk starts at the head each
        // time so that no pointer is kept across a handler. An object appended during the
        // broadcast can be reached too, since the end is tested anew in every round.
        for (std::size_t i = 0; object && i < index; ++i) object = object->next_;
        if (!object) return;
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Command);
        e.tag = tag;
        object->event_ = &e;
        // The handler is called directly and not through the dispatcher, so a broadcast does not
        // clear the idle counter.
        object->OnCommand(tag, false, false);
        ++index;
    }
}

void ObjectBase::AttachWindowObject(WindowHandle window)
{
    // Both directions are set here: the object knows its window and the window system knows the
    // object. Unlike a Create event, this leaves parent_ as it was.
    window_ = window;
    if (g_windowSystem) g_windowSystem->BindObject(window, this);
}

void ObjectBase::MoveObjectWindow(EventRect rect)
{
    if (window_ && g_windowSystem) g_windowSystem->MoveWindow(window_, rect);
}

void ObjectBase::CenterOnParent()
{
    if (!window_ || !g_windowSystem) return;
    const EventRect own = g_windowSystem->WindowRect(window_);
    const EventRect parent = g_windowSystem->ParentClientRect(window_);
    EventRect r;
    // A 300 wide window in a parent spanning 0 to 800 gets left 250 and right 550. A window wider
    // than its parent gets a negative offset and sticks out on both sides. Right and bottom are
    // derived from the window's own size, so it moves without being resized.
    r.left = parent.left + (parent.Width() - own.Width()) / 2;
    r.top = parent.top + (parent.Height() - own.Height()) / 2;
    r.right = r.left + own.Width();
    r.bottom = r.top + own.Height();
    g_windowSystem->MoveWindow(window_, r);
}

void ObjectBase::ShowObjectWindow(bool show)
{
    if (window_ && g_windowSystem) g_windowSystem->ShowWindow(window_, show);
}

void ObjectBase::SetObjectTitle(const std::string& text)
{
    if (window_ && g_windowSystem) g_windowSystem->SetWindowTitle(window_, text);
}

void ObjectBase::TakeFocus()
{
    if (window_ && g_windowSystem) g_windowSystem->FocusWindow(window_);
}

void ObjectBase::CheckRadioInGroup(int firstId, int lastId, int checkId)
{
    // Each button in the range is written, so the previous choice is cleared. A checkId outside
    // the range leaves the whole group unchecked.
    for (int id = firstId; id <= lastId; ++id) SetChecked(id, id == checkId);
}

int ObjectBase::FindCheckedButton(int firstId, int lastId) const
{
    // The lowest checked id wins. Without a window IsChecked is false throughout, so the result is
    // -1.
    for (int id = firstId; id <= lastId; ++id)
        if (IsChecked(id)) return id;
    return -1;
}

void ObjectBase::SetChecked(int id, bool state)
{
    if (window_ && g_windowSystem) g_windowSystem->SetControlChecked(window_, id, state);
}

bool ObjectBase::IsChecked(int id) const
{
    return window_ && g_windowSystem && g_windowSystem->IsControlChecked(window_, id);
}

void ObjectBase::ToggleChecked(int id)
{
    SetChecked(id, !IsChecked(id));
}

std::string ObjectBase::GetControlText(int id) const
{
    if (!window_ || !g_windowSystem) return {};
    return g_windowSystem->ControlText(window_, id);
}

void ObjectBase::SetControlText(int id, const std::string& text)
{
    if (window_ && g_windowSystem) g_windowSystem->SetControlText(window_, id, text);
}

int ObjectBase::GetControlInt(int id) const
{
    // Only the first 20 characters count. Text that is empty or blank within them gives 0.
    std::string text = GetControlText(id).substr(0, 20);
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    int value = 0;
    const char* first = text.data() + start;
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand.
    if (*first == '+') ++first;
    // Parsing stops at the first character that is not part of the number, so "  +12abc" gives 12.
    // With no digits, or a number too large for int, `value` keeps its 0, which callers cannot
    // tell from an entered 0.
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

void ObjectBase::SetControlInt(int id, int value)
{
    SetControlText(id, std::to_string(value));
}

void ObjectBase::EnableControl(int id, bool enable)
{
    if (window_ && g_windowSystem) g_windowSystem->EnableControl(window_, id, enable);
}

void ObjectBase::FocusControl(int id)
{
    if (window_ && g_windowSystem) g_windowSystem->FocusControl(window_, id);
}

// ---- WindowObject ----

void WindowObject::OnDestroy()
{
    // The object must have been created with new, and nobody may use it after its window is gone.
    // The base destructor then unbinds the window and unlinks the object from the list.
    delete this;
}

void WindowObject::OnFocus(bool gained)
{
    ObjectBase::OnFocus(gained);
    // The menus are updated by the first object in the list, not by the window that gained the
    // focus. Losing the focus changes nothing.
    if (gained && FirstObject()) FirstObject()->UpdateMenus();
}

bool WindowObject::IsFocusWindow() const
{
    // The test of Window() comes first because an object without a window would otherwise match
    // when no window has the focus.
    return Window() && g_windowSystem && g_windowSystem->FocusedWindow() == Window();
}

// ---- DialogObject ----

DialogObject::DialogObject(int dialogId)
{
    const UiResources* resources = GetUiResources();
    // Without a source, or with a missing or empty definition, built_ is not set here and Run
    // refuses to show the dialog. The constructor itself reports nothing.
    if (auto definition = resources ? resources->Dialog(dialogId) : std::nullopt) {
        definition_ = std::move(*definition);
        built_ = !definition_.items.empty();
    }
    definition_.id = dialogId;
    // The definition's own texts serve as the default, and only French loads replacements. This
    // runs after the definition is in place, since the tokens are applied to its items.
    if (built_ && ProgramUsesFrench()) LoadTexts(dialogId);
}

DialogObject::DialogObject(DialogDefinition definition) : definition_(std::move(definition))
{
    // A definition passed in is used with the texts it has; no translation is looked up.
    built_ = !definition_.items.empty();
}

DialogObject::~DialogObject()
{
    if (translated_) RestoreDialogTexts(definition_, savedTexts_);
}

void DialogObject::LoadTexts(int dialogId)
{
    const UiResources* resources = GetUiResources();
    if (!resources) return;
    // The dialog's number serves as the index of its translation. When there is none, the
    // definition keeps its own texts.
    const std::optional<std::string> text = resources->Text(1200, dialogId);
    if (!text) return;
    // The stored text ends at its first NUL.
    const std::string body = text->substr(0, text->find('\0'));
    savedTexts_ = ApplyDialogTranslation(definition_, SplitTranslationTokens(body));
    translated_ = true;
}

int DialogObject::Run()
{
    if (!built_ || !g_windowSystem) return kDialogNotShown;
    // Resetting the result keeps an earlier run's answer from being returned if this run ends
    // without EndDialog.
    result_ = kDialogNotShown;
    if (!g_windowSystem->RunModalDialog(definition_, this)) {
        // After a failed attempt the dialog counts as not built, so later calls to Run return at
        // once without trying again.
        built_ = false;
        return kDialogNotShown;
    }
    return result_;
}

void DialogObject::OnClose()
{
    // Closing the window takes the same path as the cancel button, so an override of OnCancel
    // covers both.
    OnCancel();
}

void DialogObject::OnControl(int id, long)
{
    // Just these three ids have a default meaning. A derived class that overrides this for its own
    // controls must pass them on to keep the standard buttons working.
    switch (id) {
        case kDialogOk:
            OnOk();
            break;
        case kDialogCancel:
            OnCancel();
            break;
        case kDialogButton4:
            OnButton4();
            break;
        default:
            break;
    }
}

void DialogObject::OnCreate()
{
    CenterOnParent();
}

// A dialog belongs to its owner: the end of its window does not delete it.
void DialogObject::OnDestroy() {}

void DialogObject::OnOk()
{
    EndDialog(kDialogOk);
}
void DialogObject::OnCancel()
{
    EndDialog(kDialogCancel);
}
void DialogObject::OnButton4()
{
    EndDialog(kDialogButton4);
}

void DialogObject::EndDialog(int result)
{
    // The result is stored before the window is destroyed, so it is in place when the modal run
    // ends and Run reads it. Without a window only the result changes.
    result_ = result;
    if (Window() && g_windowSystem) g_windowSystem->DestroyWindow(Window());
}

}  // namespace quillon
