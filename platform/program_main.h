// The program's run from its start-up checks to the end of its event loop:
// the system settings file, the user settings file from the environment,
// the resource files of both languages, the splash, the settings, the frame
// with its application object, and the event loop until Exit. Private to
// platform/ and app/; the entry point only makes the Qt application.
#pragma once

#include <functional>

namespace quillon {

class ApplicationObject;
class FrameWindow;

struct ProgramHooks {
    // Puts the calculation engine in place (the entry point passes it).
    std::function<void()> installEngine;
    // Runs once the frame is shown (tests look at the running program).
    std::function<void(FrameWindow&, ApplicationObject&)> started;
};

// Runs the program; the event loop's exit code, 0 when the system settings
// file is missing, 1 when a resource file cannot be used.
int RunProgram(const ProgramHooks& hooks);

// What the program leaves behind at its end: no temporary file, no open
// resource file, no pointer to an object that is gone.
void EndProgramServices();

}  // namespace quillon
