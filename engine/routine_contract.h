// What every form routine shares: the edit check that refuses a committed
// entry; and a scope that keeps user input from cutting a recalculation short.
// Routines test the committed cell with IsCurrentForm and IsCurrentCell of
// the cell library; during a recalculation the position's current form is -1,
// so those tests fail and no edit check is shown. No Qt.
#pragma once

#include "core/cell_library.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace quillon {

// Shows edit-check message (800, n) with the stop icon and one button, its
// printf-style arguments already turned into texts, and returns 1 (the
// routine returns that 1 at once).
std::int32_t ShowEditCheck(int n, std::initializer_list<std::string> arguments = {});

// Sets the switch for the life of a scope and restores the value found.
class InterruptionSuspended {
public:
    InterruptionSuspended() : saved_(InterruptionEnabled()) { SetInterruptionEnabled(false); }
    ~InterruptionSuspended() { SetInterruptionEnabled(saved_); }
    InterruptionSuspended(const InterruptionSuspended&) = delete;
    InterruptionSuspended& operator=(const InterruptionSuspended&) = delete;

private:
    bool saved_;
};

}  // namespace quillon
