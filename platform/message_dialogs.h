// The message-box host drawn as real dialogs: numbered message boxes sized
// from their templates, the one-line prompt (masked for passwords), and the
// plain stop box that works before any window exists. Private to
// platform/ and app/.
#pragma once

#include <functional>

#include "core/settings/message_box.h"
#include "core/ui/ui_definitions.h"

namespace quillon {

class QtMessageBoxHost final : public MessageBoxHost {
public:
    std::optional<int> RunMessageBox(const MessageBoxRequest& box) override;
    int RunPrompt(const PromptRequest& prompt, std::string& answer) override;
    void ShowPlainMessage(const std::string& text) override;
    void EndProgram() override;

    // Runs before a plain box, so that no splash window hides it.
    void SetBeforePlainMessage(std::function<void()> step) { beforePlain_ = std::move(step); }

    // The definition a box is drawn from (ids: buttons 1, 4, 2; lines 6..;
    // icon 5), centred on a screen of the given size.
    [[nodiscard]] static DialogDefinition BuildMessageDefinition(const MessageBoxRequest& box, int lineHeight,
                                                                 int screenWidth, int screenHeight);

private:
    std::function<void()> beforePlain_;
};

}  // namespace quillon
