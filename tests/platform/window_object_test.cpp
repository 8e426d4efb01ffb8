// The dispatcher's event table, the idle-counter rule, the object list and
// the focus rule, driven through real Qt widgets.
#include "core/ui/window_object.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

// Records which handler ran, by name.
class RecordingObject : public ObjectBase {
public:
    // Names stand in the order of the calls, so back() is the latest handler that ran.
    std::vector<std::string> calls;
    void OnChar(int, bool, bool) override { calls.push_back("Char"); }
    void OnClose() override { calls.push_back("Close"); }
    void OnCommand(long, bool, bool) override { calls.push_back("Command"); }
    void OnControl(int, long) override { calls.push_back("Control"); }
    void OnCreate() override { calls.push_back("Create"); }
    void OnDestroy() override { calls.push_back("Destroy"); }
    void OnFocus(bool) override { calls.push_back("Focus"); }
    void OnFont(const void*) override { calls.push_back("Font"); }
    void OnHelp(const void*, long, long) override { calls.push_back("Help"); }
    void OnHScroll(int, int) override { calls.push_back("HScroll"); }
    void OnMouseDouble(EventPoint, bool, bool, int) override { calls.push_back("MouseDouble"); }
    void OnMouseDown(EventPoint, bool, bool, int) override { calls.push_back("MouseDown"); }
    void OnMouseMove(EventPoint, bool, bool, int) override { calls.push_back("MouseMove"); }
    void OnMouseUp(EventPoint, bool, bool, int) override { calls.push_back("MouseUp"); }
    void OnQuit(bool) override { calls.push_back("Quit"); }
    void OnSize(int, int) override { calls.push_back("Size"); }
    void OnTimer(int) override { calls.push_back("Timer"); }
    void OnUpdate(EventRect) override { calls.push_back("Update"); }
    void OnUser(int, long) override { calls.push_back("User"); }
    void OnVScroll(int, int) override { calls.push_back("VScroll"); }
};

struct DispatchCase {
    int kind;
    const char* handler;  // "" when the kind is ignored
    bool clearsIdle;
};

// Kinds 0 to 19 each have a handler, and 20 and -1 probe just outside that range. Update,
// MouseMove and Timer leave the idle counter alone, as do the ignored kinds: from 5, kind 6 brings
// it to 0 and kind 8 leaves it at 5.
constexpr DispatchCase kDispatchCases[] = {
    {0, "Create", true},     {1, "Destroy", true},     {2, "Focus", true},     {3, "Size", true},
    {4, "Update", false},    {5, "Close", true},       {6, "MouseDown", true}, {7, "MouseUp", true},
    {8, "MouseMove", false}, {9, "MouseDouble", true}, {10, "Char", true},     {11, "VScroll", true},
    {12, "HScroll", true},   {13, "Command", true},    {14, "Font", true},     {15, "Control", true},
    {16, "Timer", false},    {17, "Quit", true},       {18, "Help", true},     {19, "User", true},
    {20, "", false},         {-1, "", false},
};

TEST(DispatchWindowEvent, CallsTheHandlerOfEachKindAndKeepsTheIdleRule)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    QWidget widget;
    RecordingObject object;
    WindowHandle handle = system.AdoptWidget(&widget, &object, false);
    for (const DispatchCase& c : kDispatchCases) {
        SCOPED_TRACE(c.kind);
        // Clearing here keeps calls made while the widget was adopted, or by the row before, out
        // of the count.
        object.calls.clear();
        // A start other than 0 is needed to tell a cleared counter from an untouched one.
        SetIdleCounter(5);
        WindowEvent e;
        e.kind = c.kind;
        EXPECT_EQ(DispatchWindowEvent(handle, e), 0);
        if (*c.handler) {
            ASSERT_EQ(object.calls.size(), 1u);
            EXPECT_EQ(object.calls[0], c.handler);
            // Compared by address: after the dispatch the object still refers to the caller's own
            // event. That event ends with this pass of the loop, so the pointer means nothing
            // later.
            EXPECT_EQ(object.CurrentEvent(), &e);
        } else {
            EXPECT_TRUE(object.calls.empty());
        }
        EXPECT_EQ(IdleCounter(), c.clearsIdle ? 0 : 5);
    }
    // Ends the tie between widget and object while both still exist. As locals they go in reverse
    // order, the object before the widget.
    system.DestroyWindow(handle);
}

