// The form views' commands and the table views on the real frame with
// scripted keys and dialogs: Expand from the return's employment income
// to the table of T4 slips, rows that make and remove copies with the
// total following, the copies of a slip, selections copied and pasted
// through the "SELC" clipboard (malformed data refused), the T4A and T5
// tables adding the slips typed in their windows, and notes and
// schedules attached on both sides of a couple. Leaves pictures of the
// slips' tables and of a return with an attached schedule.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "core/settings/form_lists.h"
#include "core/ui/selection_clipboard.h"
#include "tests/app/form_view_fixture.h"
#include "views/cell_attachments.h"
#include "views/table_form_view.h"

namespace quillon {
namespace {

class FormViewCommandsTest : public testing::FormViewFixture {
protected:
    FormView* Find(std::uint16_t form, std::uint16_t copy = 0, int side = 0)
    {
        for (DocumentView* view : document_->views())
            if (auto* v = dynamic_cast<FormView*>(view);
                v && v->location.form == form && v->location.side == side && (copy == 0 || v->location.copy == copy))
                return v;
        return nullptr;
    }
    QWidget* WidgetOf(FormView& view) { return f_->system.WidgetOf(view.Window()); }
    // The modal dialogs that open from now on get these actions, one each,
    // in order.
    void AnswerDialogs(std::vector<std::function<void(WindowHandle)>> actions)
    {
        auto queue = std::make_shared<std::deque<std::function<void(WindowHandle)>>>(actions.begin(), actions.end());
        auto handled = std::make_shared<QPointer<QWidget>>();
        // The frame owns the timer and the answers it posts, so that none
        // outlives the test when a dialog it waits for never came.
        auto* timer = new QTimer(f_->frame.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, queue, handled, timer] {
            WindowHandle dialog = f_->system.ActiveModalDialog();
            QWidget* widget = dialog ? f_->system.WidgetOf(dialog) : nullptr;
            if (!widget || widget == handled->data()) return;
            *handled = widget;
            auto action = queue->front();
            queue->pop_front();
            if (queue->empty()) {
                timer->stop();
                timer->deleteLater();
            }
            // Run from its own event, so that a dialog the action opens is
            // answered by the next tick.
            QTimer::singleShot(0, f_->frame.get(), [action, dialog] { action(dialog); });
        });
        timer->start();
    }
    void Click(WindowHandle dialog, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(f_->system.Control(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    double Amount(std::uint16_t form, std::uint16_t cell, std::uint16_t copy = 0, int side = 0)
    {
        const FormCell* c = CellAt(form, cell, copy, *document_->formSet(side));
        return c ? AmountOf(*c) : -1.0;
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    const std::uint16_t jac = FindFormNumber("towjac");
    const std::uint16_t slip = FindFormNumber("toatsc");
    const std::uint16_t slips = FindFormNumber("towtsc");
};

TEST_F(FormViewCommandsTest, ExpandReachesTheSlipsTableWhoseRowsMakeCopiesThatTheTotalFollows)
{
    Bind();
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    GoTo(*jacket, 1);
    f_->Trigger(1303);  // Expand on line 101
    Settle();
    auto* table = dynamic_cast<TableFormView*>(Find(slips));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(document_->activeView(), table);
    EXPECT_EQ(table->rowCount(), 0u);
    EXPECT_FALSE(table->SelectedRow().has_value());
    EXPECT_FALSE(f_->Enabled(1303));

    // A new row is a new slip; Enter opens it, and what is typed there
    // reaches the row, the table's total and the return.
    f_->Trigger(1402);
    Settle();
    ASSERT_EQ(table->rowCount(), 1u);
    EXPECT_EQ(CountFormCopies(slip, *document_->formSet(0)), 1u);
    EXPECT_EQ(table->SelectedRow(), 0u);
    Key(WidgetOf(*table), Qt::Key_Return);
    FormView* first = Find(slip);
    ASSERT_NE(first, nullptr);
    const std::uint16_t firstCopy = first->location.copy;
    Enter(*first, 4, "40000");
    Settle();
    EXPECT_EQ(Shown(*jacket, 1), "40,000.00");

    ASSERT_EQ(Open("towtsc"), table);
    f_->Trigger(1402);
    Settle();
    ASSERT_EQ(table->rowCount(), 2u);
    EXPECT_EQ(table->SelectedRow(), 1u);
    Key(WidgetOf(*table), Qt::Key_Return);
    FormView* second = nullptr;
    for (DocumentView* view : document_->views())
        if (auto* v = dynamic_cast<FormView*>(view); v && v->location.form == slip && v->location.copy != firstCopy)
            second = v;
    ASSERT_NE(second, nullptr);
    Enter(*second, 4, "2500");
    Settle();
    EXPECT_EQ(Shown(*jacket, 1), "42,500.00");
    ASSERT_EQ(Open("towtsc"), table);
    Settle();
    std::string total;
    for (std::size_t i = 0; i + 1 < table->fields().size(); ++i)
        if (table->fields()[i].cell.form == slips && table->fields()[i].cell.cell == 4) total = table->DisplayText(i);
    EXPECT_EQ(total.substr(total.find_first_not_of(' ')), "42,500.00");

    // Rows are chosen by keys; Delete removes the chosen row's slip and the
    // total follows.
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::size_t row;
    };
    const Step steps[] = {{Qt::Key_Up, Qt::NoModifier, 0},         {Qt::Key_Up, Qt::NoModifier, 0},
                          {Qt::Key_Down, Qt::NoModifier, 1},       {Qt::Key_Down, Qt::NoModifier, 1},
                          {Qt::Key_Home, Qt::NoModifier, 0},       {Qt::Key_End, Qt::NoModifier, 1},
                          {Qt::Key_Backtab, Qt::ShiftModifier, 0}, {Qt::Key_Tab, Qt::NoModifier, 1}};
    Key(WidgetOf(*table), Qt::Key_Home);
    for (const Step& step : steps) {
        Key(WidgetOf(*table), step.key, step.modifiers);
        EXPECT_EQ(table->SelectedRow(), step.row) << step.key;
    }
    Picture(*table, "table_view_t4_slips_en.png");
    // While cells are being chosen, Enter opens no row.
    for (DocumentView* view : std::vector<DocumentView*>(document_->views()))
        if (view != table && view != jacket) view->OnClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f_->Trigger(1206);
    ASSERT_TRUE(table->HasSelectionCursor());
    Key(WidgetOf(*table), Qt::Key_Return);
    EXPECT_EQ(Find(slip), nullptr);
    f_->Trigger(1206);
    EXPECT_FALSE(table->HasSelectionCursor());
    Key(WidgetOf(*table), Qt::Key_Home);
    f_->Trigger(1403);
    Settle();
    EXPECT_EQ(table->rowCount(), 1u);
    EXPECT_EQ(table->SelectedRow(), 0u);
    EXPECT_EQ(CountFormCopies(slip, *document_->formSet(0)), 1u);
    EXPECT_EQ(Find(slip, firstCopy), nullptr);  // its view closed with it
    EXPECT_EQ(Shown(*jacket, 1), "2,500.00");
    // The last row goes too: the table is empty and nothing is selected.
    f_->Trigger(1403);
    Settle();
    EXPECT_EQ(table->rowCount(), 0u);
    EXPECT_FALSE(table->SelectedRow().has_value());
    EXPECT_EQ(Shown(*jacket, 1), "0.00");
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// The T4A and T5 tables: each slip typed through its own window is a row
// of the table, and the table's total row and totals lines add the rows.
TEST_F(FormViewCommandsTest, TheT4aAndT5TablesAddTheSlipsTypedInTheirWindows)
{
    struct Entry {
        std::uint16_t cell;
        const char* text;
    };
    struct Total {
        std::uint16_t cell;
        const char* shown;
    };
    struct Case {
        const char* table;
        const char* slip;
        std::vector<Entry> first, second;
        std::vector<Total> totals;
        const char* picture;
    };
    // T4A: box 16 12,000.00 + 3,500.00 = 15,500.00; box 22 1,800.00 +
    // 500.00 = 2,300.00; box 46 only on the second slip, 150.00.
    // T5: box 11 1,250.00 on the first slip only; box 13 300.00 + 800.00 =
    // 1,100.00. The shares: the first slip is all the taxpayer's (100 %),
    // the second half (50 %), so the dividends are 1,250.00 and the
    // interest 300.00 + 400.00 = 700.00.
    const Case cases[] = {
        {"towtsb",
         "toatsb",
         {{4, "12000"}, {26, "1800"}},
         {{4, "3500"}, {26, "500"}, {10, "150"}},
         {{4, "15,500.00"}, {26, "2,300.00"}, {10, "150.00"}},
         "table_view_t4a_slips"},
        {"towtsg",
         "toatsg",
         {{4, "100"}, {5, "1250"}, {6, "300"}},
         {{4, "50"}, {6, "800"}},
         {{5, "1,250.00"}, {6, "1,100.00"}, {13, "1,250.00"}, {14, "700.00"}},
         "table_view_t5_slips"},
    };
    Bind();
    f_->frame->resize(1000, 1100);  // the pictures show the totals and the slips' rows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::uint16_t tableForm = FindFormNumber(c.table), slipForm = FindFormNumber(c.slip);
        auto* table = dynamic_cast<TableFormView*>(Open(c.table));
        ASSERT_NE(table, nullptr);
        for (const std::vector<Entry>* entries : {&c.first, &c.second}) {
            ASSERT_EQ(Open(c.table), table);
            f_->Trigger(1402);  // a new row is a new slip
            Settle();
            Key(WidgetOf(*table), Qt::Key_Return);
            FormView* slipView = nullptr;
            for (DocumentView* view : document_->views())
                if (auto* v = dynamic_cast<FormView*>(view); v && v->location.form == slipForm && v != table)
                    slipView = v;
            ASSERT_NE(slipView, nullptr);
            for (const Entry& e : *entries) Enter(*slipView, e.cell, e.text);
            slipView->OnClose();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Settle();
        }
        ASSERT_EQ(Open(c.table), table);
        Settle();
        EXPECT_EQ(table->rowCount(), 2u);
        for (const Total& t : c.totals) {
            // Each total is shown on its own line and again in the total row
            // under its column: both show the same sum.
            std::vector<std::string> shown;
            for (std::size_t i = 0; i + 1 < table->fields().size(); ++i)
                if (table->fields()[i].cell.form == tableForm && table->fields()[i].cell.cell == t.cell) {
                    std::string text = table->DisplayText(i);
                    shown.push_back(text.substr(text.find_first_not_of(' ')));
                }
            ASSERT_FALSE(shown.empty()) << t.cell;
            for (const std::string& text : shown) EXPECT_EQ(text, t.shown) << t.cell;
        }
        Picture(*table, std::string(c.picture) + "_en.png");
        SwitchLanguage(true);
        table = dynamic_cast<TableFormView*>(Find(tableForm));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), 2u);
        Picture(*table, std::string(c.picture) + "_fr.png");
        SwitchLanguage(false);
        document_->CloseAllViews();
        QApplication::processEvents();
    }
}

TEST_F(FormViewCommandsTest, TheCopiesOfASlipAndTheLastOneDeleted)
{
    Bind();
    FormView* view = Open("toatsc");
    ASSERT_NE(view, nullptr);
    Enter(*view, 4, "40000");
    const std::uint16_t first = view->location.copy;
    f_->Trigger(1405);  // Next: there is none
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_NE(f_->boxes.Boxes()[0].text.find("no further copy"), std::string::npos);

    f_->Trigger(1402);  // New
    Settle();
    EXPECT_EQ(CountFormCopies(slip, *document_->formSet(0)), 2u);
    EXPECT_NE(view->location.copy, first);
    EXPECT_EQ(Shown(*view, 4), "0.00");
    Enter(*view, 4, "100");
    f_->Trigger(1404);  // Previous
    EXPECT_EQ(view->location.copy, first);
    EXPECT_EQ(Shown(*view, 4), "40,000.00");

    // Deleting shows the copy that became current; deleting the last one
    // leaves a fresh empty copy in the view.
    f_->Trigger(1403);
    Settle();
    EXPECT_EQ(CountFormCopies(slip, *document_->formSet(0)), 1u);
    EXPECT_EQ(Shown(*view, 4), "100.00");
    f_->Trigger(1403);
    Settle();
    ASSERT_EQ(CountFormCopies(slip, *document_->formSet(0)), 1u);
    EXPECT_EQ(view->location.copy, FirstFormCopyNumber(slip, *document_->formSet(0)));
    EXPECT_EQ(Amount(slip, 4, view->location.copy), 0.0);
    EXPECT_EQ(Shown(*view, 4), "0.00");
    EXPECT_EQ(EditorOf(*view)->text().trimmed().toStdString(),
              Shown(*view, view->fields()[*view->caretField()].cell.cell));
    FormView* jacket = Open("towjac");
    Settle();
    EXPECT_EQ(Shown(*jacket, 1), "0.00");
    EXPECT_EQ(f_->boxes.Boxes().size(), 1u);
}

TEST_F(FormViewCommandsTest, SelectedCellsCopyAndPasteThroughTheClipboard)
{
    Bind();
    FormView* view = Open("toatsc");
    ASSERT_NE(view, nullptr);
    Enter(*view, 4, "40000");
    Enter(*view, 5, "850.50");
    Enter(*view, 7, "1200");

    // Cell selection: F7, Insert on two cells, Copy; the mode ends.
    f_->Trigger(1206);
    EXPECT_TRUE(FormView::CellSelectionMode());
    EXPECT_TRUE(view->HasSelectionCursor());
    GoTo(*view, 5);
    Key(EditorOf(*view), Qt::Key_Insert);
    GoTo(*view, 7);
    Key(EditorOf(*view), Qt::Key_Insert);
    EXPECT_TRUE(CellAt(slip, 7, 0, *document_->formSet(0))->flags & kCellSelected);
    f_->Trigger(1203);
    EXPECT_FALSE(FormView::CellSelectionMode());
    EXPECT_FALSE(view->HasSelectionCursor());
    EXPECT_FALSE(CellAt(slip, 7, 0, *document_->formSet(0))->flags & kCellSelected);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat("application/x-quillon-SELC"));
    const QByteArray bytes = data->data("application/x-quillon-SELC");
    const auto block = DecodeSelectionBlock(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->records.size(), 2u);
    EXPECT_EQ(block->records[0].text, "850.50");
    EXPECT_EQ(block->records[1].text, "1,200.00");
    // Boxes 16 and 20 stand one above the other in the slip's right-hand
    // column (column 62), three lines apart: two empty lines between them.
    EXPECT_EQ(data->text().toStdString(),
              std::string(62, ' ') + "850.50\r\n\r\n\r\n" + std::string(62, ' ') + "1,200.00");

