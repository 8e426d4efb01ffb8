// The headless script driver: runs the real return document, form routines
// and recalculation engine without a window, one command a line, answering
// and recording the document's questions and message boxes. Used by the
// quillon-script tool and the end-to-end tests.
#include "assembly/script_runner.h"

#include "assembly/install_program.h"
#include "core/document/return_opener.h"
#include "core/base/limits.h"
#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/client_file.h"
#include "core/document/engine_hooks.h"
#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "core/document/side_files.h"
#include "core/files/data_stream.h"
#include "core/files/file_utils.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/text/day_numbers.h"
#include "diagnostics/diagnostics_install.h"
#include "diagnostics/efile_checks.h"
#include "diagnostics/report_lines.h"
#include "diagnostics/report_stream.h"
#include "printing/jobs/print_job.h"
#include "printing/jobs/printer_definitions.h"
#include "printing/devices/driver_port.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_text_file.h"
#include "printing/layout/layout_renderer.h"
#include "printing/layout/print_layout.h"
#include "printing/letters/letter_template.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

struct ScriptError {
    std::string message;
};

// ---------------------------------------------------------------------------
// Words of a line: blanks separate them, double quotes group blanks into one
// word (the quotes are not part of it), '#' outside quotes ends the line.

std::vector<std::string> SplitWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            quoted = true;
            inWord = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (quoted) throw ScriptError{"a double quote is not closed"};
    if (inWord) words.push_back(word);
    return words;
}

// ---------------------------------------------------------------------------
// The host of the document and of the message boxes: records every box,
// answers questions from the answers the script gave, picks the files the
// script names.

enum class ScriptAnswer { kYes, kNo, kCancel, kOk };

class ScriptHost : public DocumentHost, public MessageBoxHost {
public:
    std::vector<std::string> shown;    // since the last "messages"
    std::deque<ScriptAnswer> answers;  // for the next questions
    std::optional<FileSpec> fileToOpen;
    std::optional<FileSpec> fileToSave;

    // DocumentHost
    void ShowMessage(int number, const std::vector<std::string>& args) override
    {
        Record(900, number, FormatNumbered(900, number, args));
    }
    Answer AskQuestion(int number, const std::vector<std::string>& args, bool withCancel) override
    {
        Record(900, number, FormatNumbered(900, number, args));
        switch (NextAnswer(ScriptAnswer::kYes)) {
            case ScriptAnswer::kNo:
                return Answer::kNo;
            case ScriptAnswer::kCancel:
                return withCancel ? Answer::kCancel : Answer::kNo;
            case ScriptAnswer::kYes:
            case ScriptAnswer::kOk:
                return Answer::kYes;
        }
        return Answer::kYes;
    }
    std::optional<std::string> PromptPassword(int) override { return std::nullopt; }
    bool ChooseFileToOpen(FileSpec& spec) override
    {
        if (!fileToOpen) return false;
        spec = *fileToOpen;
        fileToOpen.reset();
        return true;
    }
    bool ChooseFileToSave(FileSpec& spec, ReturnFileHeader&) override
    {
        if (!fileToSave) return false;
        spec = *fileToSave;
        fileToSave.reset();
        return true;
    }
    void CreateView(ReturnDocument&, const Location&, std::uint8_t) override {}
    std::string SideText(int side) override
    {
        std::string text = TextOrEmpty(1100, side);
        if (!text.empty()) return text;
        return side == 1 ? "Spouse" : "Taxpayer";
    }
    void Note(const std::string& text) override { Record(0, 0, text); }
    bool AutomaticCalculation() override { return false; }

    // MessageBoxHost
    std::optional<int> RunMessageBox(const MessageBoxRequest& box) override
    {
        Record(box.group, box.index, box.text);
        if (box.buttons.size() <= 1) return box.buttons.empty() ? kButtonCancel : box.buttons.front().id;
        switch (NextAnswer(ScriptAnswer::kYes)) {
            case ScriptAnswer::kNo:
                return kButtonNo;
            case ScriptAnswer::kCancel:
                return kButtonCancel;
            case ScriptAnswer::kYes:
            case ScriptAnswer::kOk:
                return kButtonYes;
        }
        return kButtonYes;
    }
    int RunPrompt(const PromptRequest& prompt, std::string&) override
    {
        Record(prompt.group, prompt.promptIndex, prompt.prompt);
        return kButtonCancel;
    }
    void ShowPlainMessage(const std::string& text) override { Record(0, 0, text); }
    void EndProgram() override { throw ScriptError{"the program was ended by a fatal message"}; }

    // The last box shown, taken off the record: the message of an entry
    // refused at once, which ends the script.
    struct Box {
        std::string number;  // "group/index"
        std::string text;
    };
    Box TakeLastBox()
    {
        if (shown.empty()) return {};
        std::string line = std::move(shown.back());
        shown.pop_back();
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) return {{}, line};
        return {line.substr(0, colon), line.substr(colon + 2)};
    }

