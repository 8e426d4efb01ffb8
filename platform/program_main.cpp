// The program's run: start-up checks, splash, settings, frame and event
// loop, and the clean-up at its end.
#include "platform/program_main.h"
#include "platform/qt_printing.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/cells/cell_library.h"
#include "core/files/temp_files.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/ui/application.h"
#include "core/ui/program_ui_resources.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/window_object.h"
#include "platform/frame_window.h"
#include "platform/message_dialogs.h"
#include "platform/qt_app_services.h"
#include "platform/qt_document_host.h"
#include "platform/qt_window_system.h"
#include "platform/splash_screen.h"

// Carries one run of the program from its first checks to the end of the event loop. RunProgram
// builds the services as locals and puts pointers to them in program-wide slots. The order
// matters: message boxes come first so that a failed check can be shown, and the window system and
// settings come before the frame. EndProgramServices empties the slots afterwards, because the
// locals are gone once RunProgram returns.
extern char** environ;

namespace quillon {

namespace {

// The result is cut at 1023 characters, the buffer less its terminating zero. The format must take
// exactly one string argument.
std::string Format(const char* format, const std::string& argument)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, argument.c_str());
    return text;
}

}  // namespace

int RunProgram(const ProgramHooks& hooks)
{
    QtMessageBoxHost boxes;
    SetMessageBoxHost(&boxes);

    // The system settings file must exist before anything else starts.
    if (!std::filesystem::exists(SystemIniName())) {
        ShowPlainMessage(Format(kMissingFileText, SystemIniName()));
        return 0;
    }
    std::vector<const char*> environment;
    for (char** entry = environ; entry && *entry; ++entry) environment.push_back(*entry);
    if (const std::optional<std::string> name = UserIniNameFromEnvironment(environment)) SetUserIniName(*name);

    QtWindowSystem windows;
    SetWindowSystem(&windows);
    InstallQtPrinting();
    // Long calculations stop between their phases when the user acts.
    SetUserInputWaitingPredicate([&windows] { return windows.IsUserInputWaiting(); });
    ProgramUiResources ui;
    SetUiResources(&ui);
    // Resource files of both languages are checked before any window opens.
    if (const std::optional<ResourceProblem> problem = Resources().Load()) {
        ShowPlainMessage(ResourceProblemText(*problem));
        return 1;
    }
    // The options are not loaded yet, so the first language comes from the splash's own look at
    // the settings; the loaded options set it again below.
    SetProgramUsesFrench(SplashScreen::SettingsAskForFrench());
    Resources().SetFrench(ProgramUsesFrench());
    auto splash = std::make_unique<SplashScreen>();
    // A plain message first takes the splash down. The callback refers to the local pointer, so it
    // is removed again once the splash is gone.
    boxes.SetBeforePlainMessage([&splash] { splash.reset(); });
    QCoreApplication::processEvents();
    // The start-up waits while the animation plays (a key or a click ends
    // the wait sooner).
    while (splash->IsWaiting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    if (const std::optional<std::string> temp = LoadTempDirSetting()) SetTempFilesDirectory(*temp);
    LoadUserSettings(nullptr, CurrentOptions(), CurrentPrintEngineSettings());
    SetProgramUsesFrench(CurrentOptions().UseFrench());
    Resources().SetFrench(CurrentOptions().UseFrench());

    if (hooks.installEngine) hooks.installEngine();
    QtAppServices services;
    QtDocumentHost documentHost(services);
    ReturnDocumentFactory documents(documentHost);
    FrameWindow frame(windows);
    ApplicationObject application(frame, services, documents);
    // The services and the document host are built before the application that needs them, so
    // their links back to it can be set only now.
    documentHost.SetApplication(&application);
    documentHost.SetFrame(&frame);
    services.SetApplication(&application, &frame);
    services.SetDocumentHost(&documentHost);
    SetAutomaticCalculationSwitch(application.AutomaticCalculationSwitch());
    frame.SetMenuOpenHandler([&services](bool closed) { services.SetIdleRecalcAllowed(closed); });
    // The active document is looked up at each call, and nothing happens when none is open.
    SetRecalcPendingMarker([&application] {
        if (AppDocument* active = application.GetActiveDocument()) active->SetRecalculationPending(true);
    });
    frame.Attach(application);
    if (FormsManagerMaker maker = CurrentFormsManagerMaker()) services.SetFormsManager(maker(application, frame));
    splash.reset();
    boxes.SetBeforePlainMessage(nullptr);
    if (frame.windowState() & Qt::WindowMaximized)
        frame.showMaximized();
    else
        frame.show();
    // A zero timer runs the hook from within the event loop, after the frame is shown. The
    // captured references stay valid because exec() returns before these locals are destroyed.
    if (hooks.started)
        QTimer::singleShot(0, &frame, [&hooks, &frame, &application] { hooks.started(frame, application); });
    const int result = QApplication::exec();
    // The switch and the marker both reach into the application object, a local here, so they are
    // cleared before it is destroyed.
    SetAutomaticCalculationSwitch(nullptr);
    SetRecalcPendingMarker(nullptr);
    return result;
}

void EndProgramServices()
{
    ProgramTempFiles().RemoveAllTempFiles();
    Resources().Clear();
    SetAutomaticCalculationSwitch(nullptr);
    SetRecalcPendingMarker(nullptr);
    SetUserInputWaitingPredicate(nullptr);
    SetMessageBoxHost(nullptr);
    SetUiResources(nullptr);
    SetWindowSystem(nullptr);
}

}  // namespace quillon
