// StatusBar: a one-line child window docked at the bottom of its parent,
// divided into the panes of its definition (700, n); each pane shows a
// free text or one of its predefined texts chosen by id.
#pragma once

#include "core/ui/bar_definitions.h"
#include "core/ui/window_object.h"
#include "platform/screen_canvas.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class StatusBar final : public WindowObject {
public:
    // Creates the bar's window in the parent from definition (700, n).
    StatusBar(WindowHandle parent, std::uint16_t definition);

    void OnCreate() override;
    void OnUpdate(EventRect rect) override;
    void OnCommand(long tag, bool shift, bool control) override;
    void OnFocus(bool gained) override { (void)gained; }

    // At most 80 characters (nothing empties it); an unknown pane changes
    // nothing.
    void SetStatusPaneText(std::uint16_t pane, const std::string* text);
    // Selects the predefined text of that id; an unknown pane or id
    // changes nothing.
    void SelectStatusPaneText(std::uint16_t pane, std::uint16_t text);
    // Keeps the height and moves the bar to the parent's bottom edge.
    void DockStatusBar();

    [[nodiscard]] int Height() const { return height_; }
    // The text a pane shows and its rectangle; nothing for an unknown pane.
    [[nodiscard]] std::optional<std::string> PaneText(std::uint16_t pane) const;
    [[nodiscard]] std::optional<EventRect> PaneRect(std::uint16_t pane) const;

private:
    struct Pane {
        StatusPaneDefinition definition;
        int width = 0;  // pixels
        int selected = 255;
        EventRect rect;
    };
    void LoadDefinition();
    void Layout();
    Pane* Find(std::uint16_t pane);
    const Pane* Find(std::uint16_t pane) const;

    WindowHandle parentWindow_;
    std::uint16_t definition_;
    std::unique_ptr<ScreenCanvas> canvas_;
    std::vector<Pane> panes_;
    int ascent_ = 12, descent_ = 3, height_ = 19;
};

}  // namespace quillon
