// The window of a report form (view kind 5: the review diagnostics and the
// two error reports): the report's lines as plain text in a fixed-pitch
// font, produced again by its report routine each time the window gains the
// focus. Private to platform/ and app/.
#pragma once

#include "core/ui/application.h"
#include "core/document/return_document.h"
#include "core/ui/window_object.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QTextEdit;
class QWidget;

namespace quillon {

class DataStream;

// What produces a report's text: writes one line per message of the report
// form into the stream and its label into the title (the diagnostics
// layer's runner, installed by the views layer). Without one a report
// window stays empty.
using ReportRunner = void (*)(DataStream& output, std::uint16_t form, std::string& title, ReturnDocument& document);
void SetReportRunner(ReportRunner runner);

// The read-only text edit of the program's text windows, filling `window`:
// a fixed-pitch font of 10 points, 100 characters wide, black on white,
// Escape calling `onEscape`. Gives the font's character width ("W") and
// line height.
QTextEdit* CreateReportTextEdit(QWidget* window, std::function<void()> onEscape, int& characterWidth, int& lineHeight);
// Resizes the document window of such a text edit to show `columns`
// characters by `lines` lines, within the frame's document area.
void OpenTextWindowLargeEnough(QWidget* window, QTextEdit* edit, int characterWidth, int lineHeight, int columns,
                               int lines);

class ReportWindow final : public WindowObject, public DocumentView {
public:
    // Opens the window of the location's report form in the frame's
    // document area; the object deletes itself when its window is
    // destroyed. Null when the window cannot be made.
    static ReportWindow* Open(ReturnDocument& document, const Location& location, FrameHost* frame);
    ~ReportWindow() override;

    // ObjectBase
    void OnChar(int character, bool shift, bool control) override;
    void OnClose() override;  // also the DocumentView's close
    void OnCommand(long tag, bool shift, bool control) override;
    void OnCreate() override;
    void OnFocus(bool gained) override;
    void UpdateMenus() override;  // also the DocumentView's

    // DocumentView
    void OnCommand(int command, int extra) override;
    void Activate(int cell) override;
    bool HasFocus() const override { return IsFocusWindow(); }
    void Focus() override { TakeFocus(); }

    // Runs the report again and shows its lines (what a focus gain does).
    void Refill();

    [[nodiscard]] QTextEdit* TextEdit() const { return edit_; }
    [[nodiscard]] QWidget* Widget() const;

    // The longest paragraph a line of the report becomes.
    static constexpr int kMaxLineLength = 499;
    // The lines of a report's text from its position to its end, each ended
    // by a line feed; a longer line gives several paragraphs of at most
    // kMaxLineLength characters, a last line without its line feed none.
    static QStringList ParagraphsOf(DataStream& text);
    // The form whose code a report line names (the first such word), or
    // kNoFormNumber.
    static std::uint16_t FormNamedIn(std::string_view line);

private:
    ReportWindow(ReturnDocument& document, const Location& location, FrameHost* frame);
    void ShowStatusText();
    void OpenLargeEnough();

    FrameHost* frame_;
    QTextEdit* edit_ = nullptr;
    int characterWidth_ = 0;
    int lineHeight_ = 0;
};

}  // namespace quillon
