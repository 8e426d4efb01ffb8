// Numbered message boxes and the one-line prompt: the text (group, index)
// formatted with printf arguments, broken into lines, sized from its
// template, shown through a MessageBoxHost, and the pressed button turned
// into the caller's result. Automatic calculation is off while a box is up.
// The window frame implements MessageBoxHost; tests script one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace quillon {

enum class MessageIcon : std::uint16_t {
    None = 0,
    Stop = 32513,
    Question = 32514,
    Exclamation = 32515,
    Information = 32516,
};

// Control ids of the buttons, and so the results of the questions.
inline constexpr int kButtonYes = 1;  // also OK of a prompt
inline constexpr int kButtonNo = 4;
inline constexpr int kButtonCancel = 2;  // also the close box and the single button

inline constexpr std::size_t kMessageLineChars = 56;  // longer lines are broken at a blank

// One printf argument. Strings are copied, so temporaries are safe.
class MessageArg {
public:
    template <class T>
    requires std::is_integral_v<T> MessageArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            value_ = static_cast<long long>(v);
        } else {
            value_ = static_cast<unsigned long long>(v);
        }
    }
    MessageArg(double v) : value_(v) {}
    MessageArg(const char* s) : value_(std::string(s ? s : "")) {}
    MessageArg(std::string s) : value_(std::move(s)) {}
    MessageArg(std::string_view s) : value_(std::string(s)) {}

    using Value = std::variant<long long, unsigned long long, double, std::string>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

// printf formatting of a text from the resource files with typed
// arguments: %d %i %u %x %X %o %c %s %f %e %g %%, flags, width, precision
// ("*" included) and the h/l/ll length letters. A conversion whose argument
// is missing or of another kind is formatted from a converted value (a
// missing one as 0 or "", a text holding a whole decimal number as that
// number, another text as 0), never reading past the arguments.
std::string FormatMessageText(std::string_view format, std::span<const MessageArg> args);

// The text's lines: cut at its line ends; without line ends a text of 56
// characters or more is broken at the last blank among each line's first 56
// characters (a stretch of 56 with no blank is cut after the 56th).
struct MessageLines {
    std::vector<std::string> lines;
    std::size_t widest = 0;  // characters of the longest line
};
MessageLines LayoutMessageText(std::string_view text);

// ---- Sizing a box from its template ----

struct MessageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const MessageRect&, const MessageRect&) = default;
};

// The template of a box: the dialog's outer rectangle, its buttons, its one
// text line item and its icon item.
struct MessageTemplate {
    MessageRect dialog;
    std::vector<MessageRect> buttons;
    MessageRect line;
    MessageRect icon;
};

struct MessageGeometry {
    MessageRect dialog;
    std::vector<MessageRect> buttons;
    std::vector<MessageRect> lines;  // one per text line, ids 6, 7, ...
    MessageRect icon;
};

// The templates of boxes with one, two and three buttons (dialogs 106, 105
// and 104), in pixels.
const MessageTemplate& MessageTemplateFor(int buttonCount);

// Grows the template by the text (7.5 pixels a character, one line height
// a line) and centres it on a screen of the given size.
MessageGeometry SizeMessageDialog(const MessageTemplate& tmpl, int lineCount, std::size_t widest, int lineHeight,
                                  int screenWidth, int screenHeight);

// ---- What a host shows ----

struct MessageButton {
    int id = 0;           // 1, 4 or 2
    std::string caption;  // text (900, captionIndex)
    std::uint16_t captionIndex = 0;
};

struct MessageBoxRequest {
    std::uint16_t group = 0;
    std::uint16_t index = 0;
    std::string title;  // text (1500, 0)
    std::string text;   // formatted, ANSI
    MessageLines layout;
    MessageIcon icon = MessageIcon::None;
    std::vector<MessageButton> buttons;
};

struct PromptRequest {
    std::uint16_t group = 0;
    std::uint16_t titleIndex = 0;
    std::uint16_t promptIndex = 0;
    std::string title;
    std::string prompt;   // formatted, at most 255 characters
    bool masked = false;  // a password: the field shows no characters
};

inline constexpr std::size_t kPromptAnswerMax = 1023;

class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    // Shows the box modally. The id of the button that ended it, 2 when the
    // box was closed, nothing when it could not be shown.
    virtual std::optional<int> RunMessageBox(const MessageBoxRequest& box) = 0;
    // Shows the prompt with `answer` as the field's text. 1 OK (answer
    // replaced), 2 Cancel, 0 when the dialog cannot be built.
    virtual int RunPrompt(const PromptRequest& prompt, std::string& answer) = 0;
    // A plain stop box without a title, usable before any window exists.
    virtual void ShowPlainMessage(const std::string& text) = 0;
    // Ends the program (after a fatal error box).
    virtual void EndProgram() = 0;
};

// The host that shows boxes; null (the default) means no box can be shown.
void SetMessageBoxHost(MessageBoxHost* host);
MessageBoxHost* CurrentMessageBoxHost();

// The application's automatic-calculation switch; each box sets it to
// false while it is shown and restores it afterwards.
void SetAutomaticCalculationSwitch(bool* calcOn);

