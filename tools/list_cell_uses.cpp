// list_cell_uses: which cells the program's own code reads and which it
// writes, worked out by running it. A couple's return is made with one copy
// of every form on both sides; then the whole recalculation, each form's own
// body, every form's routine on every cell of the form, the review
// diagnostics and the electronic-filing checks run while the cell-use watch
// records each cell they look up. That is done seven times: on the new
// return as it is made (its defaults and answers in place) and on five
// returns whose every cell first holds a value (texts "X" and long cells a
// day of 1995; texts "Y" and long cells 5; texts and long cells of their
// own; "X" in the even, then the odd text cells, the others texts of their
// own, and long cells a day of 1995; amounts always of their own), so that
// a default written only into an empty cell, and the defaults and answers
// of the reset before each recalculation, are not taken for calculations.
// A seventh run, filled as the third but with amounts that do not grow
// evenly with the cell number (see Fill), has a statement linked under
// every statement line of every summary worksheet, with its second part
// chosen and the worksheets its lines link, and files electronically (see
// LinkStatements); it runs each copy's routine once and recalculates again
// after them. A cell whose value changed in one of the filled runs is
// written; a cell looked up and never
// changed there is read. A routine's look-ups of its own committed cell are
// not counted.
// Prints "CODE CELL written" lines, then "CODE CELL read" lines, into OUT.
// Usage: list_cell_uses --runtime FOLDER --out FILE
#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"
#include "core/document/side_files.h"
#include "core/model/cell_use_audit.h"
#include "core/model/cell_use_trace.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "diagnostics/diagnostics_install.h"
#include "diagnostics/efile_checks.h"
#include "diagnostics/report_lines.h"
#include "diagnostics/report_stream.h"
#include "engine/calc_table.h"
#include "engine/return_defaults.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace quillon;

