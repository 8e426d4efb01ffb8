// Numbered message boxes and prompts: formatting, line breaking, sizing and
// the mapping of pressed buttons to results. Showing goes through the
// MessageBoxHost.
#include "core/settings/message_box.h"

#include "core/settings/resource_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quillon {
namespace {

// Turns a text number and its arguments into a finished box request and turns the host's answer
// back into what the caller expects. The show and ask functions run through RunNumberedMessage,
// which formats the text, breaks it into lines, chooses the buttons and hands the request to the
// host. The host pointer and the calculation switch are shared state that this code borrows and
// does not delete, so both must outlive their use or be set back to null. Without a host, boxes
// and prompts return a fallback result instead of failing. Template choice and sizing are pure
// functions of their inputs and touch none of that state.
MessageBoxHost* g_host = nullptr;
bool* g_calcOn = nullptr;

// Puts the automatic-calculation switch back when a box ends.
class CalcSuspension {
public:
    // Remembers both the pointer and its value, so the destructor writes to the same flag even if
    // another switch is registered while the box is up. Suspensions nest: an inner one saves false
    // and restores false, and the outermost brings back the original value.
    CalcSuspension() : flag_(g_calcOn), saved_(g_calcOn != nullptr && *g_calcOn)
    {
        if (flag_ != nullptr) {
            *flag_ = false;
        }
    }
    ~CalcSuspension()
    {
        if (flag_ != nullptr) {
            *flag_ = saved_;
        }
    }
    // A copy would restore the flag a second time, possibly after the value had moved on, so
    // copying is ruled out.
    CalcSuspension(const CalcSuspension&) = delete;
    CalcSuspension& operator=(const CalcSuspension&) = delete;

private:
    bool* flag_;
    bool saved_;
};

// Converts an argument for the integer conversions and for "*". A null argument, meaning the list
// ran out, counts as 0. An unsigned value above the signed range wraps here, and the cast back in
// the %u branch recovers it.
long long AsSigned(const MessageArg* arg)
{
    if (arg == nullptr) {
        return 0;
    }
    return std::visit(
        [](const auto& v) -> long long {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // A number passed as text (document messages carry their
                // arguments as texts) is formatted as that number.
                long long number = 0;
                const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
                // The whole text must be a number: "12" gives 12, while "12abc", " 12", "+12" and
                // a number too large for long long give 0.
                return error == std::errc() && end == v.data() + v.size() ? number : 0;
            } else if constexpr (std::is_same_v<T, double>) {
                // Converting a double outside the range of long long is undefined behaviour, so
                // the limit sits just below 2^63 (about 9.223e18). NaN and infinities give 0, and
                // 3.9 is cut to 3.
                return std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<long long>(v) : 0;
            } else {
                return static_cast<long long>(v);
            }
        },
        arg->value());
}

// The counterpart for the floating conversions. A text is accepted only when all of it parses, so
// "1.5" gives 1.5 and "1,5" gives 0.
double AsDouble(const MessageArg* arg)
{
    if (arg == nullptr) {
        return 0.0;
    }
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                double number = 0.0;
                const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
                return error == std::errc() && end == v.data() + v.size() ? number : 0.0;
            } else {
                return static_cast<double>(v);
            }
        },
        arg->value());
}

// Lets %s take a number as well: the integer 12 becomes "12" instead of being read as a pointer.
std::string AsString(const MessageArg* arg)
{
    if (arg == nullptr) {
        return {};
    }
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                return std::to_string(v);
            }
        },
        arg->value());
}

// Measures with a first snprintf call and writes with a second, so no fixed buffer limits the
// length. The spec must match T exactly, because snprintf cannot check it; the callers therefore
// append the length letters themselves.
template <class T>
void AppendFormatted(std::string& out, const std::string& spec, T value)
{
    const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    // Zero means an empty result and a negative value a formatting error; both add nothing.
    if (n <= 0) {
        return;
    }
    // The extra byte takes snprintf's terminating zero, and the resize afterwards drops it again.
    std::string piece(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(piece.data(), piece.size(), spec.c_str(), value);
    piece.resize(static_cast<std::size_t>(n));
    out += piece;
}

// Pairs captions with button ids. The last button carries kButtonCancel in each row of the table,
// so closing the box and pressing the last button give the same id. An empty caption list still
// yields one button, with caption text 1, and captions after the third are ignored.
std::vector<MessageButton> ButtonsFor(std::span<const std::uint16_t> captions)
{
    static constexpr int kIds[3][3] = {
        {kButtonCancel}, {kButtonYes, kButtonCancel}, {kButtonYes, kButtonNo, kButtonCancel}};
    std::vector<MessageButton> buttons;
    const std::size_t count = std::clamp<std::size_t>(captions.size(), 1, 3);
    for (std::size_t i = 0; i < count; ++i) {
        MessageButton b;
        b.id = kIds[count - 1][i];
        b.captionIndex = i < captions.size() ? captions[i] : 1;
        b.caption = Text(resource_group::kMessages, b.captionIndex);
        buttons.push_back(std::move(b));
    }
    return buttons;
}

// Button captions and the box title. texts: 900/1-4, 1500/0
constexpr std::uint16_t kOk[] = {1};
constexpr std::uint16_t kYesNo[] = {3, 4};
constexpr std::uint16_t kYesNoCancel[] = {3, 4, 2};

std::uint16_t Index(int index)
{
    return static_cast<std::uint16_t>(index);
}

}  // namespace