    // Pasted on a new copy at the first cell's place the block keeps its
    // shape.
    f_->Trigger(1402);
    Settle();
    const std::uint16_t second = view->location.copy;
    GoTo(*view, 5);
    f_->Trigger(1204);
    Settle();
    EXPECT_EQ(Amount(slip, 5, second), 850.50);
    EXPECT_EQ(Amount(slip, 7, second), 1200.0);
    EXPECT_EQ(Amount(slip, 6, second), 0.0);
    EXPECT_EQ(EditorOf(*view)->text().trimmed().toStdString(), "850.50");

    // At box 52, the last box of the slip's grid, the second cell has no
    // field three lines below: asked, and No pastes nothing.
    Enter(*view, 36, "500");
    GoTo(*view, 36);
    f_->boxes.Answer(kButtonNo);
    f_->Trigger(1204);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_NE(f_->boxes.Boxes()[0].text.find("no field at their place"), std::string::npos);
    EXPECT_EQ(Amount(slip, 36, second), 500.0);

    // The entire form: every entered cell at its own place.
    f_->Trigger(1403);  // back to the first copy
    Settle();
    f_->Trigger(1207);
    EXPECT_TRUE(CellAt(slip, 5, view->location.copy, *document_->formSet(0))->flags & kCellSelected);
    f_->Trigger(1203);
    EXPECT_FALSE(FormView::FormSelectionMode());
    f_->Trigger(1402);
    Settle();
    const std::uint16_t third = view->location.copy;
    GoTo(*view, 4);
    f_->Trigger(1204);
    Settle();
    for (const auto& [cell, amount] : {std::pair{4, 40000.0}, {5, 850.50}, {7, 1200.0}})
        EXPECT_EQ(Amount(slip, static_cast<std::uint16_t>(cell), third), amount) << cell;