namespace {

constexpr std::uint32_t kMsgSwitchSide = 300;  // the document's side switch

// Answers every question Yes and every box with its first button; shows
// nothing.
class QuietHost : public DocumentHost, public MessageBoxHost {
public:
    void ShowMessage(int, const std::vector<std::string>&) override {}
    Answer AskQuestion(int, const std::vector<std::string>&, bool) override { return Answer::kYes; }
    std::optional<std::string> PromptPassword(int) override { return std::nullopt; }
    bool ChooseFileToOpen(FileSpec&) override { return false; }
    bool ChooseFileToSave(FileSpec&, ReturnFileHeader&) override { return false; }
    void CreateView(ReturnDocument&, const Location&, std::uint8_t) override {}
    std::string SideText(int side) override { return side == 1 ? "Spouse" : "Taxpayer"; }
    bool AutomaticCalculation() override { return false; }
    std::optional<int> RunMessageBox(const MessageBoxRequest& box) override
    {
        return box.buttons.empty() ? kButtonCancel : box.buttons.front().id;
    }
    int RunPrompt(const PromptRequest&, std::string&) override { return kButtonCancel; }
    void ShowPlainMessage(const std::string&) override {}
    void EndProgram() override { throw std::runtime_error("the program was ended by a fatal message"); }
};

using CellKey = std::uint32_t;  // form << 16 | cell
CellKey KeyOf(std::uint16_t form, std::uint16_t cell)
{
    return static_cast<CellKey>(form) << 16 | cell;
}

std::set<CellKey> g_lookedUp;
// The cell whose routine runs, as a commit of it: its own look-ups are not
// reads of an entry.
CellKey g_committed = 0xFFFFFFFF;

void NoteLookup(const FormCell*, std::uint16_t form, std::uint16_t n, CellUse use, double)
{
    if (use == CellUse::kLookup && form != 0 && KeyOf(form, n) != g_committed) g_lookedUp.insert(KeyOf(form, n));
}
void IgnoreFault(const CellUseReport&) {}

// What every cell holds before a filled run. Amounts differ from cell to
// cell in every run, and texts and long cells too where `text` is null,
// so that a copy from one cell into another changes its target.
struct Fill {
    const char* text;  // null: a text of the cell's own
    std::int32_t day;  // long cells, where `text` is not null
    int parity = -1;   // 0 or 1: `text` only in the text cells of that parity
    // Added to amounts: square x the cell number squared. Amounts that grow
    // evenly with the cell number keep some differences of cells equal to
    // other cells (5 - 7 - 9 gives minus 11), so that a line computed so
    // would not change.
    double square = 0.0;
};

// The text a filled run puts into text cell n: `text` where the fill gives
// one to that cell, else a text of the cell's own. The runs that tick only
// every other cell see a ticked box's copy of one text cell into another,
// which a run that ticks every cell takes for no change ("X" onto "X").
std::string FilledText(const Fill& fill, int side, std::int32_t own, std::uint16_t n)
{
    if (fill.text != nullptr && (fill.parity < 0 || n % 2 == fill.parity)) return fill.text;
    return "#" + std::to_string(side) + "." + std::to_string(own);
}

struct CellValue {
    std::int32_t longValue = 0;
    double amount = 0.0;
    std::string text;
    bool operator==(const CellValue&) const = default;
};

CellValue ValueOf(const FormCell& cell)
{
    return {cell.longValue, cell.amount, std::string(TextOf(cell))};
}

using Place = std::tuple<int, std::uint16_t, std::uint16_t, std::uint16_t>;  // side, form, copy, cell

template <typename Each>
void WalkCells(ReturnDocument& document, Each&& each)
{
    for (int side = 0; side < 2; ++side) {
        FormSet* set = document.formSet(side);
        if (set == nullptr) continue;
        for (const auto& slot : set->slots) {
            if (!slot || slot->shared != 0) continue;
            for (const auto& copy : slot->copies) {
                for (std::uint16_t n = 0; n < copy->cellCount(); ++n)
                    each(Place{side, slot->formNumber, copy->copyNumber, n}, copy->cells[n]);
            }
        }
    }
}

// The defaults and answers that the reset before each recalculation writes
// are entries the program fills in, not calculations: the reset runs
// watched, and each cell it changes is remembered with the value it left.
ReturnDocument* g_document = nullptr;
std::map<Place, CellValue> g_afterReset;

long WatchedReset(FormPosition& position, const CalcArgs&)
{
    std::map<Place, CellValue> before;
    WalkCells(*g_document, [&](const Place& place, FormCell& cell) { before[place] = ValueOf(cell); });
    const long result = ResetBeforeRecalc(position);
    WalkCells(*g_document, [&](const Place& place, FormCell& cell) {
        const auto found = before.find(place);
        if (found == before.end() || !(found->second == ValueOf(cell))) g_afterReset[place] = ValueOf(cell);
    });
    return result;
}

// ---------------------------------------------------------------------------
// The linked statements. A statement's body computes a copy only when it is
// linked under a line of its summary worksheet (the line gives its column)
// and writes its second part only when the copy chooses it; so one return
// has a statement copy linked under every statement line of every summary,
// each with its second part and the worksheets its own lines link, and
// every copy choosing its second part.

// A worksheet linked under a line of each statement copy.
struct LinkedSchedule {
    std::uint16_t line;
    std::uint16_t form;
};

// The statements of one kind under one summary: `count` copies under lines
// `firstLine`, `firstLine` + 1, ..., each with its second part under
// `twinLine` + `twinStep` x i.
struct StatementLines {
    std::uint16_t summary;
    std::uint16_t statement;
    std::uint16_t firstLine;
    std::uint16_t count;
    std::uint16_t twin;  // 0: none
    std::uint16_t twinLine;
    std::uint16_t twinStep;
    std::array<LinkedSchedule, 4> schedules;  // form 0: none
    std::uint16_t choiceCell;                 // long cell: 3 chooses the second part; 0: none
};

using namespace forms;

constexpr StatementLines kStatementLines[] = {
    {kTowbus, kToabua, 26, 5, kToabuf, 74, 5, {{{80, kTorcaa}, {61, kToweaa}}}, 105},
    {kTowbus, kToatta, 31, 2, kToattk, 99, 5, {{{28, kTorcaa}, {29, kToweaa}}}, 280},
    {kTowprf, kToapra, 26, 5, kToaprf, 74, 5, {{{77, kTorcaa}, {54, kToweaa}}}, 97},
    {kTowprf, kToatta, 31, 2, kToattk, 99, 5, {{{28, kTorcaa}, {29, kToweaa}}}, 280},
    {kTowfrm, kToafra, 26, 3, kToafrf, 74, 5, {{{279, kTorcaa}, {280, kToweaa}, {390, kToacaa}, {309, kTowmia}}}, 502},
    {kTowfrm, kToafrd, 29, 2, kToafri, 89, 5, {{{43, kTorcaa}, {44, kToweaa}, {323, kToacaa}, {157, kTowmia}}}, 372},
    {kTowfrm, kToatte, 31, 2, kToatto, 99, 5, {{{28, kTorcaa}, {29, kToweaa}, {283, kToacaa}}}, 280},
    {kTowfis, kToafia, 26, 5, kToafif, 74, 5, {{{26, kTorcaa}, {27, kToweaa}, {53, kToacaa}}}, 269},
    {kTowfis, kToatte, 31, 2, kToatto, 99, 5, {{{28, kTorcaa}, {29, kToweaa}, {283, kToacaa}}}, 280},
    {kTowcom, kToacoa, 14, 1, kToacof, 35, 0, {{{23, kTorcaa}, {106, kToweaa}}}, 241},
    {kTowcom, kToatta, 15, 1, kToattk, 16, 0, {{{28, kTorcaa}, {29, kToweaa}}}, 280},
    {kTowrnt, kToasra, 2, 10, 0, 0, 0, {}, 0},
};

// The farming statements' NISA copies, under the farming summary's lines
// 68 + k (statement k) and 109 + k (its second part), each known by its own
// number.
struct SlipLine {
    std::uint16_t summary;
    std::uint16_t line;
    std::uint16_t form;
    std::uint16_t alias;
};
constexpr SlipLine kSlipLines[] = {
    {kTowfrm, 69, kToansa, kToansa},  {kTowfrm, 70, kToansa, kToansb},  {kTowfrm, 71, kToansa, kToansc},
    {kTowfrm, 110, kToansa, kToansf}, {kTowfrm, 111, kToansa, kToansg}, {kTowfrm, 112, kToansa, kToansh},
};

std::uint16_t LinkNewCopy(ReturnDocument& document, std::uint16_t from, std::uint16_t fromCopy, std::uint16_t line,
                          std::uint16_t form, std::uint16_t alias = 0)
{
    FormPosition& position = document.position();
    SetPositionSide(0, position);
    Location a = InitLocationCell(from, fromCopy, line, 0);
    Location b = InitLocationCopy(form, 0, 0);
    const std::optional<Location> made = CreateCopyLinkNumbered(position, a, b, alias != 0 ? alias : form);
    if (!made) return 0;
    FormSet& set = *document.formSet(0);
    SelectFormCopy(form, made->copy, set);
    position.form = static_cast<std::int16_t>(form);
    position.copy = static_cast<std::int16_t>(made->copy);
    position.cell = 0;
    ProgramEngineHooks().initFormCopyDefaults(position);
    return made->copy;
}

// The capital-cost worksheets under a statement's capital-cost schedule:
// a class, a passenger vehicle and a leasehold, the class's asset list
// with an asset and the leasehold's improvement list with an improvement.
// Each is linked under `line` of the copy made by row `under` (0: the
// schedule, n: row n - 1).
struct ScheduleChild {
    std::uint16_t under;
    std::uint16_t line;
    std::uint16_t form;
};
constexpr ScheduleChild kScheduleChildren[] = {
    {0, 1, kTowcls}, {0, 2, kTowpv}, {0, 3, kTowli}, {1, 32, kTorfa}, {4, 1, kTowfa}, {3, 27, kTorfaa}, {6, 1, kTowfaa},
};

void LinkScheduleChildren(ReturnDocument& document, std::uint16_t scheduleCopy)
{
    std::vector<std::pair<std::uint16_t, std::uint16_t>> made{{kTorcaa, scheduleCopy}};
    for (const ScheduleChild& child : kScheduleChildren) {
        const auto [form, copy] = made.at(child.under);
        made.emplace_back(child.form, LinkNewCopy(document, form, copy, child.line, child.form));
        if (made.back().second == 0) throw std::runtime_error("a worksheet could not be linked under its schedule");
    }
}

// The taxpayer's statements, linked as above; the first statement's
// capital-cost schedule gets its worksheets.
void LinkStatements(ReturnDocument& document)
{
    std::uint16_t firstSchedule = 0;
    for (const StatementLines& kind : kStatementLines) {
        for (std::uint16_t i = 0; i < kind.count; ++i) {
            const std::uint16_t copy =
                LinkNewCopy(document, kind.summary, 1, static_cast<std::uint16_t>(kind.firstLine + i), kind.statement);
            if (copy == 0) throw std::runtime_error("a statement could not be linked under its summary");
            if (kind.twin != 0)
                (void)LinkNewCopy(document, kind.summary, 1,
                                  static_cast<std::uint16_t>(kind.twinLine + kind.twinStep * i), kind.twin);
            for (const LinkedSchedule& schedule : kind.schedules) {
                if (schedule.form == 0) continue;
                const std::uint16_t made = LinkNewCopy(document, kind.statement, copy, schedule.line, schedule.form);
                if (schedule.form == kTorcaa && firstSchedule == 0) firstSchedule = made;
            }
        }
    }
    for (const SlipLine& slip : kSlipLines)
        if (LinkNewCopy(document, slip.summary, 1, slip.line, slip.form, slip.alias) == 0)
            throw std::runtime_error("a slip could not be linked under its summary");
    if (firstSchedule != 0) LinkScheduleChildren(document, firstSchedule);
}

// Every linked statement chooses its second part, the return is a Nova
// Scotia resident's (the filled runs give no province or Ontario), and it
// is filed electronically, which gives each statement its page of the
// filing record.
void ChooseSecondParts(ReturnDocument& document)
{
    FormSet& set = *document.formSet(0);
    if (FormCopy* efile = FindFormCopy(kTowefl, 1, set); efile && efile->cellCount() > 3)
        StoreText(efile->cells[3], "X");
    constexpr std::int32_t kNovaScotia = 8;
    if (FormCopy* identification = FindFormCopy(kTowidt, 1, set); identification && identification->cellCount() > 31)
        StoreLong(identification->cells[31], kNovaScotia);
    // The preparer bills from the profile's price list (the profile is
    // shared by every return: the tick stays for the rest of the tool's
    // run, and this run is the last).
    if (FormCopy* profile = FindFormCopy(kTowdft, 1, set); profile && profile->cellCount() > 388)
        StoreText(profile->cells[388], "X");
    // The income slip is a commission slip: its first group holds the
    // commission line alone (the slip's period and texts then go to the
    // commission summary, not to the business summary of the first line).
    if (FormCopy* slip = FindFormCopy(kToatsn, 1, set))
        for (std::uint16_t n : {4, 5, 6, 8, 9})
            if (n < slip->cellCount()) StoreAmount(slip->cells[n], 0.0);
    for (const StatementLines& kind : kStatementLines) {
        if (kind.choiceCell == 0) continue;
        for (std::uint16_t k = 1; k <= CountFormCopies(kind.statement, set); ++k)
            if (FormCopy* copy = FindFormCopy(kind.statement, k, set); copy && kind.choiceCell < copy->cellCount())
                StoreLong(copy->cells[kind.choiceCell], 3);
    }
}

// A cell of a copy that the run made is written when it holds a value that
// the same cell of no copy of its form held before the run: a value carried
// from another copy's same cell (the partner's copy of a shared slip) is an
// entry copied, not a calculation.
bool IsMadeCopyWrite(const std::map<Place, CellValue>& before, const Place& place, const CellValue& value)
{
    if (value == CellValue{}) return false;
    const auto& [side, form, copy, n] = place;
    for (int s = 0; s < 2; ++s) {
        for (auto at = before.lower_bound(Place{s, form, 0, 0});
             at != before.end() && std::get<0>(at->first) == s && std::get<1>(at->first) == form; ++at) {
            if (std::get<3>(at->first) == n && at->second == value) return false;
        }
    }
    return true;
}

// Runs the program's code over a new couple's return; returns the cells
// whose values changed.
std::set<CellKey> RunOnce(const DocumentSettings& settings, QuietHost& host, const Fill* fill, bool statements)
{
    ReturnDocument document(host, settings);
    g_document = &document;
    if (!document.New()) throw std::runtime_error("a new return could not be made");
    if (AssignSideFile(1, "spouse", document) != AssignResult::kAssigned || !document.HasSpouse())
        throw std::runtime_error("no spouse return could be made");
    for (int side = 0; side < 2; ++side) {
        FormSet* set = document.formSet(side);
        for (const auto& slot : set->slots) {
            if (!slot || slot->cellsPerCopy == 0 || slot->shared != 0 || !slot->copies.empty()) continue;
            const std::uint16_t added = AddFormCopy(slot->formNumber, *set);
            if (added == 0) continue;
            SelectFormCopy(slot->formNumber, added, *set);
            FormPosition& position = document.position();
            SetPositionSide(side, position);
            position.form = static_cast<std::int16_t>(slot->formNumber);
            position.copy = static_cast<std::int16_t>(added);
            position.cell = 0;
            ProgramEngineHooks().initFormCopyDefaults(position);
        }
    }
    if (statements) LinkStatements(document);
    std::map<Place, CellValue> before;
    g_afterReset.clear();
    WalkCells(document, [&](const Place& place, FormCell& cell) {
        if (fill != nullptr) {
            const auto& [side, form, copy, n] = place;
            const std::int32_t own = form * 1000 + n;
            switch (cell.type) {
                case CellType::kText:
                    StoreText(cell, FilledText(*fill, side, own, n));
                    break;
                case CellType::kLong:
                    StoreLong(cell, fill->text != nullptr ? fill->day : 1000000 + own);
                    break;
                case CellType::kAmount:
                    StoreAmount(cell, own + 0.25 + side * 0.5 + copy * 1000000.0 + fill->square * n * n);
                    break;
                case CellType::kNone:
                    break;
            }
        }
    });
    if (statements) ChooseSecondParts(document);
    WalkCells(document, [&](const Place& place, FormCell& cell) { before[place] = ValueOf(cell); });

    const CellUseHandler savedHandler = SetCellUseHandler(&IgnoreFault);
    const CellUseTracer savedTracer = SetCellUseTracer(&NoteLookup);
    document.SetRecalculationPending(true);
    document.RecalculateNow();
    std::vector<Location> fields;
    WalkCells(document, [&](const Place& place, FormCell&) {
        const auto& [side, form, copy, n] = place;
        // With the linked statements, each copy's routine once, as a
        // commit of its first line.
        if (statements && n != 1) return;
        fields.push_back(InitLocationCell(form, copy, n, static_cast<std::int16_t>(side)));
    });
    // Each form's own body on its first copy, as the recalculation runs it
    // on a form that applies, and every other body that takes no operands.
    for (std::size_t e = 0; e < kCalcEntryCount; ++e) {
        const CalcEntry entry = static_cast<CalcEntry>(e);
        if (IsRoutineEntry(entry) || IsCalcEntryPending(entry) || entry == CalcEntry::ResetBeforeRecalc) continue;
        const std::string_view name = CalcEntryName(entry);
        const std::uint16_t form = name.starts_with("Calc_") ? FindFormNumber(name.substr(5)) : kNoFormNumber;
        for (int side = 0; side < 2; ++side) {
            FormPosition& position = document.position();
            SetPositionSide(side, position);
            if (form != kNoFormNumber) {
                position.form = static_cast<std::int16_t>(form);
                position.copy = 1;
                position.cell = 0;
            }
            (void)RunCalcBody(position, entry);
        }
    }
    for (const Location& field : fields) {
        g_committed = KeyOf(field.form, field.cell);
        (void)document.RunFieldRoutine(field);
    }
    g_committed = 0xFFFFFFFF;
    // The routines of the linked statements ask for their statements'
    // passes, which the recalculation after them runs.
    if (statements) {
        document.SetRecalculationPending(true);
        document.RecalculateNow();
    }
    for (int side = 0; side < 2; ++side) {
        if (document.currentSide() != side) document.DocumentMessage(kMsgSwitchSide);
        (void)ReportLines(kReviewReportForm, document);
        (void)ReportLines(kEfileReportForm, document);
    }
    SetCellUseTracer(savedTracer);
    SetCellUseHandler(savedHandler);

    std::set<CellKey> changed;
    WalkCells(document, [&](const Place& place, FormCell& cell) {
        const auto reset = g_afterReset.find(place);
        const auto start = before.find(place);
        const CellValue* was = reset != g_afterReset.end() ? &reset->second
                               : start != before.end()     ? &start->second
                                                           : nullptr;
        const bool written = was != nullptr ? !(*was == ValueOf(cell)) : IsMadeCopyWrite(before, place, ValueOf(cell));
        if (written) changed.insert(KeyOf(std::get<1>(place), std::get<3>(place)));
    });
    g_document = nullptr;
    return changed;
}

int Run(int argc, char** argv)
{
    std::string runtime;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runtime")
            runtime = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else
            throw std::runtime_error("unknown option " + option);
    }
    if (runtime.empty() || out.empty()) throw std::runtime_error("usage: list_cell_uses --runtime FOLDER --out FILE");

