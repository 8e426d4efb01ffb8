// The help opens the program's own text in the user's language; Choose
// Return offers the active return and takes OK with nothing chosen as
// Cancel.
#include "platform/qt_app_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTimer>
#include <filesystem>

#include "core/ui/resource_ui.h"
#include "tests/platform/dialog_steps.h"
#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

using testing::Click;
using testing::Picture;
using testing::WhenShown;

TEST(ShowHelp, OpensTheHelpTextOfTheLanguage)
{
    testing::TestWindowSystem();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(QUILLON_RUNTIME_DIR);
    QtAppServices services;
    services.ShowHelp(false, 2);
    ASSERT_NE(services.HelpWindow(), nullptr);
    EXPECT_TRUE(services.HelpWindow()->toPlainText().contains(QStringLiteral("Keyboard")));
    services.ShowHelp(true, 1);
    EXPECT_TRUE(services.HelpWindow()->toPlainText().contains(QStringLiteral("Table des matières")));
    std::filesystem::current_path(previous);
}

class ChooseReturnTest : public testing::DialogTest {};

// The entry of the active return is offered; of two under one name the
// later one. OK with nothing chosen is Cancel.
TEST_F(ChooseReturnTest, OffersTheActiveReturnAndOkWithNothingChosenIsCancel)
{
    const std::vector<std::string> names{"R1.95", "SMITH.95", "R2.95", "SMITH.95"};
    QtAppServices services;
    const auto answer = [](int expectSelected, int row) {
        WhenShown([expectSelected, row](QtWindowSystem& s, WindowHandle d) {
            auto* list = qobject_cast<QListWidget*>(s.Control(d, 3));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 4);
            if (expectSelected >= 0) {
                EXPECT_EQ(list->currentRow(), expectSelected);
            }
            EXPECT_EQ(s.WidgetOf(d)->focusWidget(), list);
            list->setCurrentRow(row);
            Click(s, d, 1);
        });
    };
    int index = 3;
    answer(3, 1);
    EXPECT_TRUE(services.ChooseReturn(names, "", index));
    EXPECT_EQ(index, 1);
    index = -1;
    answer(-1, -1);
    EXPECT_FALSE(services.ChooseReturn(names, "", index));
    EXPECT_EQ(index, -1);

    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        Resources().SetFrench(french);
        WhenShown([french](QtWindowSystem& s, WindowHandle d) {
            EXPECT_EQ(s.WidgetOf(d)->windowTitle().toStdString(), french ? "Choisir une déclaration" : "Choose Return");
            Picture(s, d, french ? "choose_return_fr.png" : "choose_return_en.png");
            Click(s, d, 2);
        });
        index = 2;
        EXPECT_FALSE(services.ChooseReturn(names, "", index));
    }
    // A caller's title replaces the caption.
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        EXPECT_EQ(s.WidgetOf(d)->windowTitle().toStdString(), "Choose the Return to Close");
        Click(s, d, 2);
    });
    EXPECT_FALSE(services.ChooseReturn(names, "Choose the Return to Close", index));
}

}  // namespace
}  // namespace quillon
