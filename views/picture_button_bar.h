// PictureButtonBar: the strip of drop-down lists and picture buttons along
// the top of a window, laid out from its definition (400, 2); the buttons'
// pictures are cut from one bitmap. The lists' choices and the buttons'
// clicks reach the parent window's object as control events; keys reach
// the parent as the toolkit passes them on.
#pragma once

#include "core/ui/bar_definitions.h"
#include "core/ui/window_object.h"
#include "platform/screen_canvas.h"

#include <memory>
#include <vector>

namespace quillon {

class PictureButtonBar;

class PictureButton final : public WindowObject {
public:
    PictureButton(PictureButtonBar& bar, const BarItem& item, EventRect rect);

    void OnCreate() override;
    void OnUpdate(EventRect rect) override;
    void OnMouseDown(EventPoint point, bool shift, bool control, int button) override;
    void OnMouseMove(EventPoint point, bool shift, bool control, int button) override;
    void OnMouseUp(EventPoint point, bool shift, bool control, int button) override;
    void OnFocus(bool gained) override;

    [[nodiscard]] bool pressed() const { return pressed_; }
    [[nodiscard]] int id() const { return item_.id; }

private:
    [[nodiscard]] bool Inside(EventPoint point) const;

    PictureButtonBar& bar_;
    BarItem item_;
    EventRect rect_;
    std::unique_ptr<ScreenCanvas> canvas_;
    bool pressed_ = false;
    bool tracking_ = false;
};

class PictureButtonBar final : public WindowObject {
public:
    explicit PictureButtonBar(WindowHandle parent);

    void OnCreate() override;
    void OnUpdate(EventRect rect) override;
    void OnControl(int id, long information) override;
    void OnFocus(bool gained) override;

    // Follows the parent's new width along its top edge.
    void FollowParent();
    [[nodiscard]] int Height() const { return definition_.height; }
    [[nodiscard]] const CanvasPicture* Picture() const { return picture_.get(); }
    [[nodiscard]] const std::vector<PictureButton*>& buttons() const { return buttons_; }
    [[nodiscard]] WindowHandle parentWindow() const { return parentWindow_; }

private:
    void Forward(const WindowEvent& event) const;

    WindowHandle parentWindow_;
    ButtonBarDefinition definition_;
    std::unique_ptr<CanvasPicture> picture_;
    std::unique_ptr<ScreenCanvas> canvas_;
    std::vector<PictureButton*> buttons_;
};

}  // namespace quillon