TEST(DispatchWindowEvent, RealQtInputReachesTheObjectAndClearsTheIdleCounter)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    QWidget widget;
    widget.resize(100, 100);
    RecordingObject object;
    WindowHandle handle = system.AdoptWidget(&widget, &object, false);
    EXPECT_EQ(object.Window(), handle);

    SetIdleCounter(3);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent runs the handlers before it returns, so the counter can be read on the next line.
    QApplication::sendEvent(&widget, &move);
    EXPECT_EQ(IdleCounter(), 3) << "a mouse move is not user activity";

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&widget, &key);
    EXPECT_EQ(IdleCounter(), 0);
    EXPECT_EQ(object.calls.back(), "Char");

    SetIdleCounter(3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    EXPECT_EQ(IdleCounter(), 0);
    EXPECT_EQ(object.calls.back(), "MouseDown");

    object.calls.clear();
    // Unlike the events above, this one is queued, and the object hears of it when processEvents
    // runs. The list was emptied before, so an old call cannot pass for it.
    system.PostUserEvent(handle, 410, 7);
    QCoreApplication::processEvents();
    ASSERT_FALSE(object.calls.empty());
    EXPECT_EQ(object.calls.back(), "User");
    system.DestroyWindow(handle);
    // A plain object outlives its window and must then hold no handle. It lives on the stack here,
    // so the window system may not delete it.
    EXPECT_EQ(object.Window(), nullptr);
}

TEST(ObjectList, ObjectsJoinAtTheEndAndLeaveWithoutBreakingTheChain)
{
    // The list is shared by the whole program and may already hold objects, so the counts are
    // compared with this start.
    const std::size_t before = ObjectBase::CountObjects();
    auto* a = new RecordingObject;
    auto* b = new RecordingObject;
    auto* c = new RecordingObject;
    EXPECT_EQ(ObjectBase::CountObjects(), before + 3);
    // Removing the middle one of the three tests the relinking: the next object after a must now
    // be c.
    delete b;
    // Other objects may stand before a, so the walk starts at the head. If a is missing, the walk
    // ends at null and the assertion fails.
    ObjectBase* walk = ObjectBase::FirstObject();
    while (walk && walk != a) walk = walk->NextObject();
    ASSERT_EQ(walk, a);
    EXPECT_EQ(a->NextObject(), c);
    delete a;
    delete c;
    EXPECT_EQ(ObjectBase::CountObjects(), before);
}

// A window object counts the menu updates asked of the list's head.
class MenuCounter : public ObjectBase {
public:
    int updates = 0;
    void UpdateMenus() override { ++updates; }
};

// The menu updates go to the first object of the list, so the counter must be that object for the
// test to see them.
TEST(WindowObject, GainingTheFocusUpdatesTheMenusAndLosingItDoesNot)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    ObjectBase* head = ObjectBase::FirstObject();
    // The head of the list stands for the application object here.
    MenuCounter* counter = head ? dynamic_cast<MenuCounter*>(head) : nullptr;
    std::unique_ptr<MenuCounter> owned;
    if (!counter) {
        // With a different object at the head the updates would go there and the counter would
        // stay at 0, so the test is skipped.
        if (head) GTEST_SKIP() << "another object heads the list";
        // New objects join at the end, so the counter must be made before the view. In an empty
        // list the view would otherwise become the head itself.
        owned = std::make_unique<MenuCounter>();
        counter = owned.get();
    }
    // Must come from new, because the object deletes itself when its window is destroyed. The
    // pointer is not used after that.
    auto* view = new WindowObject;
    QWidget widget;
    WindowHandle handle = system.AdoptWidget(&widget, view, false);
    WindowEvent focus;
    focus.kind = static_cast<int>(EventKind::Focus);
    // The loss is sent first, while the count is still 0, so the later 1 can come from the gain
    // alone.
    focus.gained = false;
    DispatchWindowEvent(handle, focus);
    EXPECT_EQ(counter->updates, 0);
    focus.gained = true;
    DispatchWindowEvent(handle, focus);
    EXPECT_EQ(counter->updates, 1);
    system.DestroyWindow(handle);  // the window object deletes itself
}

TEST(IsUserInputWaiting, SeesAWaitingKeyAndLeavesItInTheQueue)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    QWidget widget;
    RecordingObject object;
    system.AdoptWidget(&widget, &object, false);
    // Empties the queue of what adopting the widget may have left, so that the first check starts
    // with nothing waiting.
    QCoreApplication::processEvents();
    EXPECT_FALSE(system.IsUserInputWaiting());

    object.calls.clear();
    // The event queue takes ownership of a posted event, so it must come from new and is not
    // deleted here.
    QCoreApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    EXPECT_TRUE(system.IsUserInputWaiting());
    EXPECT_TRUE(object.calls.empty()) << "the test ran no handler";
    QCoreApplication::processEvents();
    ASSERT_EQ(object.calls.size(), 1u) << "the key is still delivered afterwards";
    EXPECT_EQ(object.calls[0], "Char");

    // Paint and resize events wait as well: the check only looks.
    object.calls.clear();
    // Neither event is user input, so the answer must be false although the queue is not empty.
    // Both must then arrive in the order they were posted, Size before Update.
    QCoreApplication::postEvent(&widget, new QResizeEvent(QSize(120, 80), QSize(100, 60)));
    QCoreApplication::postEvent(&widget, new QPaintEvent(QRect(0, 0, 10, 10)));
    EXPECT_FALSE(system.IsUserInputWaiting());
    // The message is evaluated when the check fails, and then the list has a first element.
    EXPECT_TRUE(object.calls.empty()) << object.calls.front();
    QCoreApplication::processEvents();
    EXPECT_EQ(object.calls, (std::vector<std::string>{"Size", "Update"}));
    // The handle was not kept when the widget was adopted, so it is looked up from the widget.
    system.DestroyWindow(system.HandleOf(&widget));
}

