// The return of the form-routine tests, built from a subset of the built
// forms database. No Qt.
#include "tests/support/built_data.h"
#include "tests/support/routine_fixture.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "core/model/forms_database.h"
#include "formroutines/install_form_routines.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace quillon::testing {

namespace {

// Builds a small return for the form-routine tests and runs routines on it. The whole database is
// decoded once; each RoutineReturn picks the forms it names, encodes them again and reads them
// with the same reader as a full database. A test sets cells, calls commit or run, and looks at
// the cells, a snapshot or the requested bytes. RecordBody swaps a calculation body for one that
// only notes its call in g_recorded, which RoutineTest empties before and after each test.
constexpr const char* kDatabase = QUILLON_RUNTIME_DIR "/frms.db";

const FormsDatabase& BuiltDatabase()
{
    static FormsDatabase database;
    static bool loaded = false;
    if (!loaded) {
        // Set before the attempt, so a failed load is reported once and later callers get the
        // empty database without another try.
        loaded = true;
        const std::vector<std::uint8_t> bytes = ReadBuiltDataFile(kDatabase, "forms_db");
        auto decoded = DecodeFormsDatabase(bytes, kDatabase);
        if (decoded.ok())
            database = *decoded;
        else
            ADD_FAILURE() << decoded.error().Describe();
    }
    return database;
}

std::vector<std::uint8_t> SubsetBytes(std::initializer_list<std::uint16_t> forms)
{
    const FormsDatabase& all = BuiltDatabase();
    FormsDatabase subset;
    subset.highestForm = all.highestForm;
    // The records keep the order of the database, not of the list, and a form named twice is still
    // taken once.
    for (const FormsDbRecord& record : all.records) {
        if (std::find(forms.begin(), forms.end(), record.form) != forms.end()) subset.records.push_back(record);
    }
    for (std::uint16_t form : forms) {
        const bool found = std::any_of(subset.records.begin(), subset.records.end(),
                                       [&](const FormsDbRecord& r) { return r.form == form; });
        // Only records a failure; the return is still built from the forms that were found.
        if (!found) ADD_FAILURE() << "the forms database has no form " << form;
    }
    return EncodeFormsDatabase(subset);
}

void AddFirstCopies(FormSet& set)
{
    for (const auto& slot : set.slots) {
        // Adds a copy only where the slot has cells, its copy kind is not 0 and no copy exists
        // yet, so a copy that came from the database stays the only one.
        if (slot && slot->cellsPerCopy != 0 && slot->copyKind != 0 && CountCopies(*slot) == 0) AddSlotCopy(*slot);
    }
}

std::string Describe(const FormCell& cell)
{
    char buffer[64];
    switch (cell.type) {
        case CellType::kNone:
            return "-";
        case CellType::kText:
            return std::string(TextOf(cell)) + "/" + std::to_string(cell.flags);
        case CellType::kAmount:
            std::snprintf(buffer, sizeof buffer, "%.6f/%d", cell.amount, cell.flags);
            return buffer;
        case CellType::kLong:
            return std::to_string(cell.longValue) + "/" + std::to_string(cell.flags);
    }
    return "?";
}

// The recording bodies are plain functions with no object behind them, so they all write to this
// one list.
std::vector<std::string> g_recorded;

// A body receives only the position and its arguments, not the entry it is bound to, so each entry
// gets its own instance with the name built in.
template <CalcEntry Entry>
long Recording(FormPosition&, const CalcArgs& args)
{
    std::string line(CalcEntryName(Entry));
    line += "(";
    for (std::size_t i = 0; i < args.cells.size(); ++i) {
        if (i) line += ",";
        const FormCell* cell = args.cells[i];
        if (!cell)
            line += "null";
        else if (cell->type == CellType::kAmount)
            line += std::to_string(cell->amount);
        else if (cell->type == CellType::kText)
            line += std::string(TextOf(*cell));
        else
            line += std::to_string(cell->longValue);
    }
    // Links always start with a comma. A long cell 3 and a link to copy 1 of form 40 give
    // "(3,L40/1)"; without cells it is "(,L40/1)".
    for (const FormLink* link : args.links)
        line += link ? ",L" + std::to_string(link->key.form) + "/" + std::to_string(link->key.copy) : ",null";
    if (args.column) line += ",col " + std::to_string(*args.column);
    line += ")";
    g_recorded.push_back(line);
    return 0;
}

// Turns an entry known only at run time into a template argument: the fold compares it with each
// index and keeps the address of the matching instance. An entry outside the sequence gives null.
template <std::size_t... I>
CalcBody RecorderOf(CalcEntry entry, std::index_sequence<I...>)
{
    CalcBody body = nullptr;
    ((static_cast<std::size_t>(entry) == I ? (body = &Recording<static_cast<CalcEntry>(I)>, 0) : 0), ...);
    return body;
}

}  // namespace