// Rebuilds each conversion as a spec of its own from checked parts, so the resource text never
// reaches snprintf directly. Arguments are used strictly from left to right, and a "*" takes its
// argument before the value does. For example, "%-5ld|" with 42 becomes the spec "%-5lld" and
// gives "42   |".
std::string FormatMessageText(std::string_view format, std::span<const MessageArg> args)
{
    std::string out;
    std::size_t next = 0;
    // Returns null once the arguments are used up; the As... helpers turn that into 0 or an empty
    // text.
    const auto take = [&]() -> const MessageArg* { return next < args.size() ? &args[next++] : nullptr; };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        const std::size_t start = i;
        std::string spec = "%";
        ++i;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
            spec += format[i++];
        }
        const auto number = [&](bool allowStar) {
            if (allowStar && i < format.size() && format[i] == '*') {
                ++i;
                // The clamp bounds the padding that an argument can ask for.
                const long long v = std::clamp<long long>(AsSigned(take()), -1000, 1000);
                spec += std::to_string(v);
                return;
            }
            std::size_t digits = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                // Digits after the third are still skipped, so they are not taken for the
                // conversion letter: "%12345d" becomes width 123.
                if (digits++ < 3) {  // widths beyond 999 are not kept
                    spec += format[i];
                }
                ++i;
            }
        };
        number(true);
        if (i < format.size() && format[i] == '.') {
            spec += format[i++];
            number(true);
        }
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos) {
            ++i;  // lengths are settled by the argument's own kind
        }
        // The text ended inside a conversion, so its beginning is shown as written and nothing is
        // left to scan.
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        const char conv = format[i];
        switch (conv) {
            case '%':
                out += '%';
                break;
            case 'd':
            case 'i':
                AppendFormatted(out, spec + "lld", AsSigned(take()));
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                // The cast back to unsigned undoes the wrap in AsSigned, so 18446744073709551615
                // is printed as itself and not as -1.
                AppendFormatted(out, spec + "ll" + conv, static_cast<unsigned long long>(AsSigned(take())));
                break;
            case 'c':
                AppendFormatted(out, spec + "c", static_cast<int>(static_cast<unsigned char>(AsSigned(take()))));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                AppendFormatted(out, spec + conv, AsDouble(take()));
                break;
            case 's': {
                const std::string s = AsString(take());
                AppendFormatted(out, spec + "s", s.c_str());
                break;
            }
            default:
                // Not a conversion this formatter knows (%n, %p, ...): shown as written.
                out.append(format.substr(start, i - start + 1));
                break;
        }
    }
    return out;
}

// One line end anywhere turns automatic breaking off for the whole text; a long line then stays
// whole and widens the dialog through the widest count. The result holds at least one line, since
// an empty text gives one empty line, and a text ending in a line end gets an empty last line.
MessageLines LayoutMessageText(std::string_view text)
{
    MessageLines result;
    if (text.find('\n') != std::string_view::npos) {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
            // Drops the carriage return of a CR LF pair, which would otherwise count towards the
            // width.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            result.lines.emplace_back(line);
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    } else if (text.size() < kMessageLineChars) {
        result.lines.emplace_back(text);
    } else {
        std::size_t start = 0;
        while (start < text.size()) {
            const std::string_view rest = text.substr(start);
            if (rest.size() < kMessageLineChars) {
                result.lines.emplace_back(rest);
                break;
            }
            // The search covers offsets 0 to 55 of the remaining text. With 60 characters and the
            // last such blank at offset 50, the first line has 50 characters and the next starts
            // at 51; the blank itself belongs to neither.
            const std::size_t blank = rest.substr(0, kMessageLineChars).rfind(' ');
            if (blank == std::string_view::npos) {
                // No blank to break at: the line is cut after its 56th character.
                result.lines.emplace_back(rest.substr(0, kMessageLineChars));
                start += kMessageLineChars;
            } else {
                result.lines.emplace_back(rest.substr(0, blank));
                start += blank + 1;
            }
        }
    }
    for (const std::string& line : result.lines) {
        result.widest = std::max(result.widest, line.size());
    }
    return result;
}

