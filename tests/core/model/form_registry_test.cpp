// The form registry: table shape, the three lookups with the number
// reduction, and the installation of routines by name.
#include "core/model/form_registry.h"

#include "core/document/form_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace quillon {
namespace {

TEST(FormRegistry, TableHasTheFamiliesAndCountsOfTheRegistry)
{
    const auto table = FormRegistry();
    ASSERT_EQ(table.size(), 790u);
    std::size_t withRoutine = 0;
    std::set<std::uint16_t> returnForms;
    std::size_t returnEntries = 0;
    std::size_t fiveLetters = 0;
    for (const auto& entry : table) {
        EXPECT_TRUE(entry.code.size() == 5 || entry.code.size() == 6) << entry.code;
        EXPECT_EQ(entry.code.data()[entry.code.size()], '\0') << entry.code;
        for (char c : entry.code) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << entry.code;
        withRoutine += entry.routine.empty() ? 0 : 1;
        fiveLetters += entry.code.size() == 5 ? 1 : 0;
        if (entry.number >= 1 && entry.number <= 1023) {
            ++returnEntries;
            returnForms.insert(entry.number);
        }
    }
    EXPECT_EQ(withRoutine, 429u);
    EXPECT_EQ(FormRoutineNames().size(), 207u);
    EXPECT_EQ(returnEntries, 713u);
    EXPECT_EQ(returnForms.size(), 713u);  // each return form number once
    EXPECT_EQ(*returnForms.rbegin(), 1023);
    EXPECT_EQ(fiveLetters, 4u);
    EXPECT_EQ(table.front().code, "toaadj");
    EXPECT_EQ(table.back().code, "lsttns");
}

TEST(FormRegistry, FindFormNumberIgnoresTheCaseOfLettersOnly)
{
    const struct {
        const char* code;
        std::uint16_t number;
    } cases[] = {
        {"toabua", 24},
        {"TOABUA", 24},
        {"ToAbUa", 24},
        {"torfa", 138},
        {"towtab", 364},
        {"toxnsb", 15040},
        {"lsan31", 2374},
        {"toabu", kNoFormNumber},
        {"toabuaa", kNoFormNumber},
        {"", kNoFormNumber},
        {"xyzabc", kNoFormNumber},
    };
    for (const auto& c : cases) EXPECT_EQ(FindFormNumber(c.code), c.number) << c.code;
}

TEST(FormRegistry, GetFormCodeTakesTheFirstCodeAndReducesOtherLanguagePages)
{
    const struct {
        std::uint32_t number;
        const char* code;  // null: none
    } cases[] = {
        {15040, "toxnsa"}, {15183, "topala"}, {4771, "lsana1"}, {2271, "lsana1"}, {24, "toabua"},  {500, "toabub"},
        {4000, nullptr},   {15000, nullptr},  {4001, nullptr},  {0, nullptr},     {1024, nullptr},
    };
    for (const auto& c : cases) {
        if (c.code == nullptr)
            EXPECT_TRUE(GetFormCode(c.number).empty()) << c.number;
        else
            EXPECT_EQ(GetFormCode(c.number), c.code) << c.number;
    }
}

// Every code, number and routine name of the table is found as a walk of
// the table in its order finds it: the first entry wins.
TEST(FormRegistry, LookupsAgreeWithTheTableInItsOrder)
{
    const auto table = FormRegistry();
    for (const auto& entry : table) {
        const auto byCode =
            std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.code == entry.code; });
        EXPECT_EQ(FindFormNumber(entry.code), byCode->number) << entry.code;
        std::string upper(entry.code);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
        EXPECT_EQ(FindFormNumber(upper), byCode->number) << upper;
        const auto byNumber =
            std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.number == entry.number; });
        if (entry.number <= 4000 || entry.number >= 15000) {
            EXPECT_EQ(GetFormCode(entry.number), byNumber->code) << entry.number;
        }
    }
    EXPECT_EQ(FindFormNumber(std::string_view("toabua\0zz", 9)), 24);  // stops at a NUL
    EXPECT_EQ(FindFormNumber("Form_toabua"), kNoFormNumber);
    EXPECT_EQ(GetFormCode(0xFFFFFFFFu), "");
    EXPECT_EQ(GetFormRoutine(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(InstalledFormRoutine(""), nullptr);
    EXPECT_EQ(InstalledFormRoutine("toabua"), nullptr);  // a code is not a routine name
}

std::int32_t AcceptRoutine(FormPosition&)
{
    return 0;
}

std::int32_t RefuseRoutine(FormPosition&)
{
    return 1;
}

TEST(FormRegistry, RoutinesAreInstalledByNameForEveryEntryThatNamesThem)
{
    UninstallFormRoutines();
    EXPECT_EQ(GetFormRoutine(24), nullptr);  // named but not installed
    ASSERT_TRUE(InstallFormRoutine("Form_toabua", &AcceptRoutine));
    ASSERT_TRUE(InstallFormRoutine("Form_toaefa", &RefuseRoutine));
    EXPECT_FALSE(InstallFormRoutine("Form_nosuch", &AcceptRoutine));
    EXPECT_FALSE(InstallFormRoutine("Form_toaadj", nullptr));

    for (std::uint32_t number : {24u, 500u, 501u, 502u, 503u})
        EXPECT_EQ(GetFormRoutine(number), &AcceptRoutine) << number;
    EXPECT_EQ(GetFormRoutine(9), &RefuseRoutine);
    EXPECT_EQ(GetFormRoutine(20), nullptr);    // toachk has no routine
    EXPECT_EQ(GetFormRoutine(391), nullptr);   // Form_toabuf not installed
    EXPECT_EQ(GetFormRoutine(3024), nullptr);  // no reduction for routines
    EXPECT_EQ(InstalledFormRoutine("Form_toabua"), &AcceptRoutine);
    EXPECT_EQ(InstalledFormRoutine("form_toabua"), nullptr);  // names keep their case
    EXPECT_EQ(InstalledFormRoutine("Form_toaefa"), &RefuseRoutine);

    const auto pending = UninstalledFormRoutines();
    EXPECT_EQ(pending.size(), 205u);
    EXPECT_EQ(std::count(pending.begin(), pending.end(), "Form_toabua"), 0);
    UninstallFormRoutines();
    EXPECT_EQ(UninstalledFormRoutines().size(), 207u);
}

}  // namespace
}  // namespace quillon
