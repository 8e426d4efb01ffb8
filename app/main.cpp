// Entry point of the tax-preparation program: checks the system settings
// file, chooses the user settings file, shows the splash, opens the
// resource files, loads the settings and runs the frame window until Exit.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/application.h"
#include "core/cell_library.h"
#include "core/ini_settings.h"
#include "core/message_box.h"
#include "core/program_ui_resources.h"
#include "core/resource_files.h"
#include "core/return_document_adapter.h"
#include "core/temp_files.h"
#include "core/window_object.h"
#include "engine/engine_install.h"
#include "platform/frame_window.h"
#include "platform/message_dialogs.h"
#include "platform/qt_document_host.h"
#include "platform/qt_app_services.h"
#include "platform/qt_window_system.h"
#include "platform/splash_screen.h"

extern char** environ;

namespace quillon {
namespace {

std::string Format(const char* format, const std::string& argument)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, argument.c_str());
    return text;
}

// The program from its first check to the end of its event loop. The
// objects it makes are gone when it returns.
int RunProgram()
{
    QtMessageBoxHost boxes;
    SetMessageBoxHost(&boxes);

    // The system settings file must exist before anything else starts.
    if (!std::filesystem::exists(SystemIniName())) {
        ShowPlainMessage(Format(kMissingFileText, SystemIniName()));
        return 0;
    }
    std::vector<const char*> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        environment.push_back(*entry);
    if (const std::optional<std::string> name = UserIniNameFromEnvironment(environment))
        SetUserIniName(*name);

    QtWindowSystem windows;
    SetWindowSystem(&windows);
    // Long calculations stop between their phases when the user acts.
    SetUserInputWaitingPredicate([&windows] { return windows.IsUserInputWaiting(); });
    ProgramUiResources ui;
    SetUiResources(&ui);
    // Resource files of both languages are checked before any window opens.
    if (const std::optional<ResourceProblem> problem = Resources().Load()) {
        if (problem->kind == ResourceProblem::Kind::Missing)
            ShowPlainMessage(Format(kMissingFileText, problem->path.string()));
        else
            ShowPlainMessage(kResourceHeaderText);
        return 1;
    }
    SetProgramUsesFrench(SplashScreen::SettingsAskForFrench());
    Resources().SetFrench(ProgramUsesFrench());
    auto splash = std::make_unique<SplashScreen>();
    boxes.SetBeforePlainMessage([&splash] { splash.reset(); });
    QCoreApplication::processEvents();

    if (const std::optional<std::string> temp = LoadTempDirSetting())
        SetTempFilesDirectory(*temp);
    LoadUserSettings(nullptr, CurrentOptions(), CurrentPrintEngineSettings());
    SetProgramUsesFrench(CurrentOptions().UseFrench());
    Resources().SetFrench(CurrentOptions().UseFrench());

    InstallEngine();
    QtAppServices services;
    QtDocumentHost documentHost(services);
    ReturnDocumentFactory documents(documentHost);
    FrameWindow frame(windows);
    ApplicationObject application(frame, services, documents);
    documentHost.SetApplication(&application);
    SetAutomaticCalculationSwitch(application.AutomaticCalculationSwitch());
    frame.SetMenuOpenHandler([&services](bool closed) { services.SetIdleRecalcAllowed(closed); });
    SetRecalcPendingMarker([&application] {
        if (AppDocument* active = application.GetActiveDocument())
            active->SetRecalculationPending(true);
    });
    frame.Attach(application);
    splash.reset();
    boxes.SetBeforePlainMessage(nullptr);
    if (frame.windowState() & Qt::WindowMaximized)
        frame.showMaximized();
    else
        frame.show();
    const int result = QApplication::exec();
    SetAutomaticCalculationSwitch(nullptr);
    SetRecalcPendingMarker(nullptr);
    return result;
}

int ApplicationMain(int argc, char** argv)
{
    QApplication qt(argc, argv);
    const int result = RunProgram();
    // What the program leaves behind: no temporary file, no open resource,
    // no pointer to an object that is gone.
    ProgramTempFiles().RemoveAllTempFiles();
    Resources().Clear();
    SetAutomaticCalculationSwitch(nullptr);
    SetRecalcPendingMarker(nullptr);
    SetUserInputWaitingPredicate(nullptr);
    SetMessageBoxHost(nullptr);
    SetUiResources(nullptr);
    SetWindowSystem(nullptr);
    return result;
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv)
{
    return quillon::ApplicationMain(argc, argv);
}