// The templates are function-local statics, so the returned reference stays valid for later calls.
// Counts below 1 get the one-button template and counts above 3 the three-button one.
const MessageTemplate& MessageTemplateFor(int buttonCount)
{
    static const MessageTemplate kOne{{0, 0, 330, 110}, {{130, 70, 200, 94}}, {64, 22, 316, 38}, {18, 18, 50, 50}};
    static const MessageTemplate kTwo{
        {0, 0, 330, 110}, {{90, 70, 160, 94}, {170, 70, 240, 94}}, {64, 22, 316, 38}, {18, 18, 50, 50}};
    static const MessageTemplate kThree{{0, 0, 330, 110},
                                        {{50, 70, 120, 94}, {130, 70, 200, 94}, {210, 70, 280, 94}},
                                        {64, 22, 316, 38},
                                        {18, 18, 50, 50}};
    if (buttonCount <= 1) {
        return kOne;
    }
    return buttonCount == 2 ? kTwo : kThree;
}

// Works out the extra width and height once and applies them to each item. With the one-button
// template, three lines, 40 characters and a line height of 16, the text needs 300 pixels against
// 252, so the box grows by 48 and 32. On an 800 by 600 screen the dialog is then 211, 229, 589,
// 371.
MessageGeometry SizeMessageDialog(const MessageTemplate& tmpl, int lineCount, std::size_t widest, int lineHeight,
                                  int screenWidth, int screenHeight)
{
    const int lines = std::max(lineCount, 1);
    const int cw = tmpl.line.right - tmpl.line.left;
    const double needed = 7.5 * static_cast<double>(widest);
    // The box only grows, never shrinks: 33 characters need 247.5 pixels and fit into 252, while
    // 34 need 255 and add 3.
    const int extraW = cw < needed ? static_cast<int>(std::ceil(needed)) - cw : 0;
    const int extraH = (lines - 1) * lineHeight;
    const int r = tmpl.dialog.right;
    const int b = tmpl.dialog.bottom;

    MessageGeometry g;
    g.dialog = {(screenWidth - r - extraW) / 2, (screenHeight - b - extraH) / 2, (r + extraW + screenWidth) / 2,
                (b + extraH + screenHeight) / 2};
    for (int n = 0; n < lines; ++n) {
        MessageRect line = tmpl.line;
        line.top += n * lineHeight;
        line.bottom += n * lineHeight;
        line.right += extraW;
        g.lines.push_back(line);
    }
    for (MessageRect button : tmpl.buttons) {
        // The buttons of each template are centred as a group, and half of the extra width keeps
        // them so. They move down by the full extra height to stay below the last line.
        button.left += extraW / 2;
        button.right += extraW / 2;
        button.top += extraH;
        button.bottom += extraH;
        g.buttons.push_back(button);
    }
    g.icon = tmpl.icon;
    if (!g.icon.Empty()) {
        g.icon.top += extraH / 2;
        g.icon.bottom += extraH / 2;
    }
    return g;
}

void SetMessageBoxHost(MessageBoxHost* host)
{
    g_host = host;
}

MessageBoxHost* CurrentMessageBoxHost()
{
    return g_host;
}

void SetAutomaticCalculationSwitch(bool* calcOn)
{
    g_calcOn = calcOn;
}

// Common path of the numbered boxes. The suspension is declared first and so destroyed last, which
// keeps calculation off from the text lookup until the host has returned, and restores it on every
// way out.
std::optional<int> RunNumberedMessage(std::uint16_t group, std::uint16_t index, MessageIcon icon,
                                      std::span<const std::uint16_t> captions, std::span<const MessageArg> args)
{
    const CalcSuspension suspension;
    MessageBoxRequest box;
    box.group = group;
    box.index = index;
    box.icon = icon;
    box.text = FormatMessageText(GetText(group, index), args);
    box.layout = LayoutMessageText(box.text);
    box.title = Text(resource_group::kTitles, 0);
    box.buttons = ButtonsFor(captions);
    if (g_host == nullptr) {
        return std::nullopt;
    }
    return g_host->RunMessageBox(box);
}

void ShowInformationV(int index, std::span<const MessageArg> args)
{
    (void)RunNumberedMessage(resource_group::kMessages, Index(index), MessageIcon::Information, kOk, args);
}

void ShowWarningV(int index, std::span<const MessageArg> args)
{
    (void)RunNumberedMessage(resource_group::kMessages, Index(index), MessageIcon::Exclamation, kOk, args);
}

void ShowErrorV(int index, std::span<const MessageArg> args)
{
    (void)RunNumberedMessage(resource_group::kMessages, Index(index), MessageIcon::Stop, kOk, args);
}