RoutineReturn::RoutineReturn(std::initializer_list<std::uint16_t> forms, bool withSpouse)
{
    const std::vector<std::uint8_t> bytes = SubsetBytes(forms);
    if (auto read = ReadFormsDatabaseBytes(bytes, kDatabase, taxpayer_, shared_); !read.ok())
        ADD_FAILURE() << read.error().Describe();
    AddFirstCopies(taxpayer_);
    // The position keeps pointers to the sets inside this object, so they are valid only as long
    // as it lives.
    position_.taxpayerSet = &taxpayer_;
    if (withSpouse) {
        if (auto read = ReadFormsDatabaseBytes(bytes, kDatabase, spouse_, shared_); !read.ok())
            ADD_FAILURE() << read.error().Describe();
        AddFirstCopies(spouse_);
        position_.spouseSet = &spouse_;
    }
    SetPositionTaxpayer(position_);
}

RoutineReturn::~RoutineReturn() = default;

FormCell& RoutineReturn::cell(std::uint16_t form, std::uint16_t n)
{
    FormCell* c = CellOf(form, n, taxpayer_);
    if (!c) {
        ADD_FAILURE() << "fixture has no cell " << form << "." << n;
        static FormCell dummy;
        return dummy;
    }
    return *c;
}

std::string RoutineReturn::text(std::uint16_t form, std::uint16_t n)
{
    return std::string(TextOf(cell(form, n)));
}

void RoutineReturn::setAmount(std::uint16_t form, std::uint16_t n, double value)
{
    FormCell& c = cell(form, n);
    EXPECT_EQ(c.type, CellType::kAmount) << form << "." << n;
    // Written straight to the field, so the cell's flags stay as they were.
    c.amount = value;
}

void RoutineReturn::setLong(std::uint16_t form, std::uint16_t n, std::int32_t value)
{
    FormCell& c = cell(form, n);
    EXPECT_EQ(c.type, CellType::kLong) << form << "." << n;
    c.longValue = value;
}

void RoutineReturn::setText(std::uint16_t form, std::uint16_t n, std::string_view value)
{
    FormCell& c = cell(form, n);
    EXPECT_EQ(c.type, CellType::kText) << form << "." << n;
    // The text is stored with the flags cleared, so that none of them can influence StoreText, and
    // they are put back afterwards; an overridden cell thus keeps its mark.
    const std::uint8_t flags = c.flags;
    SetCellFlags(c, 0);
    StoreText(c, value);
    SetCellFlags(c, flags);
}

void RoutineReturn::override(std::uint16_t form, std::uint16_t n)
{
    SetOverride(cell(form, n));
}

std::uint16_t RoutineReturn::addCopy(std::uint16_t form)
{
    return AddFormCopy(form, taxpayer_);
}

void RoutineReturn::select(std::uint16_t form, std::uint16_t copy)
{
    EXPECT_NE(SelectFormCopy(form, copy, taxpayer_), 0) << form << " copy " << copy;
}