// ---- The numbered boxes ----

// Builds and runs the box of (group, index) with the given icon and button
// captions (texts of group 900; one, two or three). The result is the id of
// the pressed button, 2 when closed, nothing when it could not be shown.
std::optional<int> RunNumberedMessage(std::uint16_t group, std::uint16_t index, MessageIcon icon,
                                      std::span<const std::uint16_t> captions, std::span<const MessageArg> args);

void ShowInformationV(int index, std::span<const MessageArg> args);
void ShowWarningV(int index, std::span<const MessageArg> args);
void ShowErrorV(int index, std::span<const MessageArg> args);
int AskYesNoV(int index, std::span<const MessageArg> args);
int AskYesNoCancelV(int index, std::span<const MessageArg> args);
int ShowEditCheckV(int index, std::span<const MessageArg> args);
int ShowEditWarningV(int index, std::span<const MessageArg> args);
int AskQuestionV(int index, int code1, int code2, int code3, MessageIcon icon, int count,
                 std::span<const MessageArg> args);
void ShowFatalErrorV(int index, std::span<const MessageArg> args);
int PromptForTextV(std::string& text, int titleIndex, int promptIndex, int group, bool masked,
                   std::span<const MessageArg> args);

// The arguments of a box as one list.
template <class... A>
std::array<MessageArg, sizeof...(A)> MessageArgs(const A&... args)
{
    return {MessageArg(args)...};
}

// Message (900, index), information icon, button OK.
template <class... A>
void ShowInformation(int index, const A&... args)
{
    ShowInformationV(index, MessageArgs(args...));
}
// Message (900, index), exclamation icon, button OK.
template <class... A>
void ShowWarning(int index, const A&... args)
{
    ShowWarningV(index, MessageArgs(args...));
}
// Message (900, index), stop icon, button OK.
template <class... A>
void ShowError(int index, const A&... args)
{
    ShowErrorV(index, MessageArgs(args...));
}
// Yes/No question (900, index): 1 for Yes, 4 otherwise (also when the box
// cannot be shown or is closed).
template <class... A>
int AskYesNo(int index, const A&... args)
{
    return AskYesNoV(index, MessageArgs(args...));
}
// Yes/No/Cancel question (900, index): 1, 4 or 2; 2 when closed or when the
// box cannot be shown.
template <class... A>
int AskYesNoCancel(int index, const A&... args)
{
    return AskYesNoCancelV(index, MessageArgs(args...));
}
// Edit check (800, index), stop icon; always 1 (the form routine returns it).
template <class... A>
int ShowEditCheck(int index, const A&... args)
{
    return ShowEditCheckV(index, MessageArgs(args...));
}
// Edit warning (800, index), exclamation icon; always 0.
template <class... A>
int ShowEditWarning(int index, const A&... args)
{
    return ShowEditWarningV(index, MessageArgs(args...));
}
// Question (900, index) with `count` buttons captioned (900, code1..3):
// button 1 gives code1, button 4 code2, anything else (and a box that
// cannot be shown) the last button's code.
template <class... A>
int AskQuestion(int index, int code1, int code2, int code3, MessageIcon icon, int count, const A&... args)
{
    return AskQuestionV(index, code1, code2, code3, icon, count, MessageArgs(args...));
}
// Message (900, index), stop icon; then the program ends through the host.
template <class... A>
void ShowFatalError(int index, const A&... args)
{
    ShowFatalErrorV(index, MessageArgs(args...));
}
// One-line prompt: title (group, titleIndex), prompt (group, promptIndex)
// formatted with the arguments, the field starting with `text`. 1 OK (text
// holds the answer, at most 1023 characters), 2 Cancel, 0 when the dialog
// cannot be built.
template <class... A>
int PromptForText(std::string& text, int titleIndex, int promptIndex, int group, const A&... args)
{
    return PromptForTextV(text, titleIndex, promptIndex, group, false, MessageArgs(args...));
}
// The same with a masked field, for passwords.
template <class... A>
int PromptForPassword(std::string& text, int titleIndex, int promptIndex, int group, const A&... args)
{
    return PromptForTextV(text, titleIndex, promptIndex, group, true, MessageArgs(args...));
}

// The start-up messages, shown through the host's plain box.
inline constexpr const char* kMissingFileText = "You are missing the file %s which\nis ESSENTIAL to this program";
inline constexpr const char* kResourceHeaderText = "Error reading resource header";
inline constexpr const char* kNoResourceListText =
    "The settings file %s names no resource files ([Resources]).\nThe program cannot start.";
inline constexpr const char* kEmptyResourceFileText = "The resource file %s holds no texts.\nThe program cannot start.";
void ShowPlainMessage(const std::string& text);

struct ResourceProblem;
// The plain start-up box for a resource file that is missing ("You are
// missing the file ...", with the full path) or not a resource file
// ("Error reading resource header").
std::string ResourceProblemText(const ResourceProblem& problem);
void ReportResourceProblem(const ResourceProblem& problem);

}  // namespace quillon