// Counts its paints; the first one asks for a repaint of a corner, which
// Qt keeps as a deferred update of its own (an event of a private class)
// until the paint is over.
class RepaintingWidget final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without the condition each paint would ask for the next and the repainting would never
        // end. Setting the count back to 0 arms it once more.
        if (++paints == 1) update(0, 0, 8, 8);
    }
};

TEST(IsUserInputWaiting, QtsOwnEventsWaitingInTheQueueArriveWholeAfterTheCheck)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    RecordingObject object;
    RepaintingWidget widget;
    widget.resize(60, 40);
    system.AdoptWidget(&widget, &object, false);
    widget.show();
    QCoreApplication::processEvents();

    // A deferred update waits while the check runs, then repaints the
    // corner once.
    widget.paints = 0;
    // repaint() paints at once, so the count is 1 on return and the update asked for inside that
    // paint is still pending.
    widget.repaint();
    ASSERT_EQ(widget.paints, 1);
    EXPECT_FALSE(system.IsUserInputWaiting());
    QCoreApplication::processEvents();
    // The second pass gives work queued during the first its turn, and would also show a paint too
    // many. The count stays at 2, since the second paint asks for nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.paints, 2);

    // A queued call behind a key: the check sees the key and runs none of
    // the program's handlers; afterwards the key arrives and the call runs
    // once.
    object.calls.clear();
    int calls = 0;
    QCoreApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
    // The queued call holds a reference to the local counter, so it has to run before the test
    // ends. The processEvents below sees to that.
    QMetaObject::invokeMethod(
        &widget, [&calls] { ++calls; }, Qt::QueuedConnection);
    EXPECT_TRUE(system.IsUserInputWaiting());
    EXPECT_TRUE(object.calls.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(object.calls, std::vector<std::string>{"Char"});
    EXPECT_EQ(calls, 1);
    system.DestroyWindow(system.HandleOf(&widget));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// A document window's object, which notes its end in a flag the test owns.
class DocumentWindowObject : public WindowObject {
public:
    // The flag must outlive the object. After the close it is the one thing left to read, as the
    // object itself is gone.
    explicit DocumentWindowObject(bool& destroyed) : destroyed_(destroyed) {}
    ~DocumentWindowObject() override { destroyed_ = true; }
    void OnCreate() override { created = true; }
    bool created = false;

private:
    bool& destroyed_;
};

TEST(CreateObjectWindow, ADocumentWindowLivesUntilItsCloseBoxEndsItsObject)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    QMdiArea area;
    // Document windows are placed in this area, so it is set before the window is made. The area
    // is a local, so the window system has to let go of it at the end.
    system.SetDocumentArea(&area);
    bool destroyed = false;
    auto* view = new DocumentWindowObject(destroyed);
    ASSERT_TRUE(CreateObjectWindow(WindowKind::Document, {10, 10, 300, 200}, "T1 General", nullptr, view));
    // OnCreate has run by the time the call returns, with no event processing in between.
    EXPECT_TRUE(view->created);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().front()->widget()->windowTitle(), QStringLiteral("T1 General"));
    // From here on view points to a deleted object and must not be used.
    area.subWindowList().front()->close();
    EXPECT_TRUE(destroyed) << "the close box destroyed the window and the window object with it";
    // The object ends within close(), but the window in the area is removed by a deferred
    // deletion. No event loop runs here to carry that out, so the posted deletions are sent by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    system.SetDocumentArea(nullptr);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

class TimerObject : public ObjectBase {
public:
    std::vector<int> ticks;
    void OnTimer(int id) override { ticks.push_back(id); }
};

TEST(Timers, TickWithTheirIdAndLeaveTheIdleCounter)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    QWidget widget;
    TimerObject object;
    WindowHandle handle = system.AdoptWidget(&widget, &object, false);
    // An interval of 5 against a wait of 30 ms leaves room for several ticks. Their number depends
    // on the machine's load, so the test asks for at least one.
    system.StartTimer(handle, 1, 5);
    SetIdleCounter(2);
    // Timers fire while an event loop runs, and the single shot ends this one.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    system.StopTimer(handle, 1);
    ASSERT_FALSE(object.ticks.empty());
    EXPECT_EQ(object.ticks.front(), 1);
    EXPECT_EQ(IdleCounter(), 2);
    // Taken after the timer was stopped, so a tick during the second wait would make the two
    // counts differ.
    const std::size_t seen = object.ticks.size();
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(object.ticks.size(), seen) << "a stopped timer ticks no more";
    system.DestroyWindow(handle);
}

}  // namespace
}  // namespace quillon