// Asks for the first copy again in each round, because the removal changes the list; 0 means that
// none is left.
void RoutineReturn::removeCopies(std::uint16_t form)
{
    while (const std::uint16_t n = FirstFormCopyNumber(form, taxpayer_)) RemoveFormCopy(form, n, taxpayer_);
}

void RoutineReturn::link(std::uint16_t form, std::uint16_t copy, std::uint16_t line, std::uint16_t child,
                         std::uint16_t childCopy)
{
    const auto made = LinkCopyValues(position_, 0, form, copy, line, 0, child, childCopy, 0);
    EXPECT_TRUE(made.has_value()) << form << "." << line << " -> " << child;
}

std::int32_t RoutineReturn::commit(std::uint16_t form, std::uint16_t line, std::uint16_t viewForm)
{
    // An earlier routine may have moved the position, so it is set afresh in full before the call.
    SetPositionTaxpayer(position_);
    position_.form = static_cast<std::int16_t>(form);
    position_.copy = static_cast<std::int16_t>(CurrentFormCopyNumber(form, taxpayer_));
    position_.cell = static_cast<std::int16_t>(line);
    position_.side = 0;
    // With a viewForm other than 0, that form's routine runs while the position still names the
    // form of the cell: commit(40, 7, 52) calls the routine of 52 with the position at 40.7.
    const FormRoutine routine = GetFormRoutine(viewForm ? viewForm : form);
    EXPECT_NE(routine, nullptr) << "no routine for form " << (viewForm ? viewForm : form);
    return routine ? routine(position_) : 0;
}

std::int32_t RoutineReturn::run(std::uint16_t form)
{
    SetPositionTaxpayer(position_);
    // With -1 in form, copy and cell the position names no cell, unlike after commit.
    position_.form = -1;
    position_.copy = -1;
    position_.cell = -1;
    position_.side = 0;
    const FormRoutine routine = GetFormRoutine(form);
    EXPECT_NE(routine, nullptr) << "no routine for form " << form;
    return routine ? routine(position_) : 0;
}

std::vector<std::string> RoutineReturn::snapshot()
{
    std::vector<std::string> out;
    for (FormSet* set : {&taxpayer_, &spouse_}) {
        for (const auto& slot : set->slots) {
            if (!slot) continue;
            // The current copy is part of the snapshot, so a routine that merely selects another
            // copy shows up as a difference.
            out.push_back("form " + std::to_string(slot->formNumber) + " current " + std::to_string(slot->currentCopy));
            for (const auto& copy : slot->copies) {
                for (std::size_t i = 0; i < copy->cells.size(); ++i)
                    out.push_back(std::to_string(copy->copyNumber) + "." + std::to_string(i) + "=" +
                                  Describe(copy->cells[i]));
            }
        }
    }
    return out;
}

std::vector<int> RoutineReturn::requestedBytes(int side)
{
    std::vector<int> bytes;
    for (int i = 0; i < static_cast<int>(CalcUnitFlags::kCount); ++i) {
        if (flags(side).IsSet(i)) bytes.push_back(i);
    }
    return bytes;
}

void RoutineTest::SetUp()
{
    // Clears before installing as well, so that nothing bound by an earlier test of another
    // fixture remains.
    ResetCalcTable();
    UninstallFormRoutines();
    InstallFormRoutines();
    g_recorded.clear();
}

void RoutineTest::TearDown()
{
    // Drops the recorders that RecordBody bound, which would otherwise stand in for the real
    // bodies in later tests.
    ResetCalcTable();
    UninstallFormRoutines();
    g_recorded.clear();
}

std::vector<std::string>& RecordedBodies()
{
    // Returns the list itself, not a copy, so a test can empty it between two runs.
    return g_recorded;
}

void RecordBody(CalcEntry entry)
{
    // The sequence has one index per entry, so a recorder is compiled for each. The recorder does
    // no calculation and returns 0, so cells the real body would fill stay unchanged.
    BindCalcBody(entry, RecorderOf(entry, std::make_index_sequence<kCalcEntryCount>{}));
}

}  // namespace quillon::testing
