// The window benchmarks' program: the offscreen Qt application, the built
// tree's resources and calculation, and return documents whose client files
// go to a scratch folder.
#pragma once

#include <QApplication>

#include <filesystem>

#include "assembly/install_program.h"
#include "core/document/return_document.h"
#include "core/settings/resource_files.h"
#include "platform/qt_window_system.h"
#include "views/form_views.h"

namespace quillon::bench {

// Started once; lives to the end of the process.
inline QtWindowSystem& StartWindowProgram()
{
    static QtWindowSystem* system = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto* made = new QtWindowSystem;
        SetWindowSystem(made);
        (void)Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE", "K5RLAYE"});
        InstallProgram();
        InstallFormViews();
        return made;
    }();
    return *system;
}

// The built forms database and print formats; the client files and the
// preparer's profile in `folder`, which is made here.
inline DocumentSettings ScratchDocumentSettings(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path run = QUILLON_RUNTIME_DIR;
    DocumentSettings settings;
    settings.clientsDirectory = folder.string();
    settings.fmtsDirectory = (run / "fmts").string();
    settings.formsDatabasePath = (run / "frms.db").string();
    settings.preparerProfilePath = (folder / "K5R.pro").string();
    settings.networkLocking = false;
    return settings;
}

}  // namespace quillon::bench
