// The applicable forms window (command 1309): a text window listing, in
// print order, the forms of the active return's current side that will be
// printed, built again at each focus gain. Not a view of its document: it
// follows whichever return is active. Private to platform/ and app/.
#pragma once

#include "core/document/return_document.h"
#include "core/ui/application.h"
#include "core/ui/window_object.h"

#include <functional>
#include <string>
#include <vector>

class QTextEdit;
class QWidget;

namespace quillon {

// The window's paragraphs for a side of a return (the printing layer's
// list, installed by the views layer); without it the window stays empty.
using ApplicableFormsLister = std::vector<std::string> (*)(ReturnDocument& document, int side);
void SetApplicableFormsLister(ApplicableFormsLister lister);

class ApplicableFormsWindow final : public WindowObject {
public:
    // The active return at the time of asking; null when none is open.
    using ActiveDocument = std::function<ReturnDocument*()>;

    // A new window in the frame's document area (it deletes itself when its
    // window is destroyed); null when it cannot be made.
    static ApplicableFormsWindow* Open(ActiveDocument active, FrameHost* frame);

    void OnChar(int character, bool shift, bool control) override;
    void OnCommand(long tag, bool shift, bool control) override;
    void OnCreate() override;
    void OnFocus(bool gained) override;

    // What a focus gain does: the list built again for the active return.
    void Refill();

    [[nodiscard]] QTextEdit* TextEdit() const { return edit_; }
    [[nodiscard]] QWidget* Widget() const;

private:
    ApplicableFormsWindow(ActiveDocument active, FrameHost* frame);
    void ShowStatusText();

    ActiveDocument active_;
    FrameHost* frame_;
    QTextEdit* edit_ = nullptr;
    int characterWidth_ = 0;
    int lineHeight_ = 0;
};

}  // namespace quillon
