// A MessageBoxHost for tests: records every box and prompt it is asked to
// show and answers from a script of button ids (and prompt answers). An
// empty script answers the close box (2) and Cancel. Installs itself for
// its lifetime.
#pragma once

#include "core/settings/message_box.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace quillon::testing {

struct RecordedBox {
    std::uint16_t group = 0;
    std::uint16_t index = 0;
    std::string text;
    std::vector<int> buttonIds;
    std::vector<std::string> captions;
    MessageIcon icon = MessageIcon::None;
    bool calcOnWhileShown = false;  // the automatic-calculation switch seen by the box
};

struct RecordedPrompt {
    PromptRequest request;
    std::string initial;
};

class ScriptedMessageHost : public MessageBoxHost {
public:
    ScriptedMessageHost();
    ~ScriptedMessageHost() override;
    ScriptedMessageHost(const ScriptedMessageHost&) = delete;
    ScriptedMessageHost& operator=(const ScriptedMessageHost&) = delete;

    // The next box is ended by this control id (nullopt: it cannot be shown).
    void Answer(std::optional<int> buttonId) { answers_.push_back(buttonId); }
    // The next prompt ends with `result`; with 1 its field holds `text`.
    void AnswerPrompt(int result, std::string text = {}) { promptAnswers_.push_back({result, std::move(text)}); }
    // The switch the boxes are expected to turn off while shown.
    void WatchCalcSwitch(const bool* calcOn) { calcOn_ = calcOn; }

    const std::vector<RecordedBox>& Boxes() const { return boxes_; }
    const std::vector<RecordedPrompt>& Prompts() const { return prompts_; }
    const std::vector<std::string>& PlainMessages() const { return plain_; }
    int EndProgramCalls() const { return endCalls_; }
    void Clear();

    std::optional<int> RunMessageBox(const MessageBoxRequest& box) override;
    int RunPrompt(const PromptRequest& prompt, std::string& answer) override;
    void ShowPlainMessage(const std::string& text) override { plain_.push_back(text); }
    void EndProgram() override { ++endCalls_; }

private:
    MessageBoxHost* previous_ = nullptr;
    std::deque<std::optional<int>> answers_;
    std::deque<std::pair<int, std::string>> promptAnswers_;
    const bool* calcOn_ = nullptr;
    std::vector<RecordedBox> boxes_;
    std::vector<RecordedPrompt> prompts_;
    std::vector<std::string> plain_;
    int endCalls_ = 0;
};

}  // namespace quillon::testing
