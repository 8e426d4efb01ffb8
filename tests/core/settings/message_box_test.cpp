// Message boxes: formatting, line breaking, sizing, the result of every
// kind of box for every way it can end, the calculation switch, prompts.
#include "core/settings/message_box.h"

#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::ResourceFixture;
using testing::ScriptedMessageHost;

// A conversion that finds no argument, or one of the wrong kind, must still give defined output:
// the rows expect empty text for %s and 0 for %d, while a number handed to %s is written as
// digits.
TEST(FormatMessageText, TypedArguments)
{
    struct Case {
        const char* format;
        std::vector<MessageArg> args;
        const char* expected;
    };
    // The %*d row uses two arguments for one conversion: 5 is the width and 42 the value, giving
    // three blanks and 42. Conversions outside the supported set, such as %n and %p, are copied as
    // they stand and use up no value, and a lone % at the end stays.
    const Case cases[] = {
        {"File %s, year %d, version %d", {"a.95", 1994, 104}, "File a.95, year 1994, version 104"},
        {"%5.2f|%-4d|%04X|%%", {3.14159, 7, 255u}, " 3.14|7   |00FF|%"},
        {"%ld %hd %c", {123456789L, 12, 'x'}, "123456789 12 x"},
        {"%*d", {5, 42}, "   42"},
        {"missing %s and %d", {}, "missing  and 0"},
        {"kind mismatch %d %s", {"text", 9}, "kind mismatch 0 9"},
        {"no conversion %n %p at end %", {1, 2}, "no conversion %n %p at end %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMessageText(c.format, c.args), c.expected) << c.format;
    }
}

// Pins the limit from both sides: 55 characters stay on one line, 56 are broken.
TEST(LayoutMessageText, BreaksLines)
{
    const std::string text55 = "The quick brown fox jumps over the lazy dog and runs fa";  // 55
    ASSERT_EQ(text55.size(), 55u);
    EXPECT_EQ(LayoutMessageText(text55).lines.size(), 1u);

    // One more letter makes 56 characters. The break goes back to the last blank, after "runs", so
    // the first line keeps 52 characters. The blank itself ends up on neither line.
    const std::string text56 = text55 + "r";
    const auto broken = LayoutMessageText(text56);
    ASSERT_EQ(broken.lines.size(), 2u);
    EXPECT_EQ(broken.lines[0], "The quick brown fox jumps over the lazy dog and runs");
    EXPECT_EQ(broken.lines[1], "far");
    // The width is a count of characters, not pixels; SizeMessageDialog takes such a count and
    // does the scaling.
    EXPECT_EQ(broken.widest, broken.lines[0].size());

    // A newline in the text starts a new line whatever the length. The widest of the four is "two
    // lines" with 9 characters, so the maximum need not come from the first or last line.
    const auto ends = LayoutMessageText("one\ntwo lines\nthree\nfour");
    ASSERT_EQ(ends.lines.size(), 4u);
    EXPECT_EQ(ends.widest, 9u);

    // With no blank to go back to, the run is cut hard after 56 characters, and the remaining 4
    // move to the next line. No character is dropped here, unlike the blank at a normal break.
    const std::string noBlank(60, 'x');
    const auto cut = LayoutMessageText(noBlank);
    ASSERT_EQ(cut.lines.size(), 2u);
    EXPECT_EQ(cut.lines[0].size(), 56u);
    EXPECT_EQ(cut.lines[1].size(), 4u);
}

TEST(SizeMessageDialog, GrowsAndCentres)
{
    // The members are the dialog, its buttons, the first text line and the icon. The text line is
    // 280 - 60 = 220 wide, which is the width the estimated text is compared with.
    const MessageTemplate tmpl{{0, 0, 300, 100}, {{100, 60, 160, 84}}, {60, 20, 280, 36}, {16, 16, 48, 48}};
    // Four lines, 40 characters: 7.5 x 40 = 300 > 220, so E = 80; V = 3 x 16.
    const auto g = SizeMessageDialog(tmpl, 4, 40, 16, 1024, 768);
    // The grown box is 380 by 148, centred on the 1024 by 768 screen: left 322, top 310, right
    // 702, bottom 458.
    EXPECT_EQ(g.dialog,
              (MessageRect{(1024 - 300 - 80) / 2, (768 - 100 - 48) / 2, (300 + 80 + 1024) / 2, (100 + 48 + 768) / 2}));
    ASSERT_EQ(g.lines.size(), 4u);
    // The line rectangles are stacked 16 apart, so the fourth starts 3 x 16 = 48 below the first.
    // Each right edge takes the whole extra width E, here 80.
    EXPECT_EQ(g.lines[3], (MessageRect{60, 20 + 48, 280 + 80, 36 + 48}));
    // Buttons move right by half of E (40) and down by all of V (48), which keeps them centred
    // below the longer text. The icon moves down by only half of V (24) and does not move
    // sideways.
    EXPECT_EQ(g.buttons[0], (MessageRect{140, 108, 200, 132}));
    EXPECT_EQ(g.icon, (MessageRect{16, 40, 48, 72}));

    // Ten characters need 75, less than the 220 there is, and a single line adds no height. The
    // template is then a minimum: the box never shrinks to fit short text.
    const auto small = SizeMessageDialog(tmpl, 1, 10, 16, 1024, 768);
    EXPECT_EQ(small.dialog.right - small.dialog.left, 300);
    EXPECT_EQ(small.buttons[0], tmpl.buttons[0]);
}

// The message functions take neither texts nor host as arguments, so both members work through
// shared state. The host is declared last and is therefore destroyed before the texts.
class MessageBoxTest : public ::testing::Test {
protected:
    // Each row is group, index, English and French, the French in ANSI bytes. Some literals are
    // split after \xE9 because a hex escape swallows every hex digit that follows; the "c" of
    // "clarations" would otherwise become part of it.
    MessageBoxTest()
        : fixture_({{
              {900, 1, "OK", "OK"},
              {900, 2, "Cancel", "Annuler"},
              {900, 3, "Yes", "Oui"},
              {900, 4, "No", "Non"},
              {900, 23, "%s is not a client file or cannot be read.", "%s n'est pas un dossier client."},
              {900, 27, "Save changes to %s?", "Enregistrer %s ?"},
              {800, 5, "The amount is too large.", "Montant trop \xE9lev\xE9."},
              {1500, 0, "Tax returns",
               "D\xE9"
               "clarations"},
              {1100, 65, "Password", "Mot de passe"},
              {1100, 67, "Password of the %s return:",
               "Mot de passe de la d\xE9"
               "claration %s :"},
          }})
    {}
    ResourceFixture fixture_;
    ScriptedMessageHost host_;
};

TEST_F(MessageBoxTest, ShowsTheNumberedTextWithItsButtons)
{
    ShowError(23, "smith.95");
    ASSERT_EQ(host_.Boxes().size(), 1u);
    const auto& box = host_.Boxes()[0];
    EXPECT_EQ(box.group, 900);
    EXPECT_EQ(box.index, 23);
    EXPECT_EQ(box.text, "smith.95 is not a client file or cannot be read.");
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    // The lone OK button carries id 2, the same id as Cancel in the three-button box below.
    EXPECT_EQ(box.buttonIds, (std::vector<int>{2}));
    EXPECT_EQ(box.captions, (std::vector<std::string>{"OK"}));

    // The captions are looked up when the box is built, so switching the language is enough to
    // change them. The ids 1, 4 and 2 stay tied to the buttons, not to the wording.
    Resources().SetFrench(true);
    AskYesNoCancel(27, std::string("a.95"));
    EXPECT_EQ(host_.Boxes()[1].captions, (std::vector<std::string>{"Oui", "Non", "Annuler"}));
    EXPECT_EQ(host_.Boxes()[1].buttonIds, (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(host_.Boxes()[1].icon, MessageIcon::Question);
}

// Covers the step from the button id the host reports to the value the caller gets. The two
// differ: in a yes/no box id 2 means No and gives 4.
TEST_F(MessageBoxTest, ResultCodes)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below must stay without captures.
        int (*ask)();
        std::optional<int> pressed;  // nullopt: the box cannot be shown
        int expected;
    };
    const auto yesNo = [] { return AskYesNo(27, "x"); };
    const auto yesNoCancel = [] { return AskYesNoCancel(27, "x"); };
    const auto editCheck = [] { return ShowEditCheck(5); };
    const auto editWarning = [] { return ShowEditWarning(5); };
    // AskQuestion returns the text number of the pressed button's caption: with captions 3, 4 and
    // 2, pressing id 1 gives 3. Unused caption places are 0, and the number before the text
    // argument says how many buttons there are.
    const auto question3 = [] { return AskQuestion(27, 3, 4, 2, MessageIcon::Question, 3, "x"); };
    const auto question2 = [] { return AskQuestion(27, 3, 4, 0, MessageIcon::Question, 2, "x"); };
    const auto question1 = [] { return AskQuestion(27, 1, 0, 0, MessageIcon::Information, 1, "x"); };
    // A box that cannot be shown must give the cautious answer: 4 (No) for yes/no and 2 (Cancel)
    // where there is a Cancel button. The edit check still returns 1 in that case.
    const Case cases[] = {
        {"yes/no yes", yesNo, 1, 1},
        {"yes/no no", yesNo, 2, 4},
        {"yes/no not shown", yesNo, std::nullopt, 4},
        {"y/n/c yes", yesNoCancel, 1, 1},
        {"y/n/c no", yesNoCancel, 4, 4},
        {"y/n/c cancel", yesNoCancel, 2, 2},
        {"y/n/c not shown", yesNoCancel, std::nullopt, 2},
        {"edit check", editCheck, 2, 1},
        {"edit check not shown", editCheck, std::nullopt, 1},
        {"edit warning", editWarning, 2, 0},
        {"question first", question3, 1, 3},
        {"question second", question3, 4, 4},
        {"question closed", question3, 2, 2},
        {"question not shown", question3, std::nullopt, 2},
        {"two buttons second", question2, 2, 4},
        {"one button", question1, 2, 1},
    };
    for (const Case& c : cases) {
        host_.Answer(c.pressed);
        EXPECT_EQ(c.ask(), c.expected) << c.name;
    }
}

// Having no host gives the same answers as a box that cannot be shown. A prompt returns 0, which
// differs from both button results 1 and 2, and leaves the caller's string alone.
TEST_F(MessageBoxTest, WithoutAHostNothingIsShown)
{
    SetMessageBoxHost(nullptr);
    EXPECT_EQ(AskYesNo(27, "x"), 4);
    EXPECT_EQ(AskYesNoCancel(27, "x"), 2);
    std::string answer = "kept";
    EXPECT_EQ(PromptForText(answer, 65, 67, 1100, "TaxPayer"), 0);
    EXPECT_EQ(answer, "kept");
    SetMessageBoxHost(&host_);
}

TEST_F(MessageBoxTest, CalculationIsOffWhileABoxIsShown)
{
    bool calcOn = true;
    // Registers the address of a local variable. It has to be withdrawn before the function ends,
    // or a later box would write through a dangling pointer; this is done ahead of the ASSERT,
    // which may return early.
    SetAutomaticCalculationSwitch(&calcOn);
    host_.WatchCalcSwitch(&calcOn);
    ShowWarning(23, "x");
    SetAutomaticCalculationSwitch(nullptr);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    // The host records the switch at the moment of showing. Looking at calcOn afterwards could not
    // show that it was off, because it has been turned on again by then.
    EXPECT_FALSE(host_.Boxes()[0].calcOnWhileShown);
    EXPECT_TRUE(calcOn);
}

// The end of the program goes through the host, which counts the call, so the test process keeps
// running.
TEST_F(MessageBoxTest, FatalErrorEndsTheProgram)
{
    ShowFatalError(23, "x");
    EXPECT_EQ(host_.EndProgramCalls(), 1);
}

// The numbers are title text, prompt text and group. The last argument fills the %s. Result 1
// stores the answer, 2 leaves the string as it was.
TEST_F(MessageBoxTest, Prompts)
{
    std::string password = "old";
    host_.AnswerPrompt(1, "secret");
    EXPECT_EQ(PromptForPassword(password, 65, 67, 1100, "TaxPayer"), 1);
    EXPECT_EQ(password, "secret");
    ASSERT_EQ(host_.Prompts().size(), 1u);
    const auto& p = host_.Prompts()[0];
    EXPECT_TRUE(p.request.masked);
    EXPECT_EQ(p.request.title, "Password");
    EXPECT_EQ(p.request.prompt, "Password of the TaxPayer return:");
    // The string passed in is also the starting content of the input field, so its old value
    // reaches the host.
    EXPECT_EQ(p.initial, "old");

    host_.AnswerPrompt(2, "ignored");
    EXPECT_EQ(PromptForText(password, 65, 67, 1100, "Spouse"), 2);
    EXPECT_EQ(password, "secret");
    EXPECT_FALSE(host_.Prompts()[1].request.masked);

    // An answer longer than the limit is accepted and cut to kPromptAnswerMax, not refused.
    host_.AnswerPrompt(1, std::string(2000, 'a'));
    EXPECT_EQ(PromptForText(password, 65, 67, 1100, "Spouse"), 1);
    EXPECT_EQ(password.size(), kPromptAnswerMax);

    // A title text with an argument is formatted like the prompt.
    EXPECT_EQ(PromptForPassword(password, 67, 67, 1100, "TaxPayer"), 2);
    // Text 67 serves as title and prompt at once here. The call returns 2 because no new answer
    // was scripted: the earlier one counted for a single prompt.
    EXPECT_EQ(host_.Prompts().back().request.title, "Password of the TaxPayer return:");
}

// No texts are loaded here, so these messages must not depend on the resource files whose failure
// they report. Creating the host is enough to put it in place.
TEST(ResourceProblemText, StartUpMessages)
{
    ScriptedMessageHost host;
    ReportResourceProblem({ResourceProblem::Kind::Missing, "/opt/run/res/K5RMSGF", "missing"});
    ReportResourceProblem({ResourceProblem::Kind::Foreign, "/opt/run/res/K5RMSGE", "magic"});
    ReportResourceProblem({ResourceProblem::Kind::NoList, "/opt/run/K5R_SYS.ini", "no list"});
    ReportResourceProblem({ResourceProblem::Kind::Empty, "/opt/run/res/K5RMSGE", "no entries"});
    ASSERT_EQ(host.PlainMessages().size(), 4u);
    EXPECT_EQ(
        host.PlainMessages()[2],
        "The settings file /opt/run/K5R_SYS.ini names no resource files ([Resources]).\nThe program cannot start.");
    EXPECT_EQ(host.PlainMessages()[3],
              "The resource file /opt/run/res/K5RMSGE holds no texts.\nThe program cannot start.");
    EXPECT_EQ(host.PlainMessages()[0],
              "You are missing the file /opt/run/res/K5RMSGF which\nis ESSENTIAL to this program");
    // Unlike the other three, the message for a foreign file names no path.
    EXPECT_EQ(host.PlainMessages()[1], "Error reading resource header");
}

}  // namespace
}  // namespace quillon