private:
    ScriptAnswer NextAnswer(ScriptAnswer fallback)
    {
        if (answers.empty()) return fallback;
        const ScriptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // One line a box: the line ends of its text become blanks.
    void Record(int group, int index, const std::string& text)
    {
        std::string line = std::to_string(group) + "/" + std::to_string(index) + ": " + text;
        for (char& c : line) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        shown.push_back(std::move(line));
    }
    static std::string TextOrEmpty(int group, int index);
    static std::string FormatNumbered(int group, int index, const std::vector<std::string>& args);
};

std::string ScriptHost::TextOrEmpty(int group, int index)
{
    return Text(static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(index));
}

// The numbered text with its printf arguments; without the text, the
// arguments joined (a box is never lost from the record).
std::string ScriptHost::FormatNumbered(int group, int index, const std::vector<std::string>& args)
{
    const std::string format = TextOrEmpty(group, index);
    if (format.empty()) {
        std::string joined;
        for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + arg;
        return joined;
    }
    std::vector<MessageArg> list;
    for (const std::string& arg : args) list.emplace_back(arg);
    return FormatMessageText(format, list);
}

// ---------------------------------------------------------------------------
// The view through which the script commits cells: it shows the current
// copy of one form on one side, with the committed cell as its field.

class ScriptView : public DocumentView {
public:
    ScriptView(ReturnDocument& document, const Location& at) : DocumentView(document, at) {}

    std::optional<Location> CurrentField() const override { return location; }
    void StoreRoutineResult(std::int32_t result) override { routineResult = result; }
    void OnClose() override {}

    std::int32_t routineResult = 0;
};

// ---------------------------------------------------------------------------

struct CellName {
    std::string code;
    std::uint16_t form = 0;
    std::uint16_t cell = 0;
};

class ScriptRunner {
public:
    ScriptRunner(ScriptHost& host, DocumentSettings settings, std::ostream& out, bool allowFiles)
        : host_(host), settings_(std::move(settings)), out_(out), allowFiles_(allowFiles)
    {}
    ~ScriptRunner() { CloseDocument(); }

    // Runs one command; throws ScriptError for a bad command.
    void Run(const std::vector<std::string>& words);
    bool refused() const { return refused_; }

private:
    ReturnDocument& Document()
    {
        if (!document_) throw ScriptError{"no return is open (use new or open first)"};
        return *document_;
    }
    void CloseDocument()
    {
        view_.reset();
        document_.reset();
    }
    void NewDocument();
    void OpenDocument(const std::string& path);
    void SaveDocument(const std::string& path);
    void SelectSide(const std::string& side, const std::string& spouseName);
    void SelectCopy(const std::string& code, const std::string& number);
    void LinkNewCopy(const std::string& line, const std::string& code, const std::string& alias);
    void PrintApplies(const std::string& code);
    void SetCell(const std::string& name, const std::string& value, bool asOverride);
    void RemoveOverride(const std::string& name);
    void Recalculate();
    // The cell's value in the driver's plain form, or as a field of
    // `shownAs` shows it where that differs (ShownValue), then its label.
    void PrintCell(const CellName& name, const std::string& label = {}, std::optional<int> shownAs = std::nullopt);
    void Dump(const std::string& code);
    void PrintMessages();
    void PrintToFile(const std::string& path);
    void WriteLetter(const std::string& path);

    // Where open reads PATH and save, print and letter write it: in the work
    // folder (a name, or a path below it); a path that leads out of it is a
    // script error.
    fs::path InWorkFolder(const std::string& path) const;
    CellName ParseCellName(const std::string& text) const;
    std::uint16_t FormOf(const std::string& code) const;
    FormCell& CellOfName(const CellName& name, std::uint16_t* copy);
    ScriptView& ViewAt(const Location& at);
    std::string FormatValue(const FormCell& cell) const;

    ScriptHost& host_;
    DocumentSettings settings_;
    std::ostream& out_;
    bool allowFiles_ = true;
    std::unique_ptr<ReturnDocument> document_;
    std::unique_ptr<ScriptView> view_;
    bool expectRefusal_ = false;
    bool refused_ = false;
};

fs::path ScriptRunner::InWorkFolder(const std::string& path) const
{
    if (path.empty()) throw ScriptError{"a file name is expected"};
    std::error_code error;
    // Links already there are followed, so that none leads out unseen.
    const fs::path folder = fs::weakly_canonical(fs::absolute(settings_.clientsDirectory), error);
    fs::path target = error ? fs::path() : fs::weakly_canonical(folder / path, error);
    if (error || target.filename().empty()) throw ScriptError{"not a file in the work folder: " + path};
    const fs::path below = target.lexically_relative(folder);
    if (below.empty() || below == "." || *below.begin() == "..") throw ScriptError{path + " is not in the work folder"};
    return target;
}

std::uint16_t ScriptRunner::FormOf(const std::string& code) const
{
    const std::uint16_t form = FindFormNumber(code);
    if (form == kNoFormNumber || form >= 1024) throw ScriptError{"no form has the code " + code};
    return form;
}

CellName ScriptRunner::ParseCellName(const std::string& text) const
{
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw ScriptError{"a cell is written CODE.CELL: " + text};
    CellName name;
    name.code = text.substr(0, dot);
    name.form = FormOf(name.code);
    const std::string number = text.substr(dot + 1);
    if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 4)
        throw ScriptError{"not a cell number: " + number};
    name.cell = static_cast<std::uint16_t>(std::stoi(number));
    return name;
}

