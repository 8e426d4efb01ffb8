// The scripted, recording message-box host of the tests.
// Answers from a script and records each box; no windows, no Qt.
#include "tests/support/scripted_message_host.h"

namespace quillon::testing {

// The host in place is saved before this one replaces it, so nested hosts restore each other when
// destroyed in reverse order.
ScriptedMessageHost::ScriptedMessageHost() : previous_(CurrentMessageBoxHost())
{
    SetMessageBoxHost(this);
}

ScriptedMessageHost::~ScriptedMessageHost()
{
    SetMessageBoxHost(previous_);
}

// The watched switch and the installation as current host stay as they are.
void ScriptedMessageHost::Clear()
{
    answers_.clear();
    promptAnswers_.clear();
    boxes_.clear();
    prompts_.clear();
    plain_.clear();
    endCalls_ = 0;
}

std::optional<int> ScriptedMessageHost::RunMessageBox(const MessageBoxRequest& box)
{
    RecordedBox record;
    record.group = box.group;
    record.index = box.index;
    record.text = box.text;
    record.icon = box.icon;
    for (const MessageButton& b : box.buttons) {
        record.buttonIds.push_back(b.id);
        record.captions.push_back(b.caption);
    }
    // Read at the moment the box is shown; false also when no switch is watched.
    record.calcOnWhileShown = calcOn_ != nullptr && *calcOn_;
    boxes_.push_back(std::move(record));
    // An empty script differs from a scripted nullopt, which is taken from the queue and returned
    // as it is.
    if (answers_.empty()) {
        return kButtonCancel;
    }
    const std::optional<int> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

int ScriptedMessageHost::RunPrompt(const PromptRequest& prompt, std::string& answer)
{
    // The field's text is recorded before a scripted answer can replace it.
    prompts_.push_back({prompt, answer});
    if (promptAnswers_.empty()) {
        return kButtonCancel;
    }
    auto [result, text] = promptAnswers_.front();
    promptAnswers_.pop_front();
    // With another result the caller's text stays untouched, even if the script gave one.
    if (result == kButtonYes) {
        answer = text;
    }
    return result;
}

}  // namespace quillon::testing