// With two buttons, the "No" button carries kButtonCancel, not kButtonNo. Comparing against Yes
// alone therefore maps that button, a closed box and an empty result all to kButtonNo.
int AskYesNoV(int index, std::span<const MessageArg> args)
{
    const auto pressed =
        RunNumberedMessage(resource_group::kMessages, Index(index), MessageIcon::Question, kYesNo, args);
    return pressed == kButtonYes ? kButtonYes : kButtonNo;
}

int AskYesNoCancelV(int index, std::span<const MessageArg> args)
{
    const auto pressed =
        RunNumberedMessage(resource_group::kMessages, Index(index), MessageIcon::Question, kYesNoCancel, args);
    if (pressed == kButtonYes || pressed == kButtonNo) {
        return *pressed;
    }
    return kButtonCancel;
}

int ShowEditCheckV(int index, std::span<const MessageArg> args)
{
    (void)RunNumberedMessage(resource_group::kEditChecks, Index(index), MessageIcon::Stop, kOk, args);
    return 1;
}

int ShowEditWarningV(int index, std::span<const MessageArg> args)
{
    (void)RunNumberedMessage(resource_group::kEditChecks, Index(index), MessageIcon::Exclamation, kOk, args);
    return 0;
}

// Each code serves twice, as the index of the caption and as the returned value. The count is
// limited to 1 to 3 first, so the arrays are not overrun.
int AskQuestionV(int index, int code1, int code2, int code3, MessageIcon icon, int count,
                 std::span<const MessageArg> args)
{
    const int buttons = std::clamp(count, 1, 3);
    const int codes[3] = {code1, code2, code3};
    std::uint16_t captions[3];
    for (int i = 0; i < buttons; ++i) {
        captions[i] = static_cast<std::uint16_t>(codes[i]);
    }
    const auto pressed = RunNumberedMessage(resource_group::kMessages, Index(index), icon,
                                            std::span(captions, static_cast<std::size_t>(buttons)), args);
    if (pressed == kButtonYes) {
        return code1;
    }
    if (pressed == kButtonNo && buttons == 3) {
        return code2;
    }
    // The last button's id is kButtonCancel, so its code is also the answer for a closed box or an
    // empty result. With codes 5, 6, 7 and three buttons, id 4 gives 6 and id 2 gives 7; with two
    // buttons, id 2 gives 6.
    return codes[buttons - 1];
}

void ShowFatalErrorV(int index, std::span<const MessageArg> args)
{
    (void)RunNumberedMessage(resource_group::kMessages, Index(index), MessageIcon::Stop, kOk, args);
    // The suspension has already ended at this point, so the calculation switch is back at its
    // saved value when the program is told to end.
    if (g_host != nullptr) {
        g_host->EndProgram();
    }
}

// Title and prompt are formatted separately, so each starts again at the first argument.
int PromptForTextV(std::string& text, int titleIndex, int promptIndex, int group, bool masked,
                   std::span<const MessageArg> args)
{
    PromptRequest prompt;
    prompt.group = static_cast<std::uint16_t>(group);
    prompt.titleIndex = static_cast<std::uint16_t>(titleIndex);
    prompt.promptIndex = static_cast<std::uint16_t>(promptIndex);
    // The title takes the arguments as the prompt does (a side's name).
    prompt.title = FormatMessageText(Text(prompt.group, prompt.titleIndex), args);
    prompt.prompt = FormatMessageText(GetText(prompt.group, prompt.promptIndex), args).substr(0, 255);
    prompt.masked = masked;
    if (g_host == nullptr) {
        return 0;
    }
    // The host edits a copy, so the caller's text changes only after OK, whatever the host did to
    // the field.
    std::string answer = text;
    const int result = g_host->RunPrompt(prompt, answer);
    if (result == kButtonYes) {
        text = answer.substr(0, kPromptAnswerMax);
    }
    return result;
}

void ShowPlainMessage(const std::string& text)
{
    if (g_host != nullptr) {
        g_host->ShowPlainMessage(text);
    }
}

std::string ResourceProblemText(const ResourceProblem& problem)
{
    switch (problem.kind) {
        case ResourceProblem::Kind::Missing: {
            const MessageArg path[] = {problem.path.string()};
            return FormatMessageText(kMissingFileText, path);
        }
        case ResourceProblem::Kind::Foreign:
            return kResourceHeaderText;
        case ResourceProblem::Kind::NoList: {
            const MessageArg path[] = {problem.path.string()};
            return FormatMessageText(kNoResourceListText, path);
        }
        case ResourceProblem::Kind::Empty: {
            const MessageArg path[] = {problem.path.string()};
            return FormatMessageText(kEmptyResourceFileText, path);
        }
    }
    // Reached only if the kind holds a value outside its enumerators.
    return kResourceHeaderText;
}

void ReportResourceProblem(const ResourceProblem& problem)
{
    ShowPlainMessage(ResourceProblemText(problem));
}

}  // namespace quillon
