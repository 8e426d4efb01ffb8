// ProgressWindow: the small window every long print job shows, with a
// message line, a bar, a percentage and an optional Cancel. The record and
// its rules live here; what is seen comes from a ProgressDisplay that the
// platform layer installs. Without one the window is kept but not shown.
// Cancel only sets a flag, which the jobs poll.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quillon {

class ProgressWindow;

// The visible part of a progress window.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // Shows the window (title, message, Cancel shown or not) and disables
    // the program's other windows.
    virtual void Show(const ProgressWindow& window) = 0;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void ShowCancel(bool shown) = 0;
    virtual void SetPercentage(const std::string& text) = 0;
    virtual void DrawBar(std::uint32_t value, std::uint32_t total) = 0;
    virtual void Repaint() = 0;
    // Lets the toolkit deliver pending events (repaints, the Cancel press).
    virtual void ProcessEvents() = 0;
    // Enables the other windows again and removes the window.
    virtual void Close() = 0;
};

using ProgressDisplayFactory = std::unique_ptr<ProgressDisplay> (*)(ProgressWindow& window);
void SetProgressDisplayFactory(ProgressDisplayFactory factory);

class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // What the display calls when Cancel is pressed: counts only while
    // Cancel is allowed; never reset.
    void OnCancel();

    std::uint32_t total = 100;
    std::uint32_t value = 0;
    std::uint32_t lastShown = 0;
    std::int16_t cancelled = 0;
    std::int16_t shown = 0;
    std::int16_t cancelAllowed = 1;
    std::string title;
    std::string message;
    std::string percentage = "0%";
    std::int16_t firstIcon = 0;
    std::int16_t iconCount = 0;
    std::int16_t iconIndex = 0;

    ProgressDisplay* display() const { return display_.get(); }

private:
    friend void OpenProgress(ProgressWindow*, const char*, std::int16_t, std::uint32_t);
    friend void CloseProgress(ProgressWindow*);
    std::unique_ptr<ProgressDisplay> display_;
};

// Title "Progress" when none is given. The window owns itself from here:
// CloseProgress deletes it.
void OpenProgress(ProgressWindow* window, const char* title, std::int16_t cancelAllowed, std::uint32_t total);
void CloseProgress(ProgressWindow* window);
void SetProgress(ProgressWindow* window, std::uint32_t value);
void SetProgressTotal(ProgressWindow* window, std::uint32_t total);
void SetProgressMessage(ProgressWindow* window, const std::string& text);
// The previous value.
std::int16_t EnableProgressCancel(ProgressWindow* window, std::int16_t allowed);
void SetProgressAnimation(ProgressWindow* window, std::int16_t firstIcon, std::int16_t count);
void StepProgressAnimation(ProgressWindow* window);
void RefreshProgress(ProgressWindow* window);

}  // namespace quillon
