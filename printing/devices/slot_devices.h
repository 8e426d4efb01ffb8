// The channel and the output device of each printer slot for one print
// job: built at its start, destroyed at its end.
#pragma once

#include "printing/devices/print_job_options.h"

namespace quillon {

class PrintPort;
class PrinterChannel;

// The slot's byte channel (slot 0's record when the slot has no printer):
// a null channel with desktop printing on; for LPT1-LPT4 the port's
// device file or print queue; for a file connection a file channel. A
// connection without a channel gets a null channel and the user is told
// that its output is not printed.
PrinterChannel* CreateSlotChannel(int slot);
// The slot's device, stored in the slot; slot 0's device for a slot without
// a printer (slot 4 excepted: it gets its own from slot 0's definition).
// None for a definition of no device kind or a desktop printer that cannot
// be used (the user is told).
PrintPort* CreateSlotPort(int slot, const PrintJobOptions* options);
void OpenAllSlots(const PrintJobOptions* options);
// Hands every queue job over, then deletes the devices and their channels.
void CloseAllSlots();
// The device that prints a slot's forms.
PrintPort* SlotPort(int slot);

// The Download Fonts command: slot 4's device over slot 0's channel starts
// and ends a job in laser mode with the fonts to send, under a progress
// window without Cancel; a channel error is reported (message 36).
void DownloadFonts();

}  // namespace quillon
