// Steps of the dialog tests: run a step once the modal dialog is shown,
// click a control by id, leave a picture of a window in the test output
// folder; and a fixture with the program's resources and dialogs loaded.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "core/settings/message_box.h"
#include "core/ui/program_ui_resources.h"
#include "core/ui/resource_ui.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_tool.h"

namespace quillon::testing {

// Runs `step` on the modal dialog once it is shown.
inline void WhenShown(std::function<void(QtWindowSystem&, WindowHandle)> step)
{
    QTimer::singleShot(0, [step] {
        QtWindowSystem& system = TestWindowSystem();
        WindowHandle shown = system.ActiveModalDialog();
        ASSERT_NE(shown, nullptr);
        step(system, shown);
    });
}

inline void Click(QtWindowSystem& system, WindowHandle dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(system.Control(dialog, id));
    ASSERT_NE(button, nullptr) << "control " << id;
    button->click();
}

inline std::filesystem::path TestOutputFolder()
{
    const auto folder = quillon::testing::OutputFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

inline void Picture(QWidget* widget, const std::string& name)
{
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->grab().save(QString::fromStdString((TestOutputFolder() / name).string())));
}

inline void Picture(QtWindowSystem& system, WindowHandle dialog, const std::string& name)
{
    Picture(system.WidgetOf(dialog), name);
}

// The program's resource files and its dialogs, English until a test
// switches.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestWindowSystem();
        LoadProgramResources();
        ASSERT_TRUE(AddResourceUi(resources_, Resources()));
        SetUiResources(&resources_);
    }
    void TearDown() override
    {
        SetProgramUsesFrench(false);
        Resources().SetFrench(false);
        SetUiResources(nullptr);
    }
    ProgramUiResources resources_;
};

}  // namespace quillon::testing
