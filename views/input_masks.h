// Input masks of masked fields (dates, telephone numbers, postal codes,
// insurance numbers, amounts of fixed layout): the compiled mask, the text
// being edited, the check and conversion of each typed character against
// its position's code, the mask's literals put in by the mask itself and
// digits kept right-aligned against a decimal point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class InputMask {
public:
    // Letters become codes, "/" makes the next character a literal; an
    // empty mask text gives no mask.
    void Compile(std::string_view maskText);
    // The display text becomes the mask's template (its placeholders; the
    // French ones when the program runs in French).
    void Reset();
    // Replaces the display positions start .. end - 1 with the typed text
    // (start or end -1: the end of the display). 1 applied, 0 refused (the
    // display is unchanged). `caret` gets the position after the last typed
    // character; start and end the first and last changed positions.
    int Apply(std::string_view typed, int& start, int& end, int& caret);

    [[nodiscard]] bool IsEmpty() const { return codes_.empty(); }
    [[nodiscard]] const std::string& Display() const { return display_; }
    void SetDisplay(std::string text) { display_ = std::move(text); }
    [[nodiscard]] std::size_t Length() const { return codes_.size(); }
    void SetFrench(bool french) { french_ = french; }

private:
    std::vector<int> codes_;  // a mask letter's code is minus the letter
    std::string display_;
    bool french_ = false;
};

// 1 when the character is accepted at a position of that code (converted
// in place as the code asks), 0 refused.
int ValidateMaskChar(char& c, int code);
// The mask's display of the text: the template with the text applied at 0.
[[nodiscard]] std::string MaskText(std::string_view maskText, std::string_view text, bool french);

}  // namespace quillon
