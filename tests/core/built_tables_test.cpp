// The place and postal tables of the built resource files: a table per
// province, sorted as the lookups' bisection needs, and postal prefixes that
// lead to their place.
#include "core/settings/resource_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace quillon {
namespace {

// Loads the built place resources afresh for each test and checks their contents against what
// lookups rely on. Raw bytes go from the resource table through a decoder into entries, which are
// then compared in order or searched one by one. A failed load stops the test in its set-up.
class BuiltTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto problem = table_.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE"});
        ASSERT_FALSE(problem.has_value()) << problem->detail;
    }
    // A table that cannot be read and one that cannot be decoded both come back empty, so callers
    // check for emptiness.
    std::vector<PlaceEntry> Places(std::uint16_t province)
    {
        const auto bytes = table_.Read(resource_group::kPlaceTables, province);
        if (!bytes) {
            return {};
        }
        auto places = DecodePlaceTable(*bytes, "places");
        return places ? *places : std::vector<PlaceEntry>{};
    }
    ResourceFileTable table_;
};

// The lambda takes unsigned char because tolower is undefined for negative values, which accented
// letters would give where char is signed.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST_F(BuiltTablesTest, EveryProvinceHasASortedTable)
{
    for (std::uint16_t province = 1; province <= 12; ++province) {
        const auto places = Places(province);
        EXPECT_FALSE(places.empty()) << "province " << province;
        for (std::size_t i = 1; i < places.size(); ++i) {
            // Strictly less, so two names differing just in case fail as well.
            EXPECT_LT(Lower(places[i - 1].name), Lower(places[i].name)) << "province " << province;
        }
    }
}

TEST_F(BuiltTablesTest, PostalPrefixesLeadToTheirPlace)
{
    const auto bytes = table_.Read(resource_group::kPlaceTables, kPostalTableIndex);
    ASSERT_TRUE(bytes.has_value());
    const auto postal = DecodePostalTable(*bytes, "postal");
    ASSERT_TRUE(postal.ok()) << postal.error().Describe();
    for (std::size_t i = 1; i < postal->size(); ++i) {
        EXPECT_LT((*postal)[i - 1].prefix.chars, (*postal)[i].prefix.chars);
    }
    const auto codeOf = [&](std::uint16_t province, const std::string& name) {
        for (const PlaceEntry& p : Places(province)) {
            if (p.name == name) {
                return static_cast<int>(p.code);
            }
        }
        return -1;
    };
    // A miss gives -2 here but -1 in codeOf, so two misses cannot compare equal.
    const auto prefixCode = [&](const std::string& prefix) {
        for (const PostalEntry& e : *postal) {
            if (e.prefix.chars == prefix) {
                return static_cast<int>(e.prefix.code);
            }
        }
        return -2;
    };
    struct Case {
        std::uint16_t province;
        const char* place;
        const char* prefix;
    };
    // The accented name is split after \xE9 because the following "a" is a hex digit and would be
    // read into the escape.
    const Case cases[] = {
        {5, "Toronto", "M5H"},
        {5, "Ottawa", "K1A"},
        {6,
         "Montr\xE9"
         "al",
         "H3B"},
        {1, "Vancouver", "V6B"},
        {2, "Calgary", "T2P"},
        {10, "St. John's", "A1C"},
        {11, "Whitehorse", "Y1A"},
        {12, "Hay River", "X0E"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(codeOf(c.province, c.place), -1) << c.place;
        EXPECT_EQ(prefixCode(c.prefix), codeOf(c.province, c.place)) << c.place;
    }
}

}  // namespace
}  // namespace quillon
