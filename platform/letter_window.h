// The window of a letter form (view kind 4): the client letter as its
// template makes it for the return (preview mode, read-only), or the
// template itself to edit (edit mode), with Restore bringing back the
// default template. Private to platform/ and app/.
#pragma once

#include "core/document/return_document.h"
#include "core/ui/application.h"
#include "core/ui/window_object.h"

#include <cstdint>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace quillon {

// What the printing layer provides (installed by the views layer): the
// template file name of a letter form in the language in use, and the
// letter's text (PC character set) for the document's current side; false
// when it cannot be made (the reason has been shown).
struct LetterHooks {
    std::string (*templateName)(std::uint16_t form) = nullptr;
    bool (*evaluate)(ReturnDocument& document, std::uint16_t form, std::string& text) = nullptr;
};
void SetLetterHooks(const LetterHooks& hooks);

class LetterWindow final : public WindowObject, public DocumentView {
public:
    // Control ids of the buttons.
    static constexpr int kEditMode = 100;
    static constexpr int kPreviewMode = 110;
    static constexpr int kEvaluate = 112;
    static constexpr int kRestore = 113;

    // Opens the window of the location's letter form; when its template
    // cannot be opened, message 24 names it and no window is made (null).
    static LetterWindow* Open(ReturnDocument& document, const Location& location, FrameHost* frame);
    ~LetterWindow() override;

    // ObjectBase
    void OnChar(int character, bool shift, bool control) override;
    void OnClose() override;
    void OnCommand(long tag, bool shift, bool control) override;
    void OnControl(int id, long information) override;
    void OnCreate() override;
    void OnFocus(bool gained) override;
    void UpdateMenus() override;

    // DocumentView
    void OnCommand(int command, int extra) override;
    void Activate(int cell) override;
    bool HasFocus() const override { return IsFocusWindow(); }
    void Focus() override { TakeFocus(); }

    // 0 preview, 1 edit.
    void SetLetterMode(int mode);
    [[nodiscard]] int Mode() const { return mode_; }
    [[nodiscard]] const std::string& TemplateName() const { return name_; }
    [[nodiscard]] QPlainTextEdit* TextEdit() const { return edit_; }
    [[nodiscard]] QPushButton* Button(int id) const;
    [[nodiscard]] QWidget* Widget() const;

private:
    LetterWindow(ReturnDocument& document, const Location& location, FrameHost* frame, std::string name);
    bool SaveTemplate();
    void RestoreTemplate();
    void ShowStatusText();

    FrameHost* frame_;
    std::string name_;
    int mode_ = 0;
    QPlainTextEdit* edit_ = nullptr;
    QPushButton* buttons_[4] = {};
};

}  // namespace quillon
