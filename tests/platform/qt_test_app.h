// Shared by the window tests: one QApplication on the offscreen platform
// and one Qt window system for the whole test program.
#pragma once

#include <QApplication>

#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "core/settings/resource_files.h"
#include "core/ui/window_system.h"
#include "platform/qt_window_system.h"

namespace quillon::testing {

inline QtWindowSystem& TestWindowSystem()
{
    static int argc = 1;
    static char name[] = "quillon-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static QtWindowSystem* system = new QtWindowSystem;
    (void)app;
    SetWindowSystem(system);
    return *system;
}

// A text and a number after it ("R" and 2 make "R2").
inline std::string Numbered(std::string prefix, long number)
{
    prefix += std::to_string(number);
    return prefix;
}

// The program's resource files of the built tree, loaded once, so that the
// window tests see the program's own texts in both languages.
inline void LoadProgramResources()
{
    // Loaded again when a test that ran the whole program has cleared them.
    if (Resources().FileCount() != 0) return;
    const auto problem =
        Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE", "K5RLAYE"});
    if (problem.has_value()) ADD_FAILURE() << "the resource files of the built tree cannot be read";
}

}  // namespace quillon::testing
