// Text objects: the read-only rule, ownership of the shared empty text,
// slices and comparisons.
#include "core/text/string_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillon {
namespace {

struct GuardedCase {
    const char* name;
    std::function<void(StringObject&)> change;
};

// Every operation marked as guarded leaves a read-only text as it was; the
// same operation changes a writable one.
TEST(StringObject, ReadOnlyTextsRefuseEveryGuardedChange)
{
    const StringObject source("new");
    const std::vector<GuardedCase> cases = {
        {"CopyText", [&](StringObject& s) { CopyText(source, s); }},
        {"StoreLongAsText", [](StringObject& s) { StoreLongAsText(s, 42); }},
        {"StoreAmountAsText", [](StringObject& s) { StoreAmountAsText(s, 1.5); }},
        {"StringPrintf", [](StringObject& s) { StringPrintf(s, "%d", 7); }},
        {"AppendText", [](StringObject& s) { AppendText(s, "x"); }},
        {"StringSetPrefix", [](StringObject& s) { StringSetPrefix(s, "abc", 2); }},
        {"StringTrimLeft", [](StringObject& s) { StringTrimLeft(s); }},
        {"StringTrimRight", [](StringObject& s) { StringTrimRight(s); }},
        {"StringFree", [](StringObject& s) { StringFree(s); }},
    };
    for (const auto& c : cases) {
        StringObject locked(" old ");
        locked.SetReadOnly(true);
        c.change(locked);
        EXPECT_EQ(locked.view(), " old ") << c.name;
        EXPECT_TRUE(locked.IsReadOnly()) << c.name;

        StringObject open(" old ");
        c.change(open);
        EXPECT_NE(open.view(), " old ") << c.name;
    }
}

TEST(StringObject, UnguardedOperationsChangeReadOnlyTexts)
{
    StringObject s("abc");
    s.SetReadOnly(true);
    StringSetText(s, "Set");
    EXPECT_EQ(s.view(), "Set");
    StringToUpper(s);
    EXPECT_EQ(s.view(), "SET");
    StringToLower(s);
    EXPECT_EQ(s.view(), "set");
    StringPadRight(s, 5, '.');
    EXPECT_EQ(s.view(), "set..");
    StringClear(s);
    EXPECT_TRUE(s.UsesSharedEmpty());
    EXPECT_TRUE(s.IsReadOnly());
}

TEST(StringObject, EmptyTextsUseTheSharedEmptyText)
{
    StringObject blanks("   ");
    StringTrimRight(blanks);
    EXPECT_EQ(blanks.length(), 0u);
    EXPECT_TRUE(blanks.UsesSharedEmpty());

    StringObject leading("   ");
    StringTrimLeft(leading);
    EXPECT_TRUE(leading.UsesSharedEmpty());

    EXPECT_TRUE(StringObject().UsesSharedEmpty());
    EXPECT_TRUE(StringObject("").UsesSharedEmpty());
    EXPECT_TRUE(StringMid(StringObject("abc"), 3, 1).UsesSharedEmpty());

    // Two equal texts never share a block.
    const StringObject a("same");
    const StringObject b(a);
    EXPECT_NE(a.c_str(), b.c_str());
}

TEST(StringObject, SharedAnswerTexts)
{
    EXPECT_EQ(TextN().view(), "N");
    EXPECT_EQ(TextX().view(), "X");
    EXPECT_EQ(TextY().view(), "Y");
    StringObject cell;
    CopyText(TextX(), cell);
    EXPECT_EQ(cell.view(), "X");
    EXPECT_NE(cell.c_str(), TextX().c_str());
}

struct SliceCase {
    const char* text;
    const char* op;
    std::size_t a;
    std::size_t b;
    const char* expected;
};

TEST(StringObject, MidLeftAndRightClipToTheText)
{
    const SliceCase cases[] = {
        {"abcdef", "mid", 4, 5, "ef"},  // count runs past the end
        {"abc", "mid", 3, 1, ""},       // start at the end
        {"abc", "mid", 9, 1, ""},       // start beyond the end
        {"abcdef", "mid", 1, 2, "bc"},   {"abcdef", "left", 2, 0, "ab"},
        {"abc", "left", 9, 0, "abc"},    {"abcdef", "right", 0, 0, "abcdef"},  // n 0: the whole text
        {"abcdef", "right", 2, 0, "ef"}, {"abc", "right", 3, 0, "abc"},
        {"abc", "right", 7, 0, "abc"},   {"", "right", 2, 0, ""},
    };
    for (const auto& c : cases) {
        const StringObject s(c.text);
        const std::string op = c.op;
        const StringObject r = op == "mid"    ? StringMid(s, c.a, c.b)
                               : op == "left" ? StringLeft(s, c.a)
                                              : StringRight(s, c.a);
        EXPECT_EQ(r.view(), c.expected) << c.op << "(" << c.text << ", " << c.a << ", " << c.b << ")";
    }
}

TEST(StringObject, AssignmentsAndFormats)
{
    StringObject s;
    StoreLongAsText(s, -12);
    EXPECT_EQ(s.view(), "-12");
    // Binary halves round away from zero; a tiny negative is not "-0.00".
    const struct {
        double amount;
        const char* text;
    } amounts[] = {{0.125, "0.13"}, {2.675, "2.68"}, {-0.125, "-0.13"}, {-0.001, "0.00"}, {1234.5, "1234.50"}};
    for (const auto& a : amounts) {
        StoreAmountAsText(s, a.amount);
        EXPECT_EQ(s.view(), a.text) << a.amount;
    }
    StringSetPrefix(s, "abc", 10);  // longer than the text: the whole text
    EXPECT_EQ(s.view(), "abc");
    AppendText(s, "de");
    EXPECT_EQ(s.view(), "abcde");
    const std::string longText(500, 'z');
    EXPECT_EQ(StringPrintf(s, "%s", longText.c_str()), 500);
    EXPECT_EQ(s.length(), 500u);
    StringObject padded("ab");
    StringPadLeft(padded, 4, '0');
    EXPECT_EQ(padded.view(), "00ab");
    StringPadLeft(padded, 3, '0');
    EXPECT_EQ(padded.view(), "0ab");
    EXPECT_EQ(StringFill(3, '*').view(), "***");
    EXPECT_EQ(StringConcat(StringObject("ab"), StringObject("cd")).view(), "abcd");
    StringFormatAmount(s, 3.5, 0x108);  // width: the low byte
    EXPECT_EQ(s.view(), "    3.50");
    StringFormatLong(s, 42, 5);
    EXPECT_EQ(s.view(), "   42");
    StringSetPrefixOfCell(s, StringObject("abcdef"), 3);
    EXPECT_EQ(s.view(), "abc");
    // Assigning a part of the object's own text.
    StringObject self("hello");
    self.Assign(self.view().substr(1));
    EXPECT_EQ(self.view(), "ello");
}

// A text of the length the object holds takes the place of the old one in
// its own block: the whole text is replaced, the end mark stays, a copy made
// before keeps its own text, and the object's own text assigned to itself
// stays as it is.
TEST(StringObject, ATextOfTheSameLengthReplacesTheOldOneWhole)
{
    StringObject text("ello");
    text.Assign(text.view());
    EXPECT_EQ(text.view(), "ello");
    const StringObject before = text;
    text.Assign("Yes!");
    EXPECT_EQ(text.view(), "Yes!");
    EXPECT_EQ(std::string_view(text.c_str()), "Yes!");
    EXPECT_EQ(before.view(), "ello");
}

TEST(StringObject, ComparisonsUseUnsignedBytes)
{
    EXPECT_EQ(TextCompare("abc", StringObject("abd")), 1);
    EXPECT_EQ(TextCompare("abd", StringObject("abc")), -1);
    EXPECT_EQ(TextCompare("ab", StringObject("abc")), 1);
    EXPECT_TRUE(TextEquals("", StringObject()));
    EXPECT_TRUE(TextGreater("a", StringObject("\xE9")));  // 0xE9 sorts after 'a'
    EXPECT_TRUE(TextLess("\xE9", StringObject("a")));
    EXPECT_TRUE(TextGreaterOrEqual("a", StringObject("a")));
    EXPECT_TRUE(TextLessOrEqual("b", StringObject("a")));
    const StringObject s("ab");
    EXPECT_EQ(StringCharAt(s, 1), s.c_str() + 1);
    EXPECT_EQ(StringCharAt(s, 2), nullptr);
}

TEST(StringObject, ComparisonsIgnoringTheCaseOfLetters)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    for (const Case c : {Case{"SMITH.95", "smith.95", 0}, Case{"[Setup]", "[SETUP]", 0}, Case{"a", "B", -1},
                         Case{"ab", "A", 1}, Case{"", "", 0}, Case{"\xC9", "\xE9", -1}}) {
        EXPECT_EQ(CompareIgnoringCase(c.a, c.b), c.order) << c.a << " " << c.b;
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.order == 0) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace quillon
