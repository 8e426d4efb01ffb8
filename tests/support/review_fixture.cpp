// Helpers of the review diagnostics tests (see review_fixture.h).
#include "tests/support/review_fixture.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/model/forms_database.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <map>

namespace quillon::testing {

namespace {

// Builds returns for the review tests and fills them from short text entries. The database file is
// read once into a static buffer, and each ReviewReturn decodes those bytes into its own form
// sets. Enter parses an entry, finds the cell through ReviewReturn::cell and stores the value by
// the cell's type. A test can then take NumbersOf before and after an entry and let ChangeFrom
// tell the two lists apart.
const std::vector<std::uint8_t>& DatabaseBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(kBuiltFormsDatabase, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

}  // namespace

ReviewReturn::ReviewReturn(bool withSpouse)
{
    const auto read = ReadFormsDatabaseBytes(DatabaseBytes(), kBuiltFormsDatabase, taxpayer_, shared_);
    EXPECT_TRUE(read.ok()) << read.error().Describe();
    // The position points at members of this object, which is why a ReviewReturn cannot be copied.
    position_.taxpayerSet = &taxpayer_;
    if (withSpouse) {
        const auto again = ReadFormsDatabaseBytes(DatabaseBytes(), kBuiltFormsDatabase, spouse_, shared_);
        EXPECT_TRUE(again.ok()) << again.error().Describe();
        position_.spouseSet = &spouse_;
    }
    SetPositionTaxpayer(position_);
}

FormCell& ReviewReturn::cell(int side, std::uint16_t form, std::uint16_t n)
{
    FormCell* c = CellOf(form, n, set(side));
    if (c == nullptr) {
        ADD_FAILURE() << "the return has no cell " << form << "." << n;
        // Gives the caller a valid reference after the failure. Being static, it is shared by
        // later failed lookups and keeps what was written to it.
        static FormCell dummy;
        return dummy;
    }
    return *c;
}

void ReviewReturn::setAmount(int side, std::uint16_t form, std::uint16_t n, double value)
{
    StoreAmount(cell(side, form, n), value);
}

void ReviewReturn::override(int side, std::uint16_t form, std::uint16_t n)
{
    SetOverride(cell(side, form, n));
}

void Enter(ReviewReturn& r, std::string_view entry)
{
    int side = 0;
    if (entry.starts_with("s:")) {
        side = 1;
        entry.remove_prefix(2);
    }
    // A '#' after the first character selects a copy, as in "code#2"; at the very start, as in
    // "#12.5=3", it opens a form number instead.
    if (const std::size_t hash = entry.find('#'); hash != std::string_view::npos && hash > 0) {
        const std::uint16_t form = FindFormNumber(entry.substr(0, hash));
        ASSERT_NE(form, kNoFormNumber) << entry;
        unsigned copy = 0;
        std::from_chars(entry.data() + hash + 1, entry.data() + entry.size(), copy);
        FormSet& set = r.set(side);
        // Adds copies until the wanted number exists; a 0 from AddFormCopy ends the entry, so the
        // loop cannot go on without progress.
        while (FindFormCopy(form, static_cast<std::uint16_t>(copy), set) == nullptr)
            ASSERT_NE(AddFormCopy(form, set), 0) << entry;
        SelectFormCopy(form, static_cast<std::uint16_t>(copy), set);
        return;
    }
    const std::size_t dot = entry.find('.');
    ASSERT_NE(dot, std::string_view::npos) << entry;
    const std::string_view code = entry.substr(0, dot);
    // from_chars leaves the number alone when there are no digits, so a bare "#" keeps
    // kNoFormNumber and fails the check below.
    unsigned number = kNoFormNumber;
    if (code.starts_with('#')) std::from_chars(code.data() + 1, code.data() + code.size(), number);
    const std::uint16_t form = code.starts_with('#') ? static_cast<std::uint16_t>(number) : FindFormNumber(code);
    ASSERT_NE(form, kNoFormNumber) << entry;
    unsigned n = 0;
    // The parse stops at the first character that is not a digit: "#12.5=3" gives n = 5 and the
    // rest "=3".
    const auto [end, ec] = std::from_chars(entry.data() + dot + 1, entry.data() + entry.size(), n);
    ASSERT_EQ(ec, std::errc()) << entry;
    const std::string_view rest(end, static_cast<std::size_t>(entry.data() + entry.size() - end));
    FormCell& cell = r.cell(side, form, static_cast<std::uint16_t>(n));
    if (rest == "!") {
        SetOverride(cell);
        return;
    }
    ASSERT_TRUE(rest.starts_with("=")) << entry;
    const std::string value(rest.substr(1));
    // The cell's type decides how the value is read, not its spelling. std::stol and std::stod
    // throw when the value does not start with a number.
    switch (cell.type) {
        case CellType::kText:
            StoreText(cell, value);
            break;
        case CellType::kLong:
            StoreLong(cell, static_cast<std::int32_t>(std::stol(value)));
            break;
        default:
            StoreAmount(cell, std::stod(value));
            break;
    }
}

void EnterAll(ReviewReturn& r, const std::vector<std::string>& entries)
{
    // A failed ASSERT leaves only Enter, so the entries after a bad one are still entered.
    for (const std::string& entry : entries) Enter(r, entry);
}

std::vector<std::uint16_t> NumbersOf(ReportRoutine routine, ReviewReturn& r)
{
    return CollectReportNumbers(routine, r.position());
}

NumberChange ChangeFrom(const std::vector<std::uint16_t>& before, const std::vector<std::uint16_t>& after)
{
    const auto minus = [](const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
        // Each number in b cancels one equal number in a. With before {5, 7, 9} and after {5, 5,
        // 7}, added is {5} and removed is {9}.
        std::map<std::uint16_t, int> left;
        for (const std::uint16_t n : b) ++left[n];
        std::vector<std::uint16_t> out;
        for (const std::uint16_t n : a) {
            if (left[n] > 0)
                --left[n];
            else
                out.push_back(n);
        }
        return out;
    };
    return {minus(after, before), minus(before, after)};
}

}  // namespace quillon::testing
