// The small windows of the Help menu: the About dialog with what the
// system reports (processor, window system, free memory), the support
// dialog of contact texts, and the version-note window that shows the
// release notes of the resource files. Private to platform/ and app/.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

class FrameHost;

// The texts the About dialog fills in when it opens.
struct AboutSystemTexts {
    std::string processor;  // the machine's name, "???" when unknown
    std::string display;    // the screen: "1024 x 768, 24 bits"
    std::string resources;  // free memory in percent, "%u %"
    std::string memory;     // free memory, "%ld Kb Free" ("Ko libres" in French)
};
[[nodiscard]] AboutSystemTexts ReadAboutSystemTexts();
// The processor text for a machine name the system gave ("" unknown).
[[nodiscard]] std::string ProcessorText(const std::string& machine);
// The two memory texts for free and total bytes, in the program's language.
void FormatMemoryTexts(std::uint64_t freeBytes, std::uint64_t totalBytes, AboutSystemTexts& texts);
// The display text of a screen of the size in pixels and the colour depth
// in bits; "???" for a size of 0.
[[nodiscard]] std::string DisplayText(int width, int height, int depth);

// Both buttons end these dialogs with 1.
int RunAboutDialog();
int RunSupportDialog();

// Opens a further version-note window in the frame's document area; it
// deletes itself when closed. The frame shows its status text.
void OpenVersionNoteWindow(FrameHost* frame);

}  // namespace quillon
