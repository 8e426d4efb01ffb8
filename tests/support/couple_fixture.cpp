// The couple fixture over the built forms database and resource files.
// No Qt.
#include "tests/support/built_data.h"
#include "tests/support/couple_fixture.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/forms_database.h"
#include "core/settings/resource_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quillon::testing {

namespace {

// The forms the transfer, fee and toaexp tests touch; the fixture's sets hold
// only these, with their shapes from the built database, so that each test
// builds its couple in a moment.
constexpr std::uint16_t kCoupleForms[] = {
    2,   23,  24,  25,  26,  28,  29,  38,  40,  41,  44,  49,  80,  92,  109, 110, 114, 115, 124,
    134, 188, 192, 193, 197, 199, 200, 206, 216, 217, 219, 221, 231, 234, 237, 249, 250, 256, 268,
    305, 308, 311, 348, 357, 375, 391, 393, 395, 396, 397, 398, 399, 400, 401, 405, 406, 409, 410,
};

// A file removed when the test program ends.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile()
    {
        // The error_code overload keeps a failed removal from throwing, since an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The subset of the built database, encoded once.
const std::string& CoupleDatabasePath()
{
    // The static local runs the lambda once, on the first call, so later fixtures reuse the same
    // file. The object is built in place from the returned path; a temporary copy of it would
    // delete the file as it died.
    static const TemporaryFile file{[] {
        const std::string built = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
        const std::vector<std::uint8_t> bytes = ReadBuiltDataFile(built, "forms_db");
        auto decoded = DecodeFormsDatabase(bytes, built);
        if (!decoded.ok()) {
            ADD_FAILURE() << decoded.error().Describe();
            return built;
        }
        FormsDatabase subset;
        // Taken from the whole database, not from the records kept, so the subset states the same
        // highest form number as the full file even where its own last form is lower.
        subset.highestForm = decoded->highestForm;
        // The loop runs over the database's records, so the subset keeps their order, and a listed
        // number with no record is simply left out.
        for (const FormsDbRecord& record : decoded->records)
            if (std::find(std::begin(kCoupleForms), std::end(kCoupleForms), record.form) != std::end(kCoupleForms))
                subset.records.push_back(record);
        // The process id in the name keeps test programs that run at the same time from writing
        // over each other's subset.
        const std::string path =
            (std::filesystem::temp_directory_path() / ("quillon-couple-" + std::to_string(::getpid()) + ".db"))
                .string();
        // Binary mode stops any newline translation of the encoded bytes. The stream is a local,
        // so it is flushed and closed as the lambda returns, before a reader gets the path.
        std::ofstream out(path, std::ios::binary);
        const std::vector<std::uint8_t> encoded = EncodeFormsDatabase(subset);
        out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
        return path;
    }()};
    return file.path;
}

}  // namespace

// The second argument asks for a spouse set as well, so side 1 is filled from the same file and
// can be used in every test of a couple.
CoupleReturns::CoupleReturns() : fixture_(std::make_unique<ReturnFixture>(CoupleDatabasePath(), true))
{
    SetPositionTaxpayer(position());
}

FormCell& CoupleReturns::cell(int side, std::uint16_t form, std::uint16_t n, std::uint16_t copy)
{
    // CellAt answers null for a cell it cannot find. ADD_FAILURE marks the test failed but does
    // not stop it, so the caller still needs a cell to refer to: it gets one static spare. All
    // missing cells share that spare, so values written to it stay there for later lookups.
    FormCell* c = CellAt(form, n, copy, set(side));
    if (c == nullptr) {
        ADD_FAILURE() << "no cell " << form << "." << n << " copy " << copy << " on side " << side;
        static FormCell none;
        return none;
    }
    return *c;
}

void CoupleReturns::setText(int side, std::uint16_t form, std::uint16_t n, std::string_view text, std::uint16_t copy)
{
    FormCell& c = cell(side, form, n, copy);
    // The type check is an EXPECT, so on a mismatch the test fails but the text is still stored.
    // The same holds for the long and amount setters.
    EXPECT_EQ(c.type, CellType::kText) << form << "." << n;
    StoreText(c, text);
}

void CoupleReturns::setLong(int side, std::uint16_t form, std::uint16_t n, std::int32_t value, std::uint16_t copy)
{
    FormCell& c = cell(side, form, n, copy);
    EXPECT_EQ(c.type, CellType::kLong) << form << "." << n;
    StoreLong(c, value);
}

void CoupleReturns::setAmount(int side, std::uint16_t form, std::uint16_t n, double value, std::uint16_t copy)
{
    FormCell& c = cell(side, form, n, copy);
    EXPECT_EQ(c.type, CellType::kAmount) << form << "." << n;
    StoreAmount(c, value);
}

void CoupleReturns::override(int side, std::uint16_t form, std::uint16_t n, std::uint16_t copy)
{
    SetOverride(cell(side, form, n, copy));
}

std::string CoupleReturns::text(int side, std::uint16_t form, std::uint16_t n, std::uint16_t copy)
{
    return std::string(TextOf(cell(side, form, n, copy)));
}

// Links on one side only: both locations carry `side`. The source is a line of the summary's
// current copy (copy 0), and the target starts with copy 0 because the number is known only once
// the link is made.
std::uint16_t CoupleReturns::AddLinkedCopy(int side, std::uint16_t summary, std::uint16_t line, std::uint16_t form,
                                           std::uint16_t alias)
{
    Location a = InitLocationCell(summary, 0, line, static_cast<std::int16_t>(side));
    Location b = InitLocationCopy(form, 0, static_cast<std::int16_t>(side));
    const auto target = CreateCopyLinkNumbered(position(), a, b, alias);
    EXPECT_TRUE(target.has_value());
    // The EXPECT above does not end the test, so a failed link must still return something. Zero
    // serves, as it is no copy's number: Copies ends its walk on it.
    return target ? target->copy : std::uint16_t{0};
}

std::vector<std::uint16_t> CoupleReturns::Copies(int side, std::uint16_t form)
{
    std::vector<std::uint16_t> numbers;
    // Zero ends the walk, both for a form with no copies and after the last one. If the calls give
    // 1, 3 and then 0, the result is {1, 3}.
    for (std::uint16_t n = FirstFormCopyNumber(form, set(side)); n != 0; n = NextFormCopyNumber(form, n, set(side)))
        numbers.push_back(n);
    return numbers;
}

std::string CoupleReturns::Snapshot()
{
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so a change in an
    // amount's last bit still changes the snapshot.
    out.precision(17);
    for (const int side : {0, 1}) {
        // Empty slots are skipped. Each copy gives one line: copy 2 of form 25 on side 0 starts
        // with 0:25/2 and its parent form, then flags, amount, long and text for each cell,
        // whatever the cell's type, so a value left in an unused field shows too.
        for (const auto& slot : set(side).slots) {
            if (!slot) continue;
            for (const auto& copy : slot->copies) {
                out << side << ':' << copy->formNumber << '/' << copy->copyNumber << '<' << copy->parentForm << '>';
                for (const FormCell& cell : copy->cells)
                    out << ' ' << int{cell.flags} << ',' << cell.amount << ',' << cell.longValue << ',' << TextOf(cell);
                out << '\n';
            }
        }
    }
    return out.str();
}

BuiltResources::BuiltResources()
{
    const auto problem = Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE"});
    EXPECT_FALSE(problem.has_value()) << (problem ? problem->detail : std::string());
}

BuiltResources::~BuiltResources()
{
    // Empties the program-wide table, so resources loaded here do not reach the next test. Two of
    // these objects should not overlap, as the first to end clears the table for both.
    Resources().Clear();
}

}  // namespace quillon::testing
