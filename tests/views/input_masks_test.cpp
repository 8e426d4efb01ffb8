// Input masks: what typing into a masked field shows, in English and in
// French, with the characters each code accepts, converts or refuses.
#include "views/input_masks.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(InputMasks, TypingThroughAMaskShowsWhatTheFieldHolds)
{
    struct Case {
        const char* what;
        const char* mask;
        bool french;
        const char* typed;
        const char* shown;  // null: the key is refused
    };
    const Case cases[] = {
        {"telephone digits; the mask puts in its literals", "(999)999-9999", false, "6135551234", "(613)555-1234"},
        {"telephone with its literals typed", "(999)999-9999", false, "(613)555-1234", "(613)555-1234"},
        {"English date template", "dd-mm-yyyy", false, "", "dd-mm-yyyy"},
        {"French date template", "dd-mm-yyyy", true, "", "jj-mm-aaaa"},
        {"English date", "dd-mm-yyyy", false, "01031965", "01-03-1965"},
        {"French date", "dd-mm-yyyy", true, "15-06-1929", "15-06-1929"},
        {"a letter at X is stored as X", "X", false, "a", "X"},
        {"a digit at X is refused", "X", false, "5", nullptr},
        {"o at Y becomes O", "Y", false, "o", "O"},
        {"another letter at Y is refused", "Y", false, "q", nullptr},
        {"amount digits right-aligned against the point", "888888888$00", false, "123.", "      123.00"},
        {"amount with cents", "888888888$00", false, "1234.56", "     1234.56"},
        {"a comma moves the digits left", "888888888$00", false, "1,234.5", "     1234.50"},
        {"past the end is dropped", "99", false, "1234", "12"},
        {"postal code letters made capitals", "U9U 9U9", false, "k1a0b1", "K1A 0B1"},
        {"a letter at 9 is refused", "999", false, "1a", nullptr},
        {"quoted mask letter is a literal", "/99", false, "5", "95"},
    };
    for (const Case& c : cases) {
        InputMask mask;
        mask.Compile(c.mask);
        mask.SetFrench(c.french);
        mask.Reset();
        const std::string before = mask.Display();
        int start = 0, end = static_cast<int>(mask.Length()), caret = 0;
        const int applied = mask.Apply(c.typed, start, end, caret);
        if (!c.shown) {
            EXPECT_EQ(applied, 0) << c.what;
            EXPECT_EQ(mask.Display(), before) << c.what;
        } else {
            EXPECT_EQ(applied, 1) << c.what;
            EXPECT_EQ(mask.Display(), c.shown) << c.what;
        }
    }
}

// Keys typed one by one, as the editor passes them: the first replaces the
// whole selected text, each further one the place at the caret. An amount
// field narrower than the full amount mask (11 or 12 places) keeps the
// mask's tail, the whole dollars right-aligned against the point, then two
// cents: keys go on the dollars until a point is typed, as on a
// calculator ("25" is 25.00, never 2.50); a full run of dollars takes no
// further digit rather than putting it in the cents.
TEST(InputMasks, KeysOneByOneTakeThePlaceAtTheCaret)
{
    struct Case {
        const char* mask;
        const char* keys;
        const char* shown;  // null: the last key is refused, the rest shown as before it
        int caret;
    };
    const Case cases[] = {
        {"(999)999-9999", "6135551234", "(613)555-1234", 13},
        {"999-999-999", "046454286", "046-454-286", 11},
        {"dd-mm-yyyy", "01031965", "01-03-1965", 10},
        {"88888888$00", "25", "      25.00", 8},
        {"88888888$00", "125000", "  125000.00", 8},
        {"88888888$00", "12345678", "12345678.00", 8},
        {"88888888$00", "123456789", nullptr, 8},
        {"88888888$00", "25.5", "      25.50", 10},
        {"88888888$00", "7.05", "       7.05", 11},
        {"88888888$00", "-40", "     -40.00", 8},
        {"888888888$00", "31250", "    31250.00", 9},
    };
    for (const Case& c : cases) {
        InputMask mask;
        mask.Compile(c.mask);
        mask.SetFrench(false);
        mask.Reset();
        int caret = 0;
        bool first = true;
        std::string before;
        int applied = 1;
        for (const char key : std::string(c.keys)) {
            ASSERT_EQ(applied, 1) << c.keys << ": a key before the last was refused";
            before = mask.Display();
            int start = first ? 0 : caret;
            int end = first ? static_cast<int>(mask.Length()) : caret + 1;
            first = false;
            int after = caret;
            applied = mask.Apply(std::string(1, key), start, end, after);
            if (applied) caret = after;
        }
        EXPECT_EQ(applied, c.shown ? 1 : 0) << c.keys;
        EXPECT_EQ(mask.Display(), c.shown ? c.shown : before) << c.keys;
        EXPECT_EQ(caret, c.caret) << c.keys;
    }
}

TEST(InputMasks, EachCodeAcceptsItsCharacters)
{
    struct Case {
        char code;
        char typed;
        char stored;  // 0: refused
    };
    const Case cases[] = {{'y', '7', '7'}, {'y', 'x', 0},   {'d', 'j', 'j'}, {'Z', '~', '~'}, {'Z', '\t', 0},
                          {'U', 'q', 'Q'}, {'L', 'Q', 'q'}, {'N', '5', '5'}, {'N', '-', 0},   {'A', '5', 0},
                          {'8', '-', '-'}, {'9', '-', 0},   {'0', ' ', 0},   {'$', '.', '.'}, {'$', '5', 0}};
    for (const Case& c : cases) {
        char ch = c.typed;
        const int accepted = ValidateMaskChar(ch, -static_cast<int>(c.code));
        EXPECT_EQ(accepted, c.stored ? 1 : 0) << c.code << " " << c.typed;
        if (c.stored) {
            EXPECT_EQ(ch, c.stored) << c.code;
        }
    }
}

}  // namespace
}  // namespace quillon