    // Clipboard data that is not a well-formed block is refused and says
    // why; nothing changes.
    auto* malformed = new QMimeData;
    malformed->setText("junk");
    malformed->setData("application/x-quillon-SELC", QByteArray("0003001000", 10));
    QGuiApplication::clipboard()->setMimeData(malformed);
    GoTo(*view, 8);
    f_->Trigger(1204);
    ASSERT_EQ(f_->boxes.Boxes().size(), 2u);
    EXPECT_NE(f_->boxes.Boxes()[1].text.find("cells that can be pasted (the block has 10 bytes"), std::string::npos)
        << f_->boxes.Boxes()[1].text;
    EXPECT_EQ(Amount(slip, 8, third), 0.0);
}

TEST_F(FormViewCommandsTest, SchedulesOnBothSidesOfACoupleAndNeverOverAnOverride)
{
    Bind();
    ASSERT_TRUE(document_->CreateSpouseReturn());
    const std::uint16_t emp = FindFormNumber("towemp");
    // Attach Schedule on an entered amount: the list's own line makes a
    // new schedule, described in dialog 3100.
    const auto attachNew = [this](const char* description) {
        AnswerDialogs({[this](WindowHandle d) {
                           auto* list = qobject_cast<QListWidget*>(f_->system.Control(d, 3));
                           ASSERT_NE(list, nullptr);
                           EXPECT_EQ(list->count(), 1);
                           Click(d, 1);
                       },
                       [this, description](WindowHandle d) {
                           auto* edit = qobject_cast<QLineEdit*>(f_->system.Control(d, 3103));
                           ASSERT_NE(edit, nullptr);
                           EXPECT_EQ(edit->text().toStdString(), "Form with Totals");
                           edit->setText(description);
                           Click(d, 1);
                       }});
        f_->Trigger(1212);
        Settle();
    };
    FormView* taxpayer = Open("towemp");
    ASSERT_NE(taxpayer, nullptr);
    GoTo(*taxpayer, 6);
    attachNew("Tips");
    taxpayer->Focus();
    Settle();
    FormPosition& position = document_->position();
    const Location taxpayer6{emp, 1, 6, 0}, spouse6{emp, 1, 6, 1}, spouse7{emp, 1, 7, 1}, spouse61{jac, 1, 1, 1};
    const auto schedule = FindCellAttachment(position, taxpayer6);
    ASSERT_TRUE(schedule.has_value());
    EXPECT_EQ(schedule->form, forms::kToaudf);
    EXPECT_EQ(AttachmentDescription(position, *schedule), "Tips");
    EXPECT_TRUE(CellAt(emp, 6, 0, *document_->formSet(0))->flags & kCellAttachment);

    // The spouse's own schedule under another cell of the spouse's side.
    const Location spouseEmp{emp, 0, 0, 1};
    document_->DocumentMessage(kMsgOpenFormView, &spouseEmp);
    Settle();
    FormView* spouse = Find(emp, 0, 1);
    ASSERT_NE(spouse, nullptr);
    GoTo(*spouse, 7);
    attachNew("Spouse's tips");
    const auto spouseSchedule = FindCellAttachment(position, spouse7);
    ASSERT_TRUE(spouseSchedule.has_value());
    EXPECT_EQ(spouseSchedule->side, 1);

    // The taxpayer's schedule also backs the spouse's same line, and the
    // spouse's line 101, which the spouse has overridden.
    for (Location parent : {spouse6, spouse61}) {
        Location target = *schedule;
        ASSERT_TRUE(CreateCopyLink(position, parent, target).has_value());
        SetCellFlags(*CellAt(parent.form, parent.cell, 0, *document_->formSet(1)),
                     static_cast<std::uint8_t>(CellAt(parent.form, parent.cell, 0, *document_->formSet(1))->flags |
                                               kCellAttachment));
    }
    FormCell& override101 = *CellAt(jac, 1, 0, *document_->formSet(1));
    StoreAmountAlways(override101, 45000.0);
    SetCellFlags(override101, static_cast<std::uint8_t>(override101.flags | kCellOverridden));

    // Expand on the cell opens the schedule; its total goes to every cell
    // it backs on both sides, never over the override.
    taxpayer->Focus();
    Settle();
    GoTo(*taxpayer, 6);
    f_->Trigger(1303);
    Settle();
    FormView* sheet = Find(forms::kToaudf, schedule->copy);
    ASSERT_NE(sheet, nullptr);
    Enter(*sheet, 24, "300");
    Enter(*sheet, 25, "200.25");
    Settle();
    EXPECT_EQ(Amount(emp, 6), 500.25);
    EXPECT_EQ(Amount(emp, 6, 0, 1), 500.25);
    EXPECT_EQ(Amount(emp, 7, 0, 1), 0.0);
    EXPECT_EQ(AmountOf(override101), 45000.0);
    taxpayer->Focus();
    Settle();
    EXPECT_EQ(Shown(*taxpayer, 6), "500.25");
    Picture(*taxpayer, "form_view_attached_schedule_en.png");

    // The list of attached schedules (dialog 3000) shows the taxpayer's
    // schedule with the three forms it backs, labelled as the forms manager
    // lists them, renames it and opens it.
    ASSERT_EQ(LoadFormLists(), "");
    sheet->OnClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto list = [this](WindowHandle d, int id) {
        auto* widget = qobject_cast<QListWidget*>(f_->system.Control(d, id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    };
    AnswerDialogs({[&](WindowHandle d) {
                       ASSERT_EQ(list(d, 3004)->count(), 1);
                       EXPECT_EQ(list(d, 3004)->item(0)->text().toStdString(), "Tips");
                       EXPECT_EQ(list(d, 3006)->count(), 3);
                       EXPECT_EQ(list(d, 3006)->item(0)->text().toStdString(), "Employment inc.");
                       Click(d, 3003);
                   },
                   [this](WindowHandle d) {
                       auto* edit = qobject_cast<QLineEdit*>(f_->system.Control(d, 3103));
                       ASSERT_NE(edit, nullptr);
                       edit->setText("Tips and gratuities");
                       Click(d, 1);
                   },
                   [&](WindowHandle d) {
                       EXPECT_EQ(list(d, 3004)->item(0)->text().toStdString(), "Tips and gratuities");
                       Click(d, 3009);
                   }});
    ShowAttachedScheduleList(*document_, "Taxpayer");
    Settle();
    ProgramFormLists() = FormLists{};
    EXPECT_EQ(AttachmentDescription(position, *schedule), "Tips and gratuities");
    EXPECT_NE(Find(forms::kToaudf, schedule->copy), nullptr);

    // Removing the taxpayer's attachment drops the spouse's same cell too;
    // the schedule stays for the spouse's line 101.
    taxpayer->Focus();
    Settle();
    GoTo(*taxpayer, 6);
    f_->Trigger(1212);
    Settle();
    EXPECT_FALSE(CellAt(emp, 6, 0, *document_->formSet(0))->flags & kCellAttachment);
    EXPECT_FALSE(CellAt(emp, 6, 0, *document_->formSet(1))->flags & kCellAttachment);
    EXPECT_FALSE(FindCellAttachment(position, spouse6).has_value());
    ASSERT_NE(FindFormCopy(forms::kToaudf, schedule->copy, *document_->formSet(0)), nullptr);
    // Under no cell at all, the schedule goes with its view.
    EXPECT_EQ(RemoveCellAttachment(position, spouse61), 1);
    EXPECT_EQ(FindFormCopy(forms::kToaudf, schedule->copy, *document_->formSet(0)), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Find(forms::kToaudf, schedule->copy), nullptr);
    EXPECT_EQ(RemoveCellAttachment(position, spouse61), 0);
    EXPECT_TRUE(FindCellAttachment(position, spouse7).has_value());
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

TEST_F(FormViewCommandsTest, RemoveOverrideAndSetAsEstimateActOnlyWhereTheyMayOnTheCaretCell)
{
    Bind();
    FormView* jacket = Open("towjac");
    ASSERT_NE(jacket, nullptr);
    FormSet& set = *document_->formSet(0);
    FormCell& line101 = *CellAt(jac, 1, 0, set);
    FormCell& line150 = *CellAt(jac, 104, 0, set);
    GoTo(*jacket, 1);
    Type(EditorOf(*jacket), "45000");
    f_->boxes.Answer(kButtonYes);
    Key(EditorOf(*jacket), Qt::Key_Tab);
    ASSERT_TRUE(IsOverridden(line101));

    struct Case {
        std::uint16_t cell;
        int command;
        std::uint8_t flagsAfter;  // of overridden and estimate
        const char* shownAfter;
    };
    const Case cases[] = {
        {104, 1215, 0, "45,000.00"},  // calculated, not overridden: no estimate
        {104, 1213, 0, "45,000.00"},  // nothing to remove
        {1, 1215, kCellOverridden | kCellEstimate, "45,000.00"},
        {1, 1215, kCellOverridden, "45,000.00"},
        {1, 1215, kCellOverridden | kCellEstimate, "45,000.00"},
        {1, 1213, 0, "0.00"},  // the calculated value is back, the mark gone
        {1, 1213, 0, "0.00"},
    };
    for (const Case& c : cases) {
        GoTo(*jacket, c.cell);
        f_->Trigger(c.command);
        Settle();
        const FormCell& cell = c.cell == 1 ? line101 : line150;
        EXPECT_EQ(cell.flags & (kCellOverridden | kCellEstimate), c.flagsAfter) << c.cell << " " << c.command;
        EXPECT_EQ(Shown(*jacket, c.cell), c.shownAfter) << c.cell << " " << c.command;
    }
    EXPECT_EQ(Shown(*jacket, 104), "0.00");
    EXPECT_EQ(f_->boxes.Boxes().size(), 1u);
}

TEST_F(FormViewCommandsTest, RowsOfLinkedCopiesAndTheirLists)
{
    Bind();
    const auto choose = [this](int row) {
        return [this, row](WindowHandle d) {
            auto* list = qobject_cast<QListWidget*>(f_->system.Control(d, 3));
            ASSERT_NE(list, nullptr);
            list->setCurrentRow(row);
            Click(d, 1);
        };
    };
    const auto cancel = [this](WindowHandle d) { Click(d, 2); };
    FormSet& set = *document_->formSet(0);

    // A property added on one form of the pair is a row of both.
    document_->DocumentMessage(kMsgOpenFormView, std::make_unique<Location>(Location{139, 0, 0, 0}).get());
    document_->DocumentMessage(kMsgOpenFormView, std::make_unique<Location>(Location{141, 0, 0, 0}).get());
    Settle();
    auto* farm = dynamic_cast<LinkedCopyFormView*>(Find(139));
    auto* pair = dynamic_cast<LinkedCopyFormView*>(Find(141));
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(pair, nullptr);
    farm->Focus();
    Settle();
    f_->Trigger(1402);
    Settle();
    EXPECT_EQ(farm->rowCount(), 1u);
    EXPECT_EQ(pair->rowCount(), 1u);
    EXPECT_EQ(farm->SelectedRow(), 0u);
    EXPECT_EQ(CountFormCopies(228, set), 1u);
    f_->Trigger(1402);
    Settle();
    EXPECT_EQ(pair->rowCount(), 2u);
    EXPECT_EQ(farm->SelectedRow(), 1u);
    // The rows show their properties' amounts.
    double amount = 125000.0;
    for (const auto& copy : FormSlotOf(228, set)->copies) {
        StoreAmountAlways(*CellAt(228, 2, copy->copyNumber, set), amount);
        StoreAmountAlways(*CellAt(228, 4, copy->copyNumber, set), amount / 4);
        amount += 60000.0;
    }
    document_->DocumentMessage(kDocMsgRecalculate, nullptr);
    farm->Refresh(1);
    Picture(*farm, "linked_copy_view_farm_property_en.png");
    // Deleting one takes it out of both and removes its copy.
    for (std::size_t left : {1u, 0u}) {
        farm->Focus();
        Settle();
        f_->Trigger(1403);
        Settle();
        EXPECT_EQ(farm->rowCount(), left);
        EXPECT_EQ(pair->rowCount(), left);
        EXPECT_EQ(CountFormCopies(228, set), left);
    }
    EXPECT_FALSE(farm->SelectedRow().has_value());

    // A capital cost line asks the kind of property: Cancel adds nothing,
    // a passenger vehicle (11) adds a vehicle worksheet.
    document_->DocumentMessage(kMsgOpenFormView, std::make_unique<Location>(Location{124, 0, 0, 0}).get());
    Settle();
    auto* costs = dynamic_cast<LinkedCopyFormView*>(Find(124));
    ASSERT_NE(costs, nullptr);
    AnswerDialogs({cancel});
    f_->Trigger(1402);
    Settle();
    EXPECT_EQ(CountFormCopies(270, set) + CountFormCopies(244, set) + CountFormCopies(198, set), 0u);
    costs->Focus();
    Settle();
    AnswerDialogs({choose(4)});
    f_->Trigger(1402);
    Settle();
    EXPECT_EQ(CountFormCopies(270, set), 1u);
    EXPECT_EQ(costs->RowCount(), 1u);

    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// A class chosen for a new line of the capital cost schedule is the class
// worksheet's class, and its rate follows: class 8 takes 20 %. The line
// shows the class and its figures, the schedule's totals follow, and Enter
// opens the class worksheet.
TEST_F(FormViewCommandsTest, CapitalCostLinesShowTheirClassesAndOpenThem)
{
    Bind();
    FormSet& set = *document_->formSet(0);
    document_->DocumentMessage(kMsgOpenFormView, std::make_unique<Location>(Location{124, 0, 0, 0}).get());
    Settle();
    auto* costs = dynamic_cast<LinkedCopyFormView*>(Find(124));
    ASSERT_NE(costs, nullptr);
    costs->Focus();
    Settle();
    // List 256 in order: classes 1, 3, 8, 10, 10.1, 12, 13, 16.
    AnswerDialogs({[this](WindowHandle d) {
        auto* list = qobject_cast<QListWidget*>(f_->system.Control(d, 3));
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(2);
        Click(d, 1);
    }});
    f_->Trigger(1402);
    Settle();
    ASSERT_EQ(CountFormCopies(198, set), 1u);
    const std::uint16_t copy = FormSlotOf(198, set)->copies.front()->copyNumber;
    EXPECT_EQ(CellAt(198, 2, copy, set)->text.view(), "8");
    EXPECT_EQ(AmountOf(*CellAt(198, 1, copy, set)), 20.0);
    EXPECT_EQ(AmountOf(*CellAt(198, 40, copy, set)), 20.0) << "the second column's rate";

    // Enter opens the class worksheet, where the preparer types an opening
    // balance of 10,000.00. Over a full year the allowance is 20 % of it,
    // 2,000.00, and the closing balance 8,000.00.
    Key(WidgetOf(*costs), Qt::Key_Return);
    Settle();
    FormView* worksheet = Find(198, copy);
    ASSERT_NE(worksheet, nullptr) << "Enter opens the class worksheet";
    Enter(*worksheet, 3, "10000");
    Settle();
    EXPECT_EQ(AmountOf(*CellAt(198, 10, copy, set)), 2000.0);
    EXPECT_EQ(AmountOf(*CellAt(124, 31, 0, set)), 2000.0) << "the schedule's total allowance";

    // A second line, class 10 (30 %), with an opening balance of 5,000.00:
    // allowance 1,500.00, closing balance 3,500.00; the schedule's total
    // allowance 2,000.00 + 1,500.00 = 3,500.00.
    costs->Focus();
    Settle();
    AnswerDialogs({[this](WindowHandle d) {
        auto* list = qobject_cast<QListWidget*>(f_->system.Control(d, 3));
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(3);
        Click(d, 1);
    }});
    f_->Trigger(1402);
    Settle();
    ASSERT_EQ(CountFormCopies(198, set), 2u);
    const std::uint16_t second = FormSlotOf(198, set)->copies.back()->copyNumber;
    EXPECT_EQ(CellAt(198, 2, second, set)->text.view(), "10");
    Key(WidgetOf(*costs), Qt::Key_Return);
    Settle();
    FormView* vehicles = Find(198, second);
    ASSERT_NE(vehicles, nullptr) << "Enter opens the second class";
    Enter(*vehicles, 3, "5000");
    Settle();
    EXPECT_EQ(AmountOf(*CellAt(198, 10, second, set)), 1500.0);
    EXPECT_EQ(AmountOf(*CellAt(124, 31, 0, set)), 3500.0) << "the schedule's total allowance";

    costs->Focus();
    Settle();
    costs->Refresh(1);
    Settle();
    EXPECT_EQ(costs->RowCount(), 2u);
    std::string shown;  // every field's text, one after the other
    for (std::size_t i = 0; i < costs->fields().size(); ++i) shown += costs->DisplayText(i) + "|";
    // The row: class, opening balance, net additions, half-year adjustment,
    // rate, allowance, closing balance; then the totals.
    for (const char* text : {"8|", "10,000.00|", "20.00|", "2,000.00|", "8,000.00|", "10|", "5,000.00|", "30.00|",
                             "1,500.00|", "3,500.00|", "11,500.00|"})
        EXPECT_NE(shown.find(text), std::string::npos) << text << " in " << shown;
    Picture(*costs, "capital_cost_schedule_en.png");

    // The same schedule in French.
    const auto flags = CurrentOptions().flags;
    f_->services.featuresFlags = static_cast<std::uint16_t>(flags | ProgramOptions::kUseFrench);
    f_->Trigger(1602);
    Settle();
    costs = dynamic_cast<LinkedCopyFormView*>(Find(124));
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(std::string(costs->layout().TextString(0)),
              "D\xE9"
              "duction pour amortissement");
    Picture(*costs, "capital_cost_schedule_fr.png");
    f_->services.featuresFlags = flags;
    f_->Trigger(1602);
    Settle();
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

// The fishing and farming statements' allowance lines open the worksheets
// their amounts come from: the capital cost table, the class schedule, the
// eligible capital worksheet and the inventory adjustment.
TEST_F(FormViewCommandsTest, TheFishingAndFarmingStatementsOpenTheirWorksheetsFromTheirLines)
{
    struct Case {
        const char* statement;
        std::uint16_t cell;
        const char* opened;
    };
    const Case cases[] = {
        {"toafia", 26, "torcaa"},  {"toafia", 53, "toacaa"},  {"toafia", 27, "toweaa"},  {"toafrd", 43, "torcaa"},
        {"toafrd", 157, "towmia"}, {"toafra", 279, "torcaa"}, {"toafra", 309, "towmia"},
    };
    Bind();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + " line " + std::to_string(c.cell));
        FormView* statement = Open(c.statement);
        ASSERT_NE(statement, nullptr);
        GoTo(*statement, c.cell);
        f_->Trigger(1303);  // Expand
        Settle();
        FormView* opened = Find(FindFormNumber(c.opened));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(document_->activeView(), opened);
        document_->CloseAllViews();
        Settle();
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon
