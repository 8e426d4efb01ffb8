// One keystroke on the return's first page in a real form view on the
// offscreen Qt platform: an amount committed through the commit road (form
// routine), the return recalculated and the view repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>

#include <filesystem>
#include <memory>

#include "bench/bench_window_program.h"
#include "core/model/form_registry.h"
#include "core/ui/application.h"
#include "platform/qt_document_host.h"
#include "views/form_view.h"

namespace quillon {
namespace {

struct Program {
    Program()
    {
        system.SetDocumentArea(area.get());
        area->resize(1000, 760);
        area->show();
        document->New();
        const Location jacket{FindFormNumber("towjac"), 0, 0, 0};
        document->DocumentMessage(kMsgOpenFormView, &jacket);
        QApplication::processEvents();
        for (DocumentView* each : document->views())
            if (auto* form = dynamic_cast<FormView*>(each)) view = form;
    }
    ~Program()
    {
        document.reset();
        area.reset();
        std::filesystem::remove_all(folder);
    }

    QtWindowSystem& system = bench::StartWindowProgram();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillon-bench-form-view";
    std::unique_ptr<QMdiArea> area = std::make_unique<QMdiArea>();
    AppServices services;
    QtDocumentHost host{services};
    std::unique_ptr<ReturnDocument> document =
        std::make_unique<ReturnDocument>(host, bench::ScratchDocumentSettings(folder));
    FormView* view = nullptr;
};

void BM_KeystrokeCommitToRepaintedFirstPage(benchmark::State& state)
{
    static Program program;
    FormView* view = program.view;
    if (!view) {
        state.SkipWithError("no form view");
        return;
    }
    // Line 104 (other employment income) and the field after it.
    const auto field = view->FieldOfCell(2);
    if (!field) {
        state.SkipWithError("no line 104");
        return;
    }
    const std::size_t next = *field + 1;
    view->MoveToField(*field, true);
    long amount = 100;
    for (auto _ : state) {
        view->editor()->EnterText(std::to_string(++amount));
        view->MoveToField(next, true);
        program.document->DocumentMessage(kDocMsgRecalculate);
        // The view's own repaint (the recalculation repaints only views
        // that have had the focus).
        view->RepaintValues();
        state.PauseTiming();
        view->MoveToField(*field, true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeCommitToRepaintedFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
