// What the window program asks of the forms manager, which the views layer
// builds: the maker is installed at start-up and called once the frame is
// up; the program's services then pass the manager's calls on. No Qt.
#pragma once

#include "core/ui/application.h"

namespace quillon {

class FormsManagerPort {
public:
    virtual ~FormsManagerPort() = default;
    virtual void ManagerCommand(int command) = 0;
    [[nodiscard]] virtual bool ManagerHasFocus() const = 0;
    virtual void ManagerUserEvent(int number) = 0;
    virtual void RedrawFormsManager() = 0;
    virtual void FocusFormsManager() = 0;
    virtual void SaveFormsManagerDisplay() = 0;
    // Hidden with its idle recalculation off while many client files are
    // printed, shown and ready again afterwards.
    virtual void SetManagerShown(bool shown) = 0;
};

using FormsManagerMaker = FormsManagerPort* (*)(ApplicationObject& application, FrameHost& frame);
void SetFormsManagerMaker(FormsManagerMaker maker);
[[nodiscard]] FormsManagerMaker CurrentFormsManagerMaker();

}  // namespace quillon
