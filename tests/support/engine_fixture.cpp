// The in-memory return of the engine tests and the recorder of calculation
// entries. No Qt.
#include "tests/support/built_data.h"
#include "tests/support/engine_fixture.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/model/forms_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

namespace quillon::testing {

namespace {

// `context` is the recorder that the CallRecorder constructor registered. The side is read from
// the position at the time of the call, so an entry run for both sides shows up once plain and
// once with "S:".
void Observe(void* context, CalcEntry entry, const FormPosition& position)
{
    auto* recorder = static_cast<CallRecorder*>(context);
    std::string name(CalcEntryName(entry));
    recorder->calls.push_back(IsSpouseCurrent(position) ? "S:" + name : name);
}

bool InputWaiting(CallRecorder& recorder)
{
    // Counting comes before the search, which makes the looks start at 1: with interruptAt {2} the
    // first look answers false and the second true. The "|" is recorded whatever the answer.
    ++recorder.checks;
    recorder.calls.push_back("|");
    return std::find(recorder.interruptAt.begin(), recorder.interruptAt.end(), recorder.checks) !=
           recorder.interruptAt.end();
}

}  // namespace

namespace {

// The forms the engine's steps touch; the fixture's sets hold only these
// (with their shapes from the real database), which keeps each test fast.
constexpr std::uint16_t kEngineForms[] = {
    2,
    19,
    23,
    24,
    25,
    26,
    28,
    29,
    40,
    42,
    44,
    83,
    85,
    87,
    92,
    109,
    110,
    113,
    114,
    124,
    131,
    134,
    138,
    139,
    169,
    170,
    174,
    181,
    188,
    193,
    197,
    198,
    199,
    200,
    201,
    213,
    216,
    217,
    221,
    222,
    223,
    224,
    225,
    227,
    228,
    231,
    234,
    237,
    238,
    239,
    242,
    244,
    245,
    249,
    250,
    254,
    256,
    258,
    259,
    261,
    262,
    263,
    264,
    265,
    267,
    268,
    270,
    287,
    345,
    346,
    348,
    349,
    350,
    353,
    361,
    364,
    374,
    376,
    377,
    378,
    385,
    386,
    389,
    390,
    391,
    393,
    395,
    397,
    399,
    401,
    405,
    406,
    409,
    410,
    424,
    // Slips, their summaries and worksheets, and the federal tax's sources.
    30,
    31,
    32,
    33,
    34,
    78,
    86,
    93,
    94,
    95,
    96,
    97,
    101,
    102,
    103,
    105,
    106,
    107,
    108,
    111,
    112,
    121,
    122,
    123,
    145,
    146,
    147,
    148,
    149,
    150,
    165,
    166,
    167,
    168,
    171,
    172,
    173,
    230,
    241,
    251,
    257,
    367,
    368,
    369,
    370,
    371,
    379,
    380,
    381,
    382,
    383,
    384,
    387,
    388,
    403,
    404,
    182,
    184,
    192,
    205,
    206,
    356,
    362,
    373,
    19,
    // The central worksheet's other sources and the provincial worksheets.
    187,
    190,
    191,
    196,
    203,
    204,
    207,
    209,
    210,
    211,
    212,
    214,
    219,
    229,
    247,
    248,
    252,
    253,
    255,
    260,
    354,
    365,
    366,
    135,
    25,
    183,
    185,
    202,
    208,
    343,
    359,
    // The loss worksheets.
    194,
    195,
    215,
    218,
    246,
    372,
    // The investment, transfer, summary and carry-forward worksheets' sources.
    38,
    89,
    137,
    185,
    186,
    202,
    208,
    220,
    226,
    235,
    240,
    355,
    375,
    // The deduction worksheets' sources.
    233,
    344,
    351,
    352,
    // The foreign-income slips' worksheet and towpro.
    232,
    423,
};

// Keeps the encoded subset of one database between fixtures, so decoding and filtering are not
// repeated for each test. The result refers to the static buffer, and a call with another database
// name replaces its contents.
const std::vector<std::uint8_t>& EngineFormsBytes(const std::string& database)
{
    static std::string cachedName;
    static std::vector<std::uint8_t> cached;
    // An empty buffer is no hit, so after a failed decode the next fixture tries again and reports
    // the failure itself.
    if (cachedName == database && !cached.empty()) return cached;
    // Cleared before reading, so that a failed decode returns no bytes rather than those of the
    // previous database.
    cached.clear();
    cachedName = database;
    const std::vector<std::uint8_t> bytes = ReadBuiltDataFile(database, "forms_db");
    auto decoded = DecodeFormsDatabase(bytes, database);
    if (!decoded.ok()) {
        ADD_FAILURE() << decoded.error().Describe();
        return cached;
    }
    FormsDatabase subset;
    subset.highestForm = decoded->highestForm;
    for (const FormsDbRecord& record : decoded->records) {
        // The search is per record, so numbers listed twice in kEngineForms, such as 19 and 25,
        // still give one record each.
        if (std::find(std::begin(kEngineForms), std::end(kEngineForms), record.form) != std::end(kEngineForms))
            subset.records.push_back(record);
    }
    cached = EncodeFormsDatabase(subset);
    return cached;
}

}  // namespace

EngineReturn::EngineReturn(bool withSpouse, const std::string& database)
{
    // Both sides are read from the same bytes and with the same shared-form table, so the two sets
    // have the same forms and cell shapes. Without a spouse, `spouse_` is left unread and the
    // position is given no spouse set.
    const std::vector<std::uint8_t>& bytes = EngineFormsBytes(database);
    const auto read = ReadFormsDatabaseBytes(bytes, database, taxpayer_, shared_);
    if (!read.ok()) ADD_FAILURE() << read.error().Describe();
    position_.taxpayerSet = &taxpayer_;
    if (withSpouse) {
        const auto again = ReadFormsDatabaseBytes(bytes, database, spouse_, shared_);
        if (!again.ok()) ADD_FAILURE() << again.error().Describe();
        position_.spouseSet = &spouse_;
    }
    SetPositionTaxpayer(position_);
}

EngineReturn::~EngineReturn() = default;

void EngineTest::SetUp()
{
    // The calculation table, the installed routines and the interruption switch outlive a single
    // test. They are reset here as well as in TearDown, so that a test does not depend on what ran
    // before it, even outside this fixture.
    ResetCalcTable();
    UninstallFormRoutines();
    SetInterruptionEnabled(true);
}

void EngineTest::TearDown()
{
    ResetCalcTable();
    UninstallFormRoutines();
    SetInterruptionEnabled(true);
}

FormCell& EngineReturn::cell(int side, std::uint16_t form, std::uint16_t n)
{
    // A missing cell fails the test without stopping it, and the caller gets a static dummy that
    // all such lookups share.
    FormCell* c = CellOf(form, n, set(side));
    if (!c) {
        ADD_FAILURE() << "fixture has no cell " << form << "." << n;
        static FormCell dummy;
        return dummy;
    }
    return *c;
}

void EngineReturn::setAmount(int side, std::uint16_t form, std::uint16_t n, double value)
{
    // Writes the field directly, with no check of the cell's type: an amount set on a long cell
    // lands in `amount` and leaves `longValue` as it was. The long setter works the same way,
    // while setText goes through the cell library's StoreText.
    cell(side, form, n).amount = value;
}

void EngineReturn::setLong(int side, std::uint16_t form, std::uint16_t n, std::int32_t value)
{
    cell(side, form, n).longValue = value;
}

void EngineReturn::setText(int side, std::uint16_t form, std::uint16_t n, std::string_view text)
{
    StoreText(cell(side, form, n), text);
}

std::string EngineReturn::text(int side, std::uint16_t form, std::uint16_t n)
{
    return std::string(TextOf(cell(side, form, n)));
}

void EngineReturn::override(int side, std::uint16_t form, std::uint16_t n)
{
    SetOverride(cell(side, form, n));
}

CallRecorder::CallRecorder()
{
    // All three hooks keep a pointer to this object, which is why it cannot be copied and must
    // take them down before it dies. The hooks are program-wide, so a second recorder would take
    // over from the first, and the end of either would remove them.
    SetCalcObserver(Observe, this);
    SetUserInputWaitingPredicate([this] { return InputWaiting(*this); });
    SetRecalcPendingMarker([this] { ++pendingMarks; });
}

CallRecorder::~CallRecorder()
{
    SetCalcObserver(nullptr, nullptr);
    SetUserInputWaitingPredicate(nullptr);
    SetRecalcPendingMarker(nullptr);
}

// Splits `calls` at the "|" marks. For A, |, B, S:C, |, D, segment 1 is {A}, segment 2 is {B, S:C}
// and segment 3 is {D}. A segment past the last mark's is empty, as is any k below 1.
std::vector<std::string> CallRecorder::Segment(int k) const
{
    std::vector<std::string> out;
    int seen = 0;
    for (const std::string& call : calls) {
        if (call == "|") {
            ++seen;
            // Mark k closes segment k, so nothing after it can belong to the result.
            if (seen >= k) break;
            continue;
        }
        if (seen == k - 1) out.push_back(call);
    }
    return out;
}

}  // namespace quillon::testing
