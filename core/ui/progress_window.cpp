// The progress window's rules: the percentage refreshes when the value's
// tens change, events are processed only where Cancel can be seen, and the
// window deletes itself when closed.
#include "core/ui/progress_window.h"

namespace quillon {

namespace {
ProgressDisplayFactory& Factory()
{
    static ProgressDisplayFactory factory = nullptr;
    return factory;
}
}  // namespace

void SetProgressDisplayFactory(ProgressDisplayFactory factory)
{
    Factory() = factory;
}

ProgressWindow::ProgressWindow() = default;
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::OnCancel()
{
    // A press while Cancel is not allowed is dropped, not kept for later.
    if (cancelAllowed) cancelled = 1;
}

void OpenProgress(ProgressWindow* window, const char* title, std::int16_t cancelAllowed, std::uint32_t total)
{
    if (!window) return;
    window->title = title ? title : "Progress";
    window->cancelAllowed = cancelAllowed;
    window->total = total;
    // Set even when no factory is installed, so SetProgress keeps the percentage text current
    // without a display. The fields above are filled in first because the factory and Show both
    // receive the window.
    window->shown = 1;
    if (Factory()) window->display_ = Factory()(*window);
    if (window->display_) window->display_->Show(*window);
}

// The window must come from new, and the caller's pointer is dead afterwards. Close runs before
// the delete, which also destroys the display, so that the other windows are enabled again.
void CloseProgress(ProgressWindow* window)
{
    if (!window) return;
    if (window->display_) window->display_->Close();
    delete window;
}

void SetProgress(ProgressWindow* window, std::uint32_t value)
{
    if (!window) return;
    window->value = value;
    if (!window->shown) return;
    // The tens of the raw value are compared, not those of the percentage: going from 10 to 19
    // redraws nothing, 20 does. As lastShown starts at 0, the first values 0 to 9 leave the
    // initial "0%" standing.
    if (value / 10 == window->lastShown / 10) return;
    // A total of 0 draws an empty bar and 0 %.
    const std::uint32_t percent = window->total == 0 ? 0 : static_cast<std::uint32_t>(value * 100u / window->total);
    window->percentage = std::to_string(percent) + "%";
    window->lastShown = value;
    if (ProgressDisplay* display = window->display()) {
        display->SetPercentage(window->percentage);
        display->DrawBar(value, window->total);
        // A Cancel press is delivered in here through OnCancel, so a job can poll the flag as soon
        // as SetProgress returns.
        if (window->cancelAllowed) display->ProcessEvents();
    }
}

void SetProgressTotal(ProgressWindow* window, std::uint32_t total)
{
    // Nothing is redrawn; the new total counts from the next refresh in SetProgress.
    if (window) window->total = total;
}

void SetProgressMessage(ProgressWindow* window, const std::string& text)
{
    if (!window) return;
    window->message = text;
    if (window->shown && window->display()) {
        window->display()->SetMessage(text);
        window->display()->ProcessEvents();
    }
}

// The returned value lets a caller restore the earlier setting. Forbidding Cancel does not clear a
// cancellation already recorded.
std::int16_t EnableProgressCancel(ProgressWindow* window, std::int16_t allowed)
{
    if (!window) return 0;
    const std::int16_t previous = window->cancelAllowed;
    window->cancelAllowed = allowed;
    if (window->shown && window->display()) {
        window->display()->ShowCancel(allowed != 0);
        window->display()->ProcessEvents();
    }
    return previous;
}

void SetProgressAnimation(ProgressWindow* window, std::int16_t firstIcon, std::int16_t count)
{
    if (!window) return;
    // Starting over keeps the index inside the new count when that is smaller than the old one.
    window->iconIndex = 0;
    window->firstIcon = firstIcon;
    window->iconCount = count;
}

// The index wraps at the count: with 3 icons it runs 1, 2, 0. A count of 0 leaves it alone, but
// events are still processed while Cancel is allowed.
void StepProgressAnimation(ProgressWindow* window)
{
    if (!window) return;
    // No icons are shipped: the step only advances the index.
    if (window->iconCount > 0 && ++window->iconIndex >= window->iconCount) window->iconIndex = 0;
    if (window->cancelAllowed && window->display()) window->display()->ProcessEvents();
}

void RefreshProgress(ProgressWindow* window)
{
    if (window && window->display()) window->display()->Repaint();
}

}  // namespace quillon