FormCell& ScriptRunner::CellOfName(const CellName& name, std::uint16_t* copy)
{
    ReturnDocument& document = Document();
    FormSet* set = document.formSet(document.currentSide());
    if (!set) throw ScriptError{"the current side has no return"};
    const std::uint16_t current = CurrentFormCopyNumber(name.form, *set);
    if (current == 0) throw ScriptError{name.code + " has no copy (use copy " + name.code + " N)"};
    FormCell* cell = CellAt(name.form, name.cell, current, *set);
    if (!cell) throw ScriptError{name.code + " has no cell " + std::to_string(name.cell)};
    if (copy) *copy = current;
    return *cell;
}

ScriptView& ScriptRunner::ViewAt(const Location& at)
{
    if (!view_) view_ = std::make_unique<ScriptView>(Document(), at);
    view_->location = at;
    view_->routineResult = 0;
    return *view_;
}

std::string ScriptRunner::FormatValue(const FormCell& cell) const
{
    char buffer[64];
    switch (cell.type) {
        case CellType::kAmount:
            std::snprintf(buffer, sizeof buffer, "%.2f", RoundToCents(AmountOf(cell)) + 0.0);
            return buffer;
        case CellType::kLong:
            return std::to_string(LongOf(cell));
        case CellType::kText: {
            std::string quoted(1, '"');
            quoted.append(TextOf(cell));
            quoted.push_back('"');
            return quoted;
        }
        case CellType::kNone:
            return "none";
    }
    return "none";
}

// What a form's layout shows of one of its lines: the format of its first
// field, and the calculated and overridable marks of all its fields
// together; no field, and no marks, for a line the layout does not show.
struct LineField {
    std::optional<int> format;
    std::uint16_t marks = 0;
};

std::map<std::uint16_t, LineField> FieldsOfForm(std::uint16_t form)
{
    PrintLayout layout;
    const Location where = InitLocationForm(form, 0);
    LoadPrintLayout(layout, &where, 1, 1, 0);
    std::map<std::uint16_t, LineField> fields;
    for (const LayoutCell& field : layout.cells) {
        if (field.address.form != form) continue;
        LineField& found = fields[field.address.cell];
        if (!found.format) found.format = field.format;
        found.marks |= field.flags & (layout_cell_flag::kCalculated | layout_cell_flag::kOverridable);
    }
    FreeLayoutContents(layout);
    return fields;
}

LineField FieldOfLine(std::uint16_t form, std::uint16_t line)
{
    const std::map<std::uint16_t, LineField> fields = FieldsOfForm(form);
    const auto found = fields.find(line);
    return found != fields.end() ? found->second : LineField{};
}

bool IsDateFormat(int format)
{
    return format >= field_format::kDmy && format <= field_format::kWordyDate;
}

bool ReadsAnAmount(int format)
{
    return format == field_format::kDollar || format == field_format::kDollarNoCents ||
           format == field_format::kDollarNotNeg;
}

// Formats that read a whole number as it is typed, with their checks.
bool ReadsAWholeNumber(int format)
{
    return format == field_format::kDecimalInteger || format == field_format::kInteger ||
           format == field_format::kIntegerNotNeg || format == field_format::kSin ||
           (format >= field_format::kPopupChoiceFirst && format < field_format::kPopupDescriptionFirst);
}

