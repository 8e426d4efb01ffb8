// Refreshing the forms manager's status column for a couple whose two sides
// hold 50 T4 slip copies each, in the real window on the offscreen Qt
// platform: the repaint of the shown rows with their status icons, and the
// applicability of both sides decided again before it (what a
// recalculation's end does).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>

#include <filesystem>
#include <memory>

#include "bench/bench_folder.h"
#include "bench/bench_window_program.h"
#include "core/document/engine_hooks.h"
#include "core/model/form_registry.h"
#include "core/settings/ini_settings.h"
#include "core/ui/menu_commands.h"
#include "core/ui/application.h"
#include "core/ui/program_ui_resources.h"
#include "core/ui/return_document_adapter.h"
#include "platform/frame_window.h"
#include "platform/qt_document_host.h"
#include "views/forms_manager.h"

namespace quillon {
namespace {

constexpr int kSlipCopies = 50;

struct Program {
    Program()
    {
        // The window settings go to a scratch file, not the user's own.
        SetWindowSettingsFile(folder.path() / "bench.ini");
        SetUiResources(&ui);
        frame = std::make_unique<FrameWindow>(system);
        application = std::make_unique<ApplicationObject>(*frame, services, factory);
        frame->Attach(*application);
        host.SetApplication(application.get());
        host.SetFrame(frame.get());
        frame->resize(1400, 900);
        frame->show();
        manager = FormsManager::Create(*application, *frame);
        if (!manager) return;
        application->DoMenuCommand(commands::kFileNew, false, false);
        // The program's services pass these on from the application; here
        // the manager is told directly.
        for (int event : {400, 410, 420}) manager->OnUser(event, 0);
        document = manager->ActiveReturn();
        if (!document || !document->CreateSpouseReturn()) return;
        manager->OnUser(410, 0);
        const auto slip = FindFormNumber("toatsc");
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kSlipCopies; ++i) AddFormCopy(slip, *document->formSet(side));
        manager->SetDisplay(true, true, true);
        // Wide enough for every column of the list.
        if (QWidget* window = system.WidgetOf(manager->Window())) {
            QWidget* outer = qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window;
            outer->resize(900, 800);
        }
        QApplication::processEvents();
        ready = true;
    }
    ~Program()
    {
        application.reset();
        frame.reset();
        SetUiResources(nullptr);
    }

    QtWindowSystem& system = bench::StartWindowProgram();
    bench::ScratchFolder folder{"forms-manager"};
    ProgramUiResources ui;
    AppServices services;
    QtDocumentHost host{services};
    ReturnDocumentFactory factory{host, bench::ScratchDocumentSettings(folder.path())};
    std::unique_ptr<FrameWindow> frame;
    std::unique_ptr<ApplicationObject> application;
    FormsManager* manager = nullptr;
    ReturnDocument* document = nullptr;
    bool ready = false;
};

Program& TheProgram()
{
    static Program program;
    return program;
}

void BM_RepaintStatusColumn(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!p.ready) {
        state.SkipWithError("no forms manager over a couple");
        return;
    }
    for (auto _ : state) p.manager->RedrawFormsManager();
}
BENCHMARK(BM_RepaintStatusColumn)->Unit(benchmark::kMillisecond);

void BM_RefreshStatusColumnAfterApplicability(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!p.ready) {
        state.SkipWithError("no forms manager over a couple");
        return;
    }
    FormPosition& position = p.document->position();
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            SetPositionSide(side, position);
            ProgramEngineHooks().computeDefaultApplicability(position);
        }
        SetPositionSide(0, position);
        p.manager->RedrawFormsManager();
    }
}
BENCHMARK(BM_RefreshStatusColumnAfterApplicability)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
