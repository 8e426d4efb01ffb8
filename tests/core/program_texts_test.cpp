// Every numbered text the program's code asks for exists in the built
// resource files, in English and in French. The references are found in the
// sources: calls with constant numbers (GetText, Text, UiText, the message
// boxes and the document host's ShowMessage and AskQuestion, prompts) and "texts: G/A-B" comments beside computed ones.
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cctype>
#include <optional>
#include <string_view>
#include <set>
#include <tuple>

namespace quillon {
namespace {

// Sources are scanned as plain text, without parsing C++, and the text numbers found are gathered
// in one ordered set. ScanFile looks for call names and "texts:" declarations, and ScanCall reads
// one call's numbers; both move a cursor forward through Number and Expect. ProgramTextReferences
// runs the scan over the source folders, and BuiltResourceNames tells which resource files a
// ResourceFileTable has to load. The tests look texts up only after that load, and SetFrench picks
// the language for the look-ups that follow it.
struct TextRef {
    int group = 0;
    int index = 0;
    std::string where;
    // The order leaves `where` out, which makes two files asking for the same text one element of
    // the set. An insert never replaces an element, and a failure therefore names the file that
    // was scanned first.
    bool operator<(const TextRef& o) const { return std::tie(group, index) < std::tie(o.group, o.index); }
};

// The calls that name texts, and where their numbers stand.
enum class RefKind {
    GroupAndIndex,  // (group, index, ...)
    Message,        // (index, ...) of group 900
    EditCheck,      // (index, ...) of group 800
    Prompt,         // (text, title, prompt, group, ...)
};

struct RefCall {
    std::string_view name;
    RefKind kind;
};

// Names are matched whole, which is why "ShowErrorV" has an entry beside "ShowError". Calls to a
// function that is not listed here go unchecked unless a "texts:" comment declares their numbers.
constexpr RefCall kCalls[] = {
    {"GetText", RefKind::GroupAndIndex},      {"Text", RefKind::GroupAndIndex},
    {"UiText", RefKind::GroupAndIndex},       {"TextIn", RefKind::GroupAndIndex},
    {"ShowInformation", RefKind::Message},    {"ShowWarning", RefKind::Message},
    {"ShowError", RefKind::Message},          {"AskYesNo", RefKind::Message},
    {"AskYesNoCancel", RefKind::Message},     {"ShowFatalError", RefKind::Message},
    {"AskQuestion", RefKind::Message},        {"ShowMessage", RefKind::Message},
    {"ShowInformationV", RefKind::Message},   {"ShowWarningV", RefKind::Message},
    {"ShowErrorV", RefKind::Message},         {"AskYesNoV", RefKind::Message},
    {"AskYesNoCancelV", RefKind::Message},    {"ShowFatalErrorV", RefKind::Message},
    {"AskQuestionV", RefKind::Message},       {"ShowEditCheck", RefKind::EditCheck},
    {"ShowEditWarning", RefKind::EditCheck},  {"ShowEditCheckV", RefKind::EditCheck},
    {"ShowEditWarningV", RefKind::EditCheck}, {"PromptForText", RefKind::Prompt},
    {"PromptForPassword", RefKind::Prompt},   {"PromptForTextV", RefKind::Prompt},
};

bool IsIdentifierChar(char c)
{
    // The cast is needed because std::isalnum is undefined for negative values, which bytes above
    // 0x7F are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

void SkipBlanks(std::string_view text, std::size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
}

// A decimal number at `at` (after blanks), followed by blanks; nothing
// when there is none.
std::optional<int> Number(std::string_view text, std::size_t& at)
{
    SkipBlanks(text, at);
    const std::size_t start = at;
    // Six digits at most keep std::stoi below within the range of int. Of "1234567" the value is
    // 123456 and the cursor stays on the 7, where a caller that expects a separator gives up.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && at - start < 6) {
        ++at;
    }
    // The blanks stay skipped even when no number follows. A variable name or a minus sign ends up
    // here.
    if (at == start) {
        return std::nullopt;
    }
    const int value = std::stoi(std::string(text.substr(start, at - start)));
    SkipBlanks(text, at);
    return value;
}

bool Expect(std::string_view text, std::size_t& at, std::string_view chars)
{
    // `chars` is a set of which one character is taken, not a sequence: ",)" accepts a comma or a
    // closing bracket. On a mismatch, or at the end of the text, the cursor does not move.
    if (at < text.size() && chars.find(text[at]) != std::string_view::npos) {
        ++at;
        return true;
    }
    return false;
}

// The references of one call whose argument list starts at `at`.
void ScanCall(std::string_view text, std::size_t at, RefKind kind, const std::string& where, std::set<TextRef>& refs)
{
    switch (kind) {
        case RefKind::GroupAndIndex: {
            const auto group = Number(text, at);
            // A group that is not a plain number gives no reference. Such calls rely on a "texts:"
            // comment.
            if (!group || !Expect(text, at, ",")) {
                return;
            }
            const auto index = Number(text, at);
            // The character after the index must end the argument. In "GetText(1500, 0 + i)" the
            // number 0 is followed by "+", and without this check 1500/0 would be recorded for a
            // computed index.
            if (index && Expect(text, at, ",)")) {
                refs.insert({*group, *index, where});
            }
            return;
        }
        case RefKind::Message:
        case RefKind::EditCheck: {
            const auto index = Number(text, at);
            if (index && Expect(text, at, ",)")) {
                refs.insert({kind == RefKind::Message ? 900 : 800, *index, where});
            }
            return;
        }
        case RefKind::Prompt: {
            // The first argument is skipped up to its comma. A bracket on the way ends the
            // attempt, since the commas of a nested call would be taken for this call's own.
            while (at < text.size() && text[at] != ',' && text[at] != '(' && text[at] != ')') {
                ++at;
            }
            if (!Expect(text, at, ",")) {
                return;
            }
            const auto title = Number(text, at);
            if (!title || !Expect(text, at, ",")) {
                return;
            }
            const auto prompt = Number(text, at);
            if (!prompt || !Expect(text, at, ",")) {
                return;
            }
            // The group comes after both indexes, hence nothing is stored until it has been read.
            // "(s, 65, 67, 900, side)" gives 900/65 and 900/67.
            if (const auto group = Number(text, at)) {
                refs.insert({*group, *title, where});
                refs.insert({*group, *prompt, where});
            }
            return;
        }
    }
}

void ScanFile(const std::filesystem::path& file, std::set<TextRef>& refs)
{
    std::ifstream in(file);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The view points into `content`, which has to stay alive and unchanged for the whole scan.
    const std::string_view text = content;
    const std::string where = file.filename().string();
    for (const RefCall& call : kCalls) {
        for (std::size_t at = text.find(call.name); at != std::string_view::npos; at = text.find(call.name, at + 1)) {
            const std::size_t end = at + call.name.size();
            // "Text" is also found inside "GetText(", where the "t" before it rejects the match,
            // and inside "TextIn(", where the "I" after it does. The size is tested before
            // text[end] is read. A declaration such as "GetText(int group" passes here but yields
            // nothing, as ScanCall finds no digit.
            if ((at > 0 && IsIdentifierChar(text[at - 1])) || end >= text.size() || text[end] != '(') {
                continue;
            }
            ScanCall(text, end + 1, call.kind, where, refs);
        }
    }
    // Declared texts: "texts: 1400/0-12, 900/1-4".
    for (std::size_t at = text.find("texts:"); at != std::string_view::npos; at = text.find("texts:", at + 1)) {
        // 6 is the length of "texts:".
        std::size_t p = at + 6;
        // Each turn reads one item, "group/index" or "group/first-last". The first item that does
        // not fit ends the list, and the items before it stay recorded.
        while (true) {
            const auto group = Number(text, p);
            if (!group || !Expect(text, p, "/")) {
                break;
            }
            const auto first = Number(text, p);
            if (!first) {
                break;
            }
            int last = *first;
            if (Expect(text, p, "-")) {
                // A dash without a number after it counts as the single index. A range whose end
                // is below its start adds nothing.
                last = Number(text, p).value_or(*first);
            }
            for (int i = *first; i <= last; ++i) {
                refs.insert({*group, i, where});
            }
            // After a comma the group has to be written again: in "900/1, 3" the 3 has no "/"
            // behind it and is not recorded.
            if (!Expect(text, p, ",")) {
                break;
            }
        }
    }
}

std::set<TextRef> ProgramTextReferences()
{
    std::set<TextRef> refs;
    const std::filesystem::path root = QUILLON_SOURCE_DIR;
    for (const char* folder : {"core", "engine", "formroutines", "calc", "statements", "diagnostics", "printing",
                               "platform", "views", "app"}) {
        const std::filesystem::path dir = root / folder;
        // recursive_directory_iterator throws for a folder that does not exist, hence the test
        // before it.
        if (!std::filesystem::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                ScanFile(entry.path(), refs);
            }
        }
    }
    return refs;
}

std::vector<std::string> BuiltResourceNames()
{
    const std::filesystem::path ini = std::filesystem::path(QUILLON_RUNTIME_DIR) / kSystemIniName;
    std::vector<std::string> names;
    // The keys count up from 0 and the first missing one ends the list: with 0, 1 and 3 present,
    // two names come back.
    for (int i = 0;; ++i) {
        auto name = IniReadKey(ini, "Resources", std::to_string(i));
        if (!name) {
            break;
        }
        names.push_back(*name);
    }
    return names;
}

TEST(ProgramTexts, TheScanFindsTheKindsOfReference)
{
    std::set<TextRef> refs;
    const std::string sample =
        "ShowError(23, name); AskYesNoCancel(27); ShowEditCheck(1, 10);"
        " GetText(1500, 0); AskQuestion(61, {a}); PromptForPassword(s, 65, 67, 900, side);"
        " // texts: 1400/1-3, 102/5";
    const auto file = std::filesystem::temp_directory_path() / "program_texts_sample.cpp";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ScanFile opens it.
    std::ofstream(file) << sample;
    ScanFile(file, refs);
    std::filesystem::remove(file);
    std::set<std::pair<int, int>> found;
    for (const TextRef& r : refs) {
        // Only the numbers are compared, because `where` holds the name of the sample file.
        found.insert({r.group, r.index});
    }
    // ShowEditCheck(1, 10) gives only 800/1: its 10 is an argument of the message, not an index.
    const std::set<std::pair<int, int>> expected = {{900, 23}, {900, 27}, {800, 1},  {1500, 0}, {900, 61}, {900, 65},
                                                    {900, 67}, {1400, 1}, {1400, 2}, {1400, 3}, {102, 5}};
    EXPECT_EQ(found, expected);
}

TEST(ProgramTexts, EveryReferencedTextExistsInBothLanguages)
{
    const auto names = BuiltResourceNames();
    ASSERT_FALSE(names.empty()) << "no [Resources] in the built system settings";
    ResourceFileTable table;
    const auto problem = table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", names);
    // Load returns a problem when it fails, which makes an empty result the success.
    ASSERT_FALSE(problem.has_value()) << problem->path << ": " << problem->detail;
    const auto refs = ProgramTextReferences();
    // With an empty set the loops below would pass without checking anything.
    ASSERT_FALSE(refs.empty());
    for (const bool french : {false, true}) {
        table.SetFrench(french);
        for (const TextRef& r : refs) {
            // EXPECT lets the loop go on after a failure, and one run lists the missing texts of
            // both languages.
            EXPECT_TRUE(table.Locate(static_cast<std::uint16_t>(r.group), static_cast<std::uint16_t>(r.index)))
                << "text " << r.group << "/" << r.index << " (asked for in " << r.where << ") is missing in "
                << (french ? "French" : "English");
        }
    }
}

TEST(ProgramTexts, DocumentMessagesShowTheirNumbersInBothLanguages)
{
    // Documents pass their arguments as texts; numbers among them are
    // formatted as the numbers they are.
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", BuiltResourceNames()).has_value());
    const std::vector<MessageArg> args = {MessageArg("OLD.95"), MessageArg("1994"), MessageArg("106"),
                                          MessageArg("1995"), MessageArg("105")};
    // The French literals are split after \xe9 because a hex escape swallows the hex digits that
    // follow it: in "\xe9claration" the "c" would become part of the escape.
    const struct {
        bool french;
        const char* text;
    } cases[] = {
        {false,
         "OLD.95 is a return of tax year 1994 (version 106).\nThis program opens returns of 1995 up to "
         "version 105."},
        {true,
         "OLD.95 est une d\xe9"
         "claration de l'ann\xe9"
         "e 1994 (version 106).\nCe programme ouvre les "
         "d\xe9"
         "clarations de 1995 jusqu'\xe0 la version 105."},
    };
    for (const auto& c : cases) {
        table.SetFrench(c.french);
        EXPECT_EQ(FormatMessageText(table.GetText(900, 28), args), c.text);
    }
}

// The status bar's message pane keeps 80 characters of a text: the hints
// of the views and the forms manager (group 1000) fit whole in both
// languages.
TEST(ProgramTexts, StatusBarHintsFitTheMessagePane)
{
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", BuiltResourceNames()).has_value());
    // Counts the hints that were really measured, as the loop passes over indexes without a text
    // and would otherwise succeed on an empty group.
    int found = 0;
    for (const bool french : {false, true}) {
        table.SetFrench(french);
        for (std::uint16_t index = 0; index < 64; ++index) {
            if (!table.Locate(1000, index)) continue;
            ++found;
            const std::string hint = table.GetText(1000, index);
            // The texts hold one byte for each character, accented ones included, and size() is
            // therefore the length in characters.
            EXPECT_LE(hint.size(), 80u) << "1000/" << index << (french ? " fr: " : " en: ") << hint;
        }
    }
    EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace quillon