// A value as a field of `format` shows it, in the program's language: a
// date in the field's date format, a social insurance number in its
// format, a yes/no answer as its letter, a choice or a numbered text as its
// words (quoted, as texts are). Nothing where the driver's plain form is
// what the field shows (amounts, counts, plain texts), for an empty value
// and for a field whose format does not fit the cell.
std::optional<std::string> ShownValue(const FormCell& cell, int format)
{
    if (IsFieldEmpty(cell)) return std::nullopt;
    const auto trimmed = [](std::string text) {
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    if (format >= field_format::kNumberedTextFirst && format <= 255) {
        if (cell.type != CellType::kLong) return std::nullopt;
        return '"' + trimmed(FormatFieldValue(cell, format, -1)) + '"';
    }
    const bool dateOrSin = IsDateFormat(format) || format == field_format::kSin;
    if (dateOrSin && cell.type == CellType::kLong) return trimmed(FormatFieldValue(cell, format, -1));
    if (format == field_format::kYesNo && cell.type == CellType::kText)
        return '"' + trimmed(FormatFieldValue(cell, format, -1)) + '"';
    return std::nullopt;
}

// Digits with an optional sign and decimals: no exponent, no hexadecimal,
// no infinity, no thousands commas.
bool IsPlainAmount(const std::string& value)
{
    bool digits = false;
    bool point = false;
    for (std::size_t i = (!value.empty() && (value[0] == '-' || value[0] == '+')) ? 1 : 0; i < value.size(); ++i) {
        if (value[i] >= '0' && value[i] <= '9')
            digits = true;
        else if (value[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A script's value as a preparer would type it into the line's field: the
// text, and the format that reads it. The driver takes plain amounts, whole
// numbers, yyyy-mm-dd dates and texts; each is read by the field's own
// format where that format reads the value's form (a social insurance number
// is checked as one, a popup choice against its list), a date by the
// format whose mask is yyyy-mm-dd. A value of no form the driver takes is a
// script error; one the field's format refuses is refused by the commit,
// with the format's message.
struct TypedValue {
    std::string text;
    int format = field_format::kString;
};

TypedValue TypedAs(const FormCell& cell, const std::string& value, std::optional<int> fieldFormat)
{
    const int format = fieldFormat.value_or(-1);
    switch (cell.type) {
        case CellType::kText: {
            const FieldFormat* own = FindFieldFormat(format);
            return {value, own != nullptr && own->cellType == CellType::kText ? format : field_format::kString};
        }
        case CellType::kAmount:
            // A typo reaches the field's format, which refuses it; what the
            // window would read as an amount in another form ("1,200",
            // "(5)", "-") is not one the driver takes.
            if (!IsPlainAmount(value) && ParseAmountText(value)) throw ScriptError{"not an amount: " + value};
            return {value, ReadsAnAmount(format) ? format : field_format::kDollar};
        case CellType::kLong: {
            int year = 0, month = 0, day = 0;
            char tail = 0;
            if (value.size() == 10 && value[4] == '-' && value[7] == '-' &&
                std::sscanf(value.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3)
                return {value, field_format::kY4md};
            std::size_t used = 0;
            long long number = 0;
            try {
                number = std::stoll(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || value.empty() || number < INT32_MIN || number > INT32_MAX)
                throw ScriptError{"not a whole number or yyyy-mm-dd date: " + value};
            // A number in a field of another format (a date, a radio
            // button, a numbered text) is the value the cell holds.
            return {value, ReadsAWholeNumber(format) ? format : field_format::kInteger};
        }
        case CellType::kNone:
            break;
    }
    throw ScriptError{"the cell holds no value"};
}

// What a value refused by its field's format was taken for.
std::string RefusedAs(int format)
{
    if (ReadsAnAmount(format) || format == field_format::kDecimalInteger) return "not an amount";
    if (IsDateFormat(format)) return "not a date";
    if (format == field_format::kSin) return "not a social insurance number";
    if (format >= field_format::kPopupChoiceFirst) return "not a choice of the line's list";
    return "refused";
}

void ScriptRunner::NewDocument()
{
    CloseDocument();
    auto document = std::make_unique<ReturnDocument>(host_, settings_);
    if (!document->New()) throw ScriptError{"new failed"};
    document_ = std::move(document);
}

void ScriptRunner::OpenDocument(const std::string& path)
{
    // Confined as save is: a file outside the work folder is not read, nor
    // its folder recovered.
    const fs::path file = InWorkFolder(path);
    CloseDocument();
    auto document = OpenClientReturn(host_, settings_, file.string());
    if (!document) throw ScriptError{"cannot open " + path};
    document_ = std::move(document);
}

void ScriptRunner::SaveDocument(const std::string& path)
{
    host_.fileToSave = SpecOfPath(InWorkFolder(path).string());
    const bool saved = Document().SaveAs();
    host_.fileToSave.reset();
    if (!saved) throw ScriptError{"cannot save " + path};
}

void ScriptRunner::SelectSide(const std::string& side, const std::string& spouseName)
{
    ReturnDocument& document = Document();
    int wanted = 0;
    if (side == "spouse")
        wanted = 1;
    else if (side != "taxpayer" || !spouseName.empty())
        throw ScriptError{"side is taxpayer, or spouse with an optional spouse file name"};
    if (wanted == 1 && !document.HasSpouse()) {
        // As a spouse file name entered on the dependants form: the name given,
        // else the taxpayer's file name followed by "-spouse".
        std::string name = spouseName;
        if (name.empty()) {
            name = document.clientFile(0).name;
            if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
            name += "-spouse";
        }
        if (AssignSideFile(1, name, document) != AssignResult::kAssigned || !document.HasSpouse())
            throw ScriptError{"no spouse return could be made for " + name};
    }
    if (document.currentSide() != wanted) document.SwitchSide();
    if (document.currentSide() != wanted) throw ScriptError{"the side did not change"};
}

void ScriptRunner::SelectCopy(const std::string& code, const std::string& number)
{
    ReturnDocument& document = Document();
    const std::uint16_t form = FormOf(code);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 4)
        throw ScriptError{"not a copy number: " + number};
    const int n = std::stoi(number);
    if (n < 1 || n > 0xFFFE) throw ScriptError{"not a copy number: " + number};
    const int side = document.currentSide();
    FormSet* set = document.formSet(side);
    FormSlot* slot = set ? FormSlotOf(form, *set) : nullptr;
    if (!slot || slot->cellsPerCopy == 0) throw ScriptError{code + " is not a form of the return"};
    const std::uint16_t copy = static_cast<std::uint16_t>(n);
    if (!FindFormCopy(form, copy, *set)) {
        if (IsSingleCopyForm(*slot)) throw ScriptError{code + " has only copy 1"};
        // As the window refuses it: a copy past what a client file holds.
        if (const int reason = WhyClientFileCannotTakeCopy(form, *set); reason != 0) {
            const auto limit = reason == kCopyLimitReached ? limits::kCopiesPerFormMax : limits::kCellsPerClientFileMax;
            const std::string label = GetFormLabel(form);
            const MessageArg args[] = {MessageArg(label.empty() ? code : label), MessageArg(static_cast<int>(limit))};
            std::string text = FormatMessageText(Text(900, static_cast<std::uint16_t>(reason)), args);
            std::replace(text.begin(), text.end(), '\n', ' ');
            throw ScriptError{text};
        }
        const std::uint16_t added = AddFormCopy(form, *set);
        if (added == 0) throw ScriptError{"cannot add a copy of " + code};
        if (added != copy) RenumberCopy(added, copy, *slot);
        SelectFormCopy(form, copy, *set);
        FormPosition& position = document.position();
        SetPositionSide(side, position);
        position.form = static_cast<std::int16_t>(form);
        position.copy = static_cast<std::int16_t>(copy);
        position.cell = 0;
        ProgramEngineHooks().initFormCopyDefaults(position);
    }
    SelectFormCopy(form, copy, *set);
}

void ScriptRunner::LinkNewCopy(const std::string& line, const std::string& code, const std::string& alias)
{
    ReturnDocument& document = Document();
    const CellName at = ParseCellName(line);
    const std::uint16_t form = FormOf(code);
    const std::uint16_t parentForm = alias.empty() ? form : FormOf(alias);
    const int side = document.currentSide();
    FormSet* set = document.formSet(side);
    FormSlot* slot = set ? FormSlotOf(form, *set) : nullptr;
    if (!slot || slot->cellsPerCopy == 0 || IsSingleCopyForm(*slot)) throw ScriptError{code + " has no copies to link"};
    if (!FindFormCopy(at.form, 0, *set)) throw ScriptError{at.code + " has no copy (use copy " + at.code + " N)"};
    if (at.cell >= FindFormCopy(at.form, 0, *set)->cellCount())
        throw ScriptError{at.code + " has no line " + std::to_string(at.cell)};
    FormPosition& position = document.position();
    SetPositionSide(side, position);
    Location a = InitLocationCell(at.form, 0, at.cell, static_cast<std::int16_t>(side));
    Location b = InitLocationCopy(form, 0, static_cast<std::int16_t>(side));
    const std::optional<Location> target = CreateCopyLinkNumbered(position, a, b, parentForm);
    if (!target) throw ScriptError{"cannot link a copy of " + code + " under " + line};
    SelectFormCopy(form, target->copy, *set);
    position.form = static_cast<std::int16_t>(form);
    position.copy = static_cast<std::int16_t>(target->copy);
    position.cell = 0;
    ProgramEngineHooks().initFormCopyDefaults(position);
    SelectFormCopy(form, target->copy, *set);
    document.SetModified(true);
    document.SetRecalculationPending(true);
    out_ << "linked " << code << " " << target->copy << " under " << at.code << "." << at.cell << "\n";
}

void ScriptRunner::PrintApplies(const std::string& code)
{
    ReturnDocument& document = Document();
    const std::uint16_t form = FormOf(code);
    const int side = document.currentSide();
    const PrintFormatTable* table = document.printFormatTable(side);
    if (table == nullptr || form >= table->size()) throw ScriptError{"the return has no table of its forms"};
    FormPosition& position = document.position();
    SetPositionSide(side, position);
    ProgramEngineHooks().computeDefaultApplicability(position);
    const PrintFormatEntry& entry = (*table)[form];
    const char* answer = entry.applicableChoice == kFormNotAvailable ? "not available"
                         : IsFormApplicable(entry)                   ? "yes"
                                                                     : "no";
    out_ << code << " applies = " << answer << "\n";
}

void ScriptRunner::SetCell(const std::string& text, const std::string& value, bool asOverride)
{
    ReturnDocument& document = Document();
    const CellName name = ParseCellName(text);
    std::uint16_t copy = 0;
    const FormCell& cell = CellOfName(name, &copy);
    const LineField field = FieldOfLine(name.form, name.cell);
    const TypedValue typed = TypedAs(cell, value, field.format);
    constexpr std::uint16_t kOverridableLine = layout_cell_flag::kCalculated | layout_cell_flag::kOverridable;
    const Location at = InitLocationCell(name.form, copy, name.cell, static_cast<std::int16_t>(document.currentSide()));
    const FieldEntry entry{at, typed.text, typed.format, (field.marks & kOverridableLine) == kOverridableLine};
    // Committed as a field commits what is typed into it. Where the window
    // would ask whether to override a calculated line, set is refused: the
    // value would be replaced at the next recalculation. Once overridden, a
    // new value replaces the overriding one.
    ScriptView& view = ViewAt(at);
    const EntryOutcome outcome =
        document.CommitEntry(entry, asOverride ? OverrideEntry::kAlways : OverrideEntry::kNever, &view);
    switch (outcome) {
        case EntryOutcome::kTaken:
        case EntryOutcome::kUnchanged:
            break;
        case EntryOutcome::kCalculated: {
            const std::string line = name.code + "." + std::to_string(name.cell);
            throw ScriptError{line + " is calculated: use override " + line +
                              " VALUE to keep a value of your own over the calculation"};
        }
        case EntryOutcome::kFormNotKept:
        case EntryOutcome::kValueRefused: {
            // The message the window shows, which names the line when the
            // client file could not keep the entry.
            const ScriptHost::Box box = host_.TakeLastBox();
            if (box.number == "900/74") throw ScriptError{box.text};
            throw ScriptError{RefusedAs(typed.format) + ": " + value + ": " + box.text};
        }
        case EntryOutcome::kRoutineRefused:
            out_ << "refused " << name.code << "." << name.cell << "\n";
            if (!expectRefusal_) refused_ = true;
            break;
    }
    expectRefusal_ = false;
}

void ScriptRunner::RemoveOverride(const std::string& text)
{
    ReturnDocument& document = Document();
    const CellName name = ParseCellName(text);
    std::uint16_t copy = 0;
    CellOfName(name, &copy);
    const Location at = InitLocationCell(name.form, copy, name.cell, static_cast<std::int16_t>(document.currentSide()));
    ScriptView& view = ViewAt(at);
    document.ClearOverrideMark(at);
    document.OverrideRemoved(view);
    document.SetModified(true);
    document.SetRecalculationPending(true);
}

void ScriptRunner::Recalculate()
{
    ReturnDocument& document = Document();
    const bool saved = InterruptionEnabled();
    SetInterruptionEnabled(false);
    document.SetRecalculationPending(true);
    document.RecalculateNow();
    SetInterruptionEnabled(saved);
}

void ScriptRunner::PrintCell(const CellName& name, const std::string& label, std::optional<int> shownAs)
{
    const FormCell& cell = CellOfName(name, nullptr);
    const std::optional<std::string> shown = shownAs ? ShownValue(cell, *shownAs) : std::nullopt;
    out_ << name.code << "." << name.cell << " = " << AnsiToUtf8(shown ? *shown : FormatValue(cell));
    if (!label.empty()) out_ << "  (" << AnsiToUtf8(label) << ")";
    out_ << "\n";
}

// A slip's box: a drawn box that frames this field and no other.
const LayoutBox* BoxOfField(const PrintLayout& layout, const LayoutCell& field)
{
    const auto frames = [](const LayoutBox& box, const LayoutCell& c) {
        return c.x >= box.x1 && c.x < box.x2 && c.y >= box.y1 && c.y <= box.y2;
    };
    for (const LayoutBox& box : layout.boxes) {
        if (!frames(box, field)) continue;
        const auto held = std::count_if(layout.cells.begin(), layout.cells.end(),
                                        [&](const LayoutCell& c) { return frames(box, c); });
        return held == 1 ? &box : nullptr;
    }
    return nullptr;
}

// The words of a slip's box: its number, beside the amount, then its name,
// over it.
std::string WordsOfBox(const PrintLayout& layout, const LayoutBox& box, const LayoutCell& field)
{
    std::string number, name;
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        const LayoutText& text = layout.texts[i];
        if (text.x < box.x1 || text.x >= box.x2 || text.y < box.y1 || text.y > box.y2) continue;
        std::string words = OemToAnsi(layout.TextString(i));
        words.erase(0, words.find_first_not_of(' '));
        words.erase(words.find_last_not_of(' ') + 1);
        std::string& part = text.y >= field.y ? number : name;
        if (!words.empty()) part += (part.empty() ? "" : " ") + words;
    }
    return number.empty() || name.empty() ? number + name : number + "  " + name;
}

// The words that the form's screen layout shows on the row of each of its
// lines, left of the line's first field (its number and its label), or in
// the slip's box that holds it, in the script's language.
std::map<std::uint16_t, std::string> LineLabelsOf(std::uint16_t form)
{
    PrintLayout layout;
    const Location where = InitLocationForm(form, 0);
    LoadPrintLayout(layout, &where, CurrentOptions().UseFrench() ? 0 : 1, 0, 0);
    std::map<std::uint16_t, std::string> labels;
    for (const LayoutCell& field : layout.cells) {
        if (field.address.form != form || labels.contains(field.address.cell)) continue;
        if (const LayoutBox* box = BoxOfField(layout, field)) {
            if (std::string words = WordsOfBox(layout, *box, field); !words.empty())
                labels[field.address.cell] = std::move(words);
            continue;
        }
        // A text stands on a field's row when its baseline is at the
        // field's foot, a few units below the field's top.
        std::map<int, std::string> row;
        for (std::size_t i = 0; i < layout.texts.size(); ++i) {
            const LayoutText& text = layout.texts[i];
            if (text.x >= field.x || text.y < field.y || text.y > field.y + 4) continue;
            std::string words = OemToAnsi(layout.TextString(i));
            words.erase(0, words.find_first_not_of(' '));
            words.erase(words.find_last_not_of(' ') + 1);
            if (!words.empty()) row[text.x] = std::move(words);
        }
        // The line's number, shown in both margins, is said once.
        std::string label;
        for (const auto& [x, words] : row) {
            if (words != row.begin()->second || label.empty()) label += (label.empty() ? "" : "  ") + words;
        }
        if (!label.empty()) labels[field.address.cell] = std::move(label);
    }
    FreeLayoutContents(layout);
    return labels;
}

void ScriptRunner::Dump(const std::string& code)
{
    CellName name;
    name.code = code;
    name.form = FormOf(code);
    ReturnDocument& document = Document();
    FormSet* set = document.formSet(document.currentSide());
    FormCopy* copy = set ? FindFormCopy(name.form, 0, *set) : nullptr;
    if (!copy) throw ScriptError{code + " has no copy (use copy " + code + " N)"};
    const std::map<std::uint16_t, std::string> labels = LineLabelsOf(name.form);
    const std::map<std::uint16_t, LineField> fields = FieldsOfForm(name.form);
    for (std::uint16_t i = 0; i < copy->cellCount(); ++i) {
        if (IsBlankCell(copy->cells[i])) continue;
        name.cell = i;
        // Each value as its line's field shows it, with the words the form
        // shows for the line.
        const auto label = labels.find(i);
        const auto field = fields.find(i);
        PrintCell(name, label != labels.end() ? label->second : std::string(),
                  field != fields.end() ? field->second.format : std::nullopt);
    }
}

void ScriptRunner::PrintToFile(const std::string& path)
{
    ReturnDocument& document = Document();
    const fs::path target = InWorkFolder(path);
    const std::string problem = PrintReturnToFile(document, target.string(), !CurrentOptions().UseFrench());
    if (!problem.empty()) throw ScriptError{"cannot print " + path + ": " + problem};
    out_ << "printed " << path << "\n";
}

void ScriptRunner::PrintMessages()
{
    for (const std::string& line : host_.shown) out_ << AnsiToUtf8(line) << "\n";
    host_.shown.clear();
}

void ScriptRunner::Run(const std::vector<std::string>& words)
{
    const std::string& command = words.front();
    const auto need = [&](std::size_t count) {
        if (words.size() != count + 1)
            throw ScriptError{command + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s")};
    };
    if (command == "new") {
        need(0);
        NewDocument();
    } else if (command == "open") {
        need(1);
        if (!allowFiles_) throw ScriptError{"files are not allowed here"};
        OpenDocument(words[1]);
    } else if (command == "save") {
        need(1);
        if (!allowFiles_) throw ScriptError{"files are not allowed here"};
        SaveDocument(words[1]);
    } else if (command == "side") {
        if (words.size() != 2 && words.size() != 3)
            throw ScriptError{"side takes taxpayer or spouse, and for a new spouse return its file name"};
        SelectSide(words[1], words.size() == 3 ? words[2] : std::string());
    } else if (command == "copy") {
        need(2);
        SelectCopy(words[1], words[2]);
    } else if (command == "link") {
        if (words.size() != 3 && words.size() != 4)
            throw ScriptError{"link takes CODE.LINE, the form of the new copy and optionally the form it is known by"};
        LinkNewCopy(words[1], words[2], words.size() == 4 ? words[3] : std::string());
    } else if (command == "applies") {
        need(1);
        PrintApplies(words[1]);
    } else if (command == "set") {
        need(2);
        SetCell(words[1], words[2], false);
    } else if (command == "override") {
        need(2);
        SetCell(words[1], words[2], true);
    } else if (command == "unoverride") {
        need(1);
        RemoveOverride(words[1]);
    } else if (command == "recalc") {
        need(0);
        Recalculate();
    } else if (command == "get") {
        need(1);
        PrintCell(ParseCellName(words[1]));
    } else if (command == "dump") {
        need(1);
        Dump(words[1]);
    } else if (command == "answer") {
        need(1);
        const std::string& a = words[1];
        if (a == "yes")
            host_.answers.push_back(ScriptAnswer::kYes);
        else if (a == "no")
            host_.answers.push_back(ScriptAnswer::kNo);
        else if (a == "cancel")
            host_.answers.push_back(ScriptAnswer::kCancel);
        else if (a == "ok")
            host_.answers.push_back(ScriptAnswer::kOk);
        else
            throw ScriptError{"answer is yes, no, cancel or ok"};
    } else if (command == "print") {
        need(1);
        if (!allowFiles_) throw ScriptError{"files are not allowed here"};
        PrintToFile(words[1]);
    } else if (command == "messages") {
        need(0);
        PrintMessages();
    } else if (command == "expect-refusal") {
        need(0);
        expectRefusal_ = true;
    } else if (command == "letter") {
        need(1);
        if (!allowFiles_) throw ScriptError{"files are not allowed here"};
        WriteLetter(words[1]);
    } else if (command == "review") {
        if (words.size() > 2 || (words.size() == 2 && words[1] != "efile"))
            throw ScriptError{"review takes no argument or efile"};
        const std::uint16_t form = words.size() == 2 ? kEfileReportForm : kReviewReportForm;
        for (const std::string& line : ReportLines(form, Document())) out_ << AnsiToUtf8(line) << "\n";
    } else {
        throw ScriptError{"unknown command " + command};
    }
}

// The client letter of the open return (tovlet) into `path`: its text in
// UTF-8 when the path ends in ".txt", else a PDF drawn by the driver device
// as a print job draws a letter. The template is the one of the runtime
// folder, in the script's language.
void ScriptRunner::WriteLetter(const std::string& path)
{
    ReturnDocument& document = Document();
    const fs::path target = InWorkFolder(path);
    // A FIFO, a device or a folder in its place is refused before anything
    // could block on it.
    std::error_code status;
    if (const fs::file_status kind = fs::symlink_status(target, status); fs::exists(kind) && !fs::is_regular_file(kind))
        throw ScriptError{path + " is not a regular file"};
    const fs::path runtime = fs::path(settings_.formsDatabasePath).parent_path();
    std::error_code error;
    const fs::path previous = fs::current_path(error);
    fs::current_path(runtime, error);
    MemoryStream letter("letter");
    const bool made = !error && PrintLetter(letter, forms::kTovlet, document.position(), CurrentOptions().UseFrench());
    fs::current_path(previous, error);
    if (!made) throw ScriptError{"the letter could not be made"};
    const std::string oem(letter.bytes().begin(), letter.bytes().end());
    if (target.extension() == ".txt") {
        const std::string text = AnsiToUtf8(OemToAnsi(oem));
        std::FILE* out = OpenForWriting(target.string(), write_open::kTruncate | write_open::kNoFollow);
        const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (!out || std::fclose(out) != 0 || !written) throw ScriptError{"cannot write " + path};
        return;
    }
    PrintJobOptions options = DefaultPrintJobOptions();
    options.formSet = document.position().currentSet;
    options.english = CurrentOptions().UseFrench() ? 0 : 1;
    WindowsDriverPort port(&options, target.string());
    if (!port.Ok())
        throw ScriptError{"cannot print to " + target.string() + (port.Error().empty() ? "" : ": " + port.Error())};
    PrintTextOnPort(SplitTextLines(oem), port, true, 0);
}

// The resource files named by the settings of the runtime folder, found and
// checked as the program does at start-up from its own folder. Nothing when
// they can be used; else what is wrong, on one line: the script is refused
// as the program refuses to start, rather than run with empty texts.
std::optional<std::string> LoadRuntimeResources(const std::string& runtimeDirectory)
{
    std::error_code error;
    const fs::path previous = fs::current_path(error);
    fs::current_path(runtimeDirectory, error);
    if (error) return "the runtime folder " + runtimeDirectory + " cannot be entered";
    const std::optional<ResourceProblem> problem = Resources().Load();
    fs::current_path(previous, error);
    if (!problem) return std::nullopt;
    Resources().Clear();
    std::string text = ResourceProblemText(*problem) + " (" + problem->path.string() +
                       (problem->detail.empty() ? "" : ": " + problem->detail) + ")";
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

int RunScript(std::istream& in, std::ostream& out, std::ostream& err, const ScriptOptions& options)
{
    InstallCalculation();
    InstallDiagnostics();
    ScriptHost host;
    SetMessageBoxHost(&host);
    const bool french = options.language == "fr";
    CurrentOptions().Set(ProgramOptions::kUseFrench, french);
    if (const std::optional<std::string> problem = LoadRuntimeResources(options.runtimeDirectory)) {
        err << options.scriptName << ": " << AnsiToUtf8(*problem) << "\n";
        SetMessageBoxHost(nullptr);
        return 2;
    }
    // The printed pages' title lines name the forms as the form lists do;
    // without the lists a page prints its own title instead.
    (void)LoadFormLists();
    SetPrinterDefinitionFolder(fs::path(options.runtimeDirectory) / "sys_data");
    Resources().SetFrench(french);

    DocumentSettings settings;
    settings.clientsDirectory = options.workDirectory;
    settings.fmtsDirectory = (fs::path(options.runtimeDirectory) / "fmts").string();
    settings.formsDatabasePath = (fs::path(options.runtimeDirectory) / "frms.db").string();
    // The driver honours the locks like the program, so that two drivers
    // (or a driver and the program) never lose each other's save.
    settings.networkLocking = true;

    int status = 0;
    {
        ScriptRunner runner(host, settings, out, options.allowFiles);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            try {
                // Scripts are UTF-8; the program's texts are ANSI.
                // Malformed UTF-8 and characters without an ANSI byte become
                // NUL, which no entry accepts (the file cannot keep it).
                const std::vector<std::string> words = SplitWords(Utf8ToAnsi(line, '\0'));
                if (words.empty()) continue;
                runner.Run(words);
                out.flush();
            } catch (const ScriptError& error) {
                out.flush();
                err << options.scriptName << ":" << number << ": " << AnsiToUtf8(error.message) << "\n";
                for (const std::string& box : host.shown) err << "  shown: " << AnsiToUtf8(box) << "\n";
                status = 2;
                break;
            }
        }
        if (status == 0) status = runner.refused() ? 1 : 0;
    }
    SetMessageBoxHost(nullptr);
    return status;
}

}  // namespace quillon
