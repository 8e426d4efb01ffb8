// Shared by the window tests: one QApplication on the offscreen platform
// and one Qt window system for the whole test program.
#pragma once

#include <QApplication>

#include "core/window_system.h"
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

}  // namespace quillon::testing
