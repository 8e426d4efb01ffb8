// The help opens the program's own text in the user's language; Choose
// Return with nothing chosen is Cancel.
#include "platform/qt_app_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTimer>
#include <filesystem>

#include "core/ui/resource_ui.h"
#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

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

TEST(ChooseReturn, OkWithNothingChosenIsCancelAndAChoiceGivesItsIndex)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    TableUiResources resources;
    testing::LoadProgramResources();
    ASSERT_TRUE(AddResourceUi(resources, Resources()));
    SetUiResources(&resources);
    QtAppServices services;
    const std::vector<std::string> names{"R1.95", "R2.95"};
    const auto answer = [&system](int row) {
        QTimer::singleShot(0, [&system, row] {
            WindowHandle d = system.ActiveModalDialog();
            ASSERT_NE(d, nullptr);
            auto* list = qobject_cast<QListWidget*>(system.Control(d, 3));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 2);
            list->setCurrentRow(row);
            qobject_cast<QAbstractButton*>(system.Control(d, 1))->click();
        });
    };
    int index = -7;
    answer(-1);
    EXPECT_FALSE(services.ChooseReturn(names, "", index));
    EXPECT_EQ(index, -7);
    answer(1);
    EXPECT_TRUE(services.ChooseReturn(names, "Choose the Return to Close", index));
    EXPECT_EQ(index, 1);
    SetUiResources(nullptr);
}

}  // namespace
}  // namespace quillon
