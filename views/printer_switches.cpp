// The option dialogs read and set the printing layer's printer settings.
#include "views/printer_switches.h"

#include "platform/program_dialogs.h"
#include "printing/devices/print_job_options.h"

namespace quillon {

void InstallPrinterSwitches()
{
    SetPrinterSwitches({UseWindowsDrivers, SetUseWindowsDrivers, AssumeLaserFonts, SetAssumeLaserFonts});
}

}  // namespace quillon
