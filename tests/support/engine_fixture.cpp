// The in-memory return of the engine tests and the recorder of calculation
// entries. No Qt.
#include "tests/support/engine_fixture.h"

#include "core/cell_library.h"
#include "engine/form_numbers.h"
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

namespace quillon::testing {

namespace {

using namespace forms;

struct TypedCells {
    std::uint16_t form;
    CellType type;
    std::vector<std::uint16_t> cells;
};

// Forms of the fixture: number, cell count, copy kind.
struct FixtureForm {
    std::uint16_t form;
    std::uint16_t cells;
    std::uint8_t copyKind;
};

const std::vector<FixtureForm>& Forms()
{
    static const std::vector<FixtureForm> forms = {
        {kTowefl, 210, 0}, {kToacoa, 242, 1}, {kToabua, 242, 1}, {kToafia, 270, 1}, {kToafra, 503, 1},
        {kToafrd, 373, 1}, {kToansa, 120, 1}, {kToaoht, 150, 0}, {kToapra, 238, 1}, {kToaref, 475, 0},
        {kToarev, 213, 0}, {kToaatc, 22, 0},  {kToasra, 243, 1}, {kToatsf, 81, 1},  {kToatsg, 49, 1},
        {kToatsn, 86, 1},  {kToatso, 54, 1},  {kTorcaa, 51, 1},  {kTorcon, 10, 1},  {kTorfa, 10, 1},
        {kTorfaa, 10, 1},  {kToacaa, 114, 1}, {kTowabl, 33, 0},  {kTowbus, 113, 0}, {kTowcld, 188, 0},
        {kTowcls, 41, 1},  {kTowclt, 12, 0},  {kTowcom, 40, 0},  {kTowcpp, 9, 0},   {kTowctb, 47, 0},
        {kTowdep, 432, 0}, {kTowdft, 448, 0}, {kToweaa, 10, 1},  {kToaalm, 9, 0},   {kTowegq, 13, 0},
        {kTowegt, 53, 0},  {kTowemp, 15, 0},  {kTowfa, 23, 1},   {kTowfaa, 23, 1},  {kTowfis, 113, 0},
        {kTowfrm, 113, 0}, {kTowidt, 122, 0}, {kTowins, 12, 0},  {kTowint, 62, 0},  {kTowjac, 430, 0},
        {kTowli, 41, 1},   {kTowlos, 40, 0},  {kTowmed, 126, 0}, {kTowmia, 5, 1},   {kTowmlt, 154, 0},
        {kTownti, 21, 0},  {kTowoex, 10, 0},  {kTowone, 43, 0},  {kTowotd, 23, 0},  {kTowoti, 25, 0},
        {kTowotp, 28, 0},  {kTowovr, 25, 0},  {kTowpen, 20, 0},  {kTowpip, 139, 0}, {kTowprf, 113, 0},
        {kTowpv, 41, 1},   {kTowrfl, 5, 0},   {kTowrip, 40, 0},  {kTowrnt, 79, 0},  {kTowrpi, 17, 0},
        {kTowrpp, 22, 0},  {kTowrss, 131, 0}, {kTowstc, 96, 0},  {kTowtab, 553, 0}, {kTowtre, 228, 0},
        {kTowtsa, 18, 0},  {kTowtsb, 68, 0},  {kTowtsc, 43, 0},  {kTowtsl, 12, 0},  {kTowtsm, 7, 0},
        {kTowtwo, 54, 0},  {kTowtxd, 17, 0},  {kTowrec, 71, 0},  {kToacon, 71, 1},  {kToatta, 348, 1},
        {kToatte, 348, 1},
    };
    return forms;
}

const std::vector<TypedCells>& Types()
{
    static const std::vector<TypedCells> types = {
        {kTowidt, CellType::kLong, {5, 6, 26, 31, 32, 36, 77, 81, 89, 108, 109, 110, 111}},
        {kTowidt, CellType::kText, {2, 7, 8, 9, 11, 12, 65, 78, 79, 80, 82, 88, 97, 115, 121}},
        {kTowtab, CellType::kLong, {1, 2, 5, 6, 524}},
        {kTowtab, CellType::kText, {510}},
        {kTowjac, CellType::kText, {151, 417, 418}},
        {kTowtwo, CellType::kText, {41, 45}},
        {kTowdep, CellType::kText, {1, 234, 418}},
        {kTowdep, CellType::kLong, {385}},
        {kTowcld, CellType::kText, {3}},
        {kTowcld, CellType::kLong, {10}},
        {kTowpip, CellType::kText, {109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 120, 122, 123}},
        {kTowdft, CellType::kText, {1, 2, 3, 4, 5, 6, 13, 14, 50, 52, 54, 75, 81, 388}},
        {kTowefl, CellType::kText, {2, 3, 8, 36, 150, 151, 152, 153}},
        {kTowclt, CellType::kText, {10}},
        {kToaref, CellType::kLong, {189, 254, 260, 284, 379, 474}},
        {kToarev, CellType::kLong, {194, 212}},
        {kTowrss, CellType::kLong, {106}},
        {kToabua, CellType::kLong, {104}},
        {kToapra, CellType::kLong, {46}},
        {kToafra, CellType::kLong, {500}},
        {kToafrd, CellType::kLong, {333}},
        {kToafia, CellType::kLong, {118, 268}},
        {kToacoa, CellType::kLong, {240}},
        {kToatta, CellType::kLong, {180}},
        {kToatte, CellType::kLong, {180}},
        {kToatsf, CellType::kLong, {2}},
        {kToatsg, CellType::kLong, {2}},
        {kToatso, CellType::kLong, {2}},
        {kToatsn, CellType::kLong, {75, 76}},
        {kToatsn, CellType::kText, {77, 78}},
    };
    return types;
}

void BuildSet(FormSet& set)
{
    InitFormSet(set);
    set.slots.resize(1024);
    for (auto& slot : set.slots)
        slot = std::make_shared<FormSlot>();
    for (const FixtureForm& f : Forms()) {
        std::vector<CellType> types(f.cells, CellType::kAmount);
        types[0] = CellType::kNone;
        for (const TypedCells& t : Types()) {
            if (t.form != f.form)
                continue;
            for (std::uint16_t c : t.cells) {
                if (c < f.cells)
                    types[c] = t.type;
            }
        }
        SetupFormSlot(f.form, FormAttributes{0, f.copyKind, 0, 0}, types, f.cells, *set.slots[f.form]);
    }
}

CallRecorder* g_recorder = nullptr;

void Observe(void* context, CalcEntry entry, const FormPosition& position)
{
    auto* recorder = static_cast<CallRecorder*>(context);
    std::string name(CalcEntryName(entry));
    recorder->calls.push_back(IsSpouseCurrent(position) ? "S:" + name : name);
}

int Check(void* context)
{
    auto* recorder = static_cast<CallRecorder*>(context);
    ++recorder->checks;
    recorder->calls.push_back("|");
    return std::find(recorder->interruptAt.begin(), recorder->interruptAt.end(), recorder->checks) !=
                   recorder->interruptAt.end()
               ? 1
               : 0;
}

}  // namespace

EngineReturn::EngineReturn(bool withSpouse)
{
    BuildSet(taxpayer_);
    position_.taxpayerSet = &taxpayer_;
    if (withSpouse) {
        BuildSet(spouse_);
        position_.spouseSet = &spouse_;
    }
    SetPositionTaxpayer(position_);
}

EngineReturn::~EngineReturn() = default;

FormCell& EngineReturn::cell(int side, std::uint16_t form, std::uint16_t n)
{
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
    g_recorder = this;
    SetCalcObserver(Observe, this);
    SetSchedulerInterruptCheck(Check, this);
}

CallRecorder::~CallRecorder()
{
    SetCalcObserver(nullptr, nullptr);
    SetSchedulerInterruptCheck(nullptr, nullptr);
    g_recorder = nullptr;
}

std::vector<std::string> CallRecorder::Segment(int k) const
{
    std::vector<std::string> out;
    int seen = 0;
    for (const std::string& call : calls) {
        if (call == "|") {
            ++seen;
            if (seen >= k)
                break;
            continue;
        }
        if (seen == k - 1)
            out.push_back(call);
    }
    return out;
}

}  // namespace quillon::testing
