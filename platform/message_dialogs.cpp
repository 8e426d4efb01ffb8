// Message boxes and the prompt as framework dialogs over Qt.
#include "platform/message_dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "core/ui/resource_ui.h"
#include "core/ui/window_object.h"
#include "platform/qt_text.h"

namespace quillon {

namespace {

// Turns message-box and prompt requests into framework dialogs and runs them until they are
// answered. For a message box, BuildMessageDefinition sizes a template by button count, text lines
// and font height and lays out the items, then MessageDialog shows them and answers with the id of
// the button pressed. PromptDialog starts from a ready-made definition and writes to the caller's
// string only on OK. The plain box uses none of this and falls back to stderr when no Qt
// application exists.
constexpr int kIconItem = 5;
constexpr int kFirstLineItem = 6;

const char* IconName(MessageIcon icon)
{
    switch (icon) {
        case MessageIcon::Stop:
            return "stop";
        case MessageIcon::Question:
            return "question";
        case MessageIcon::Exclamation:
            return "exclamation";
        case MessageIcon::Information:
            return "information";
        case MessageIcon::None:
            return "";
    }
    return "";
}

EventRect ToRect(const MessageRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// A box ends with the id of the button pressed; its close box answers 2.
class MessageDialog final : public DialogObject {
public:
    explicit MessageDialog(DialogDefinition definition) : DialogObject(std::move(definition)) {}
    void OnControl(int id, long) override { EndDialog(id); }
    void OnClose() override { EndDialog(kDialogCancel); }
    void OnCreate() override {}  // placed by its definition, centred on the screen
};

class PromptDialog final : public DialogObject {
public:
    // Masking turns item 3 of the definition into a password edit, so it has to happen here,
    // before Run makes the window. Both arguments are kept as references and must outlive the
    // dialog.
    PromptDialog(const PromptRequest& prompt, std::string& answer)
        : DialogObject(kPromptDialog), prompt_(prompt), answer_(answer)
    {
        if (prompt_.masked && IsBuilt()) {
            if (DialogItem* edit = Definition().Find(3)) edit->kind = DialogItemKind::PasswordEdit;
        }
    }
    void OnCreate() override
    {
        DialogObject::OnCreate();
        SetObjectTitle(prompt_.title);
        SetControlText(4, prompt_.prompt);
        SetControlText(3, answer_);
        FocusControl(3);
    }
    void OnOk() override
    {
        // The caller's string keeps its first text until this point, so any other way out leaves
        // it unchanged. The answer is cut to kPromptAnswerMax characters.
        answer_ = GetControlText(3).substr(0, kPromptAnswerMax);
        DialogObject::OnOk();
    }

private:
    const PromptRequest& prompt_;
    std::string& answer_;
};

}  // namespace

DialogDefinition QtMessageBoxHost::BuildMessageDefinition(const MessageBoxRequest& box, int lineHeight, int screenWidth,
                                                          int screenHeight)
{
    const int buttons = static_cast<int>(box.buttons.size());
    const MessageTemplate& tmpl = MessageTemplateFor(buttons);
    const MessageGeometry g = SizeMessageDialog(tmpl, static_cast<int>(box.layout.lines.size()), box.layout.widest,
                                                lineHeight, screenWidth, screenHeight);
    DialogDefinition d;
    d.items.push_back({DialogItemKind::Dialog, 0, ToRect(g.dialog), box.title});
    // The first button becomes the default one. Buttons without a rectangle in the geometry are
    // left out, and so are lines below.
    for (std::size_t i = 0; i < box.buttons.size() && i < g.buttons.size(); ++i) {
        d.items.push_back({i == 0 ? DialogItemKind::DefaultButton : DialogItemKind::Button, box.buttons[i].id,
                           ToRect(g.buttons[i]), box.buttons[i].caption});
    }
    // Line ids count up from 6, so the third line (n = 2) is item 8; the icon's 5 lies just below
    // them.
    for (std::size_t n = 0; n < box.layout.lines.size() && n < g.lines.size(); ++n) {
        d.items.push_back({DialogItemKind::StaticText, kFirstLineItem + static_cast<int>(n), ToRect(g.lines[n]),
                           box.layout.lines[n]});
    }
    if (box.icon != MessageIcon::None)
        d.items.push_back({DialogItemKind::Icon, kIconItem, ToRect(g.icon), IconName(box.icon)});
    return d;
}

std::optional<int> QtMessageBoxHost::RunMessageBox(const MessageBoxRequest& box)
{
    // No value means that no box was shown, which the caller can tell from a button id, the close
    // box's 2 included.
    if (!qApp) return std::nullopt;
    const QFontMetrics metrics(QApplication::font());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(640, 480);
    MessageDialog dialog(BuildMessageDefinition(box, metrics.height(), size.width(), size.height()));
    const int result = dialog.Run();
    if (result == kDialogNotShown) return std::nullopt;
    return result;
}

int QtMessageBoxHost::RunPrompt(const PromptRequest& prompt, std::string& answer)
{
    PromptDialog dialog(prompt, answer);
    return dialog.Run();
}

void QtMessageBoxHost::ShowPlainMessage(const std::string& text)
{
    // The step runs before the application check, so it is called for the stderr text as well.
    if (beforePlain_) beforePlain_();
    if (!qApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString(), FromAnsi(text), QMessageBox::Ok);
    box.exec();
}

void QtMessageBoxHost::EndProgram()
{
    // Asks Qt's event loop to end with code 1 and then returns, so the caller's next statements
    // still run.
    QCoreApplication::exit(1);
}

}  // namespace quillon