    InstallProgram();
    InstallDiagnostics();
    BindCalcBody(CalcEntry::ResetBeforeRecalc, &WatchedReset);
    QuietHost host;
    SetMessageBoxHost(&host);
    if (const auto problem = Resources().Load(fs::path(runtime) / "res", {"K5RMSGE", "K5RTBLE"}))
        throw std::runtime_error("the resource files of " + runtime + " cannot be used: " + problem->detail);

    const fs::path work = fs::temp_directory_path() / ("list_cell_uses." + std::to_string(::getpid()));
    fs::create_directories(work);
    DocumentSettings settings;
    settings.clientsDirectory = work.string();
    settings.fmtsDirectory = (fs::path(runtime) / "fmts").string();
    settings.formsDatabasePath = (fs::path(runtime) / "frms.db").string();

    // Day numbers: 1 July 1995 and a day far past any tax year.
    FormCell july = MakeLongCell(0);
    SetDateYMD(july, 1995, 7, 1);
    const Fill fills[] = {
        {"X", LongOf(july)},    {"Y", 5}, {nullptr, 0}, {"X", LongOf(july), 0}, {"X", LongOf(july), 1},
        {nullptr, 0, -1, 0.01},
    };
    std::set<CellKey> written;
    (void)RunOnce(settings, host, nullptr, false);
    for (const Fill& fill : std::span(fills).first(5)) {
        const std::set<CellKey> changed = RunOnce(settings, host, &fill, false);
        written.insert(changed.begin(), changed.end());
    }
    const std::set<CellKey> linked = RunOnce(settings, host, &fills[5], true);
    written.insert(linked.begin(), linked.end());
    std::error_code ignored;
    fs::remove_all(work, ignored);
    SetMessageBoxHost(nullptr);

    std::ofstream file(out);
    file << "# Generated by tools/list_cell_uses from the program's bodies and routines - do not edit\n";
    auto write = [&](CellKey key, const char* use) {
        const std::uint16_t form = static_cast<std::uint16_t>(key >> 16);
        const std::string_view code = GetFormCode(form);
        file << (code.empty() ? std::to_string(form) : std::string(code)) << " " << (key & 0xFFFF) << " " << use
             << "\n";
    };
    for (CellKey key : written) write(key, "written");
    for (CellKey key : g_lookedUp)
        if (!written.contains(key)) write(key, "read");
    if (!file) throw std::runtime_error("cannot write " + out);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "list_cell_uses: %s\n", error.what());
        return 1;
    }
}
