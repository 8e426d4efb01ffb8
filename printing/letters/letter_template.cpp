// The letter-template reader and interpreter. The reader turns the bytes
// into pieces and refuses what the interpreter could not run; the
// interpreter keeps the flags of a running template (hidden, print, last,
// line empty, command on line) and writes the lines.
#include "printing/letters/letter_template.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/files/data_stream.h"
#include "core/files/file_bytes.h"
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/text/charset.h"
#include "engine/rule_cells.h"
#include "printing/layout/layout_expression.h"
#include "printing/letters/client_letter_builder.h"

#include <cctype>
#include <cstdio>
#include <iterator>

namespace quillon {

namespace {

// Produces the text of a client letter from a template file and the cells of a return. PrintLetter
// and EvaluateLetter choose the file name and go through LetterTextOf, which reads the file, has
// TemplateReader split it into text, line-end and command pieces, fills the letter worksheet and
// lets LetterRun work through the pieces. The worksheet and the expression return must be set
// before the run, because commands read cells. For the print service the output is not the letter
// itself but numbered records of cell values and printed lines.
constexpr int kDateFormat = 33;
constexpr int kDateWidth = 30;
constexpr int kAmountFormat = 5;
constexpr int kLongFormat = 9;
constexpr int kNumberWidth = 12;
constexpr char kFormFeed = '\f';
// Message (900, 91): a template that cannot be used, with its name and why.
constexpr int kTemplateRefused = 91;
// Shown when the error's field is "file"; other refusals use kTemplateRefused, which also gives
// the line and the reason.
constexpr int kCannotOpen = 24;

// A blank ends a command name, and the parenthesis must follow the name directly, so "@DATE ()" is
// refused.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented characters can have where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Makes one pass over the bytes, with at_ as the shared position of Read and ReadCommand. It holds
// only a view and a reference, so bytes and name must outlive it, and an object serves for one
// Read.
class TemplateReader {
public:
    TemplateReader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    Expected<LetterTemplate> Read()
    {
        if (bytes_.size() > kMaxLetterTemplateBytes)
            return Refuse("size", std::to_string(bytes_.size()) + " bytes is more than a template may hold (" +
                                      std::to_string(kMaxLetterTemplateBytes) + ")");
        LetterTemplate letter;
        bool lineEmpty = true;
        std::size_t lineLength = 0;
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            if (c == '\0') return Refuse("text", "a NUL byte (this is not a text file)");
            // Carriage returns are dropped, so files with CR LF and with LF line ends give the
            // same pieces.
            if (c == '\r') {
                ++at_;
                continue;
            }
            if (c == '\n') {
                letter.pieces.push_back({LetterPiece::Kind::kLineEnd, {}, {}, false});
                ++at_;
                ++line_;
                lineStart_ = at_;
                lineEmpty = true;
                lineLength = 0;
                continue;
            }
            if (++lineLength > kMaxLetterLine)
                return Refuse("line", "the line is longer than " + std::to_string(kMaxLetterLine) + " characters");
            if (c != '@') {
                // Neighbouring characters join one text piece; a line end or a command starts a
                // new one.
                if (letter.pieces.empty() || letter.pieces.back().kind != LetterPiece::Kind::kText)
                    letter.pieces.push_back({LetterPiece::Kind::kText, {}, {}, false});
                letter.pieces.back().text.push_back(c);
                lineEmpty = false;
                ++at_;
                continue;
            }
            auto command = ReadCommand();
            if (!command) return command.error();
            command->startsLine = lineEmpty;
            letter.pieces.push_back(std::move(*command));
            // The command's source characters count towards the line limit, which is tested again
            // at the next character.
            lineLength = at_ - lineStart_;
            // A command at the start of a line takes the whole template line. "@SHOW(1) note"
            // followed by "Dear" gives a command piece and the text "Dear", with no piece for "
            // note" or for the line end. lineEmpty stays true, so the next line may start with a
            // command too.
            if (lineEmpty) {
                // The rest of the template line is never read when it runs.
                while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
                if (at_ < bytes_.size()) {
                    ++at_;
                    ++line_;
                    lineStart_ = at_;
                }
                lineLength = 0;
            }
        }
        return letter;
    }

private:
    // Expects at_ on the "@" and leaves it just after the closing parenthesis. On a refusal at_
    // stays where reading stopped, and the error reports that offset.
    Expected<LetterPiece> ReadCommand()
    {
        const std::size_t start = ++at_;
        while (at_ < bytes_.size() && bytes_[at_] != '(' && bytes_[at_] != '@' && !IsBlank(bytes_[at_])) ++at_;
        const std::string_view name = bytes_.substr(start, at_ - start);
        if (name.empty()) return Refuse("command", "an \"@\" without a command name after it");
        if (name.size() > kMaxLetterCommandName)
            return Refuse("command", "the command name \"" + std::string(name.substr(0, 20)) + "\" is longer than " +
                                         std::to_string(kMaxLetterCommandName) + " characters");
        if (at_ >= bytes_.size() || bytes_[at_] != '(') {
            std::string why = "@";
            why.append(name)
                .append(" has no parentheses (write @")
                .append(name)
                .append("() when it takes no argument)");
            return Refuse("command", why);
        }
        ++at_;
        const std::size_t argumentStart = at_;
        // Counts open parentheses so that an argument may contain its own: in "@IF((1+2)*3)" depth
        // goes 1, 2, 1, 0 and the argument is "(1+2)*3".
        int depth = 1;
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            if (c == '\n' || c == '\0') break;
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
            // The closing parenthesis is tested first, so an argument of exactly
            // kMaxLetterArgument characters is still accepted.
            if (at_ - argumentStart >= kMaxLetterArgument)
                return Refuse("argument", "the argument of @" + std::string(name) + " is not closed within " +
                                              std::to_string(kMaxLetterArgument) + " characters");
            ++at_;
        }
        // The loop stops on a parenthesis only at depth 0, so any other stopping place means the
        // argument was left open.
        if (at_ >= bytes_.size() || bytes_[at_] != ')')
            return Refuse("argument", "the argument of @" + std::string(name) + " is not closed on its line");
        LetterPiece piece{LetterPiece::Kind::kCommand, std::string(name),
                          std::string(bytes_.substr(argumentStart, at_ - argumentStart)), false};
        ++at_;
        return piece;
    }

    ReadError Refuse(const std::string& field, const std::string& detail) const
    {
        return MakeReadError(name_, "line " + std::to_string(line_), static_cast<std::int64_t>(at_), field, detail);
    }

    std::string_view bytes_;
    const std::string& name_;
    std::size_t at_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
};

// The flags of a running template.
class LetterRun {
public:
    LetterRun(FormSet* set, const LetterRunOptions& options) : set_(set), options_(options) {}

    // Runs the pieces in order. Text and values gather in line_, and only a line-end piece passes
    // them on to out_. The result is moved out, so an object serves for one run.
    std::string Run(const LetterTemplate& letter)
    {
        const auto& pieces = letter.pieces;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const LetterPiece& piece = pieces[i];
            switch (piece.kind) {
                case LetterPiece::Kind::kText:
                    Append(piece.text);
                    lineEmpty_ = false;
                    break;
                case LetterPiece::Kind::kLineEnd:
                    EndLine();
                    break;
                case LetterPiece::Kind::kCommand:
                    Command(piece);
                    // lineEmpty_ follows the reader's lineEmpty: it is still true here just when
                    // the command began its line. No line-end piece comes for such a line, so it
                    // is counted here, and the mark is cleared so that it does not count against
                    // the next line. What the command put into line_ or print_ stays and applies
                    // to that next line.
                    if (lineEmpty_) {
                        // The reader left out the rest of the template line.
                        ++templateLine_;
                        commandOnLine_ = false;
                    }
                    break;
            }
        }
        return std::move(out_);
    }

private:
    void Append(std::string_view text)
    {
        // Cell values can make a line longer than its template line; what exceeds the limit is
        // cut. The comparison keeps the unsigned subtraction from wrapping.
        const std::size_t room = kMaxLetterLine > line_.size() ? kMaxLetterLine - line_.size() : 0;
        line_.append(text.substr(0, room));
    }

    // A line is written only if no SHOW hides it and no IF or LAST turned it off. Hidden lines
    // still raise templateLine_, so the numbers remain those of the template file.
    void EndLine()
    {
        if (!hidden_ && print_) {
            if (options_.printService) {
                if (!commandOnLine_) out_ += Numbered(templateLine_ + 1000, "X");
            } else {
                out_ += line_;
                out_ += '\n';
            }
        }
        commandOnLine_ = false;
        line_.clear();
        // IF and LAST govern a single line, so printing is switched on again here, while hidden_
        // lasts until the next SHOW or ENDSHOW.
        print_ = true;
        lineEmpty_ = true;
        ++templateLine_;
    }

    // "3,127.68" as French running text writes it: "3 127,68".
    static std::string FrenchAmount(std::string text)
    {
        // Both changes are made in one pass; replacing the points first and the commas afterwards
        // would turn the new decimal comma into a blank.
        for (char& c : text) {
            if (c == ',')
                c = ' ';
            else if (c == '.')
                c = ',';
        }
        return text;
    }

    static std::string Numbered(int number, std::string_view text)
    {
        char prefix[16];
        // Pads to at least four digits, so number 7 with "ABC" gives "0007ABC" and a line end.
        std::snprintf(prefix, sizeof prefix, "%04d", number);
        return std::string(prefix) + std::string(text) + "\n";
    }

    static double Evaluate(const std::string& argument)
    {
        double value = 0.0;
        // An expression that cannot be evaluated counts as 0, so SHOW hides and IF drops the line.
        if (!ExprEvaluate(argument, &value)) return 0.0;
        return value;
    }

    void Command(const LetterPiece& piece)
    {
        const std::string name = Upper(piece.text);
        if (name == "SHOW") {
            // This is a flag and not a counter: a second SHOW replaces the first, and one ENDSHOW
            // ends both.
            hidden_ = Evaluate(piece.argument) == 0.0;
            commandOnLine_ = true;
        } else if (name == "ENDSHOW") {
            hidden_ = false;
            commandOnLine_ = true;
        } else if (name == "NEWPAGE") {
            // The form feed goes into line_ and is therefore dropped with the line if that is not
            // printed.
            Append(std::string(1, kFormFeed));
            commandOnLine_ = true;
        } else if (name == "DATE") {
            FormCell today = LongCell(0);
            StoreToday(today);
            Append(AnsiToOem(FormatFieldValue(today, kDateFormat, kDateWidth)));
        } else if (name == "CELL") {
            Cell(piece.argument);
        } else if (name == "IF") {
            // At the start of a template line this decides about the next line: "@IF(0)" above
            // "Dear client" leaves that line out. last_ keeps the outcome for later LAST commands.
            print_ = last_ = Evaluate(piece.argument) != 0.0;
            commandOnLine_ = true;
        } else if (name == "LAST") {
            // Repeats the outcome of the latest IF; before any IF, last_ is false and the line is
            // left out.
            print_ = last_;
            commandOnLine_ = true;
        } else if (name == "KEEP" || name == "SETCOL" || name == "COL") {
            commandOnLine_ = true;
        }
        // CALC, SUM and any other name do nothing.
    }

    void Cell(const std::string& argument)
    {
        CellAddress address;
        // A name that does not parse or a cell that is not there writes nothing and uses up no
        // cell number.
        if (!set_ || ParseCellName(argument, address) != 1) return;
        const FormCell* cell = CellOf(address.form, address.cell, *set_);
        if (!cell) return;
        std::string text;
        switch (cell->type) {
            case CellType::kText:
                text = AnsiToOem(cell->text.view());
                break;
            case CellType::kAmount:
                text = FormatFieldValue(*cell, kAmountFormat, kNumberWidth);
                if (options_.french) text = FrenchAmount(std::move(text));
                break;
            case CellType::kLong:
                text = FormatFieldValue(*cell, kLongFormat, kNumberWidth);
                break;
            // An untyped cell gives an empty text, but for the print service it still takes a
            // number and a record.
            case CellType::kNone:
                break;
        }
        const std::size_t first = text.find_first_not_of(' ');
        // Removes leading blanks, such as padding to the field width. An all-blank text is handled
        // apart because substr throws when given npos.
        text = first == std::string::npos ? std::string() : text.substr(first);
        // Service records go straight to out_, even from hidden lines, so the numbering does not
        // depend on SHOW or IF.
        if (options_.printService)
            out_ += Numbered(cellNumber_++, text);
        else
            Append(text);
    }

    FormSet* set_;
    LetterRunOptions options_;
    std::string out_;
    std::string line_;
    bool hidden_ = false;
    bool print_ = true;
    bool last_ = false;
    bool lineEmpty_ = true;
    bool commandOnLine_ = false;
    int templateLine_ = 1;
    int cellNumber_ = 1;
};

std::string ReadAll(DataStream& in)
{
    std::string bytes;
    std::uint8_t byte = 0;
    while (bytes.size() <= kMaxLetterTemplateBytes && in.ReadByte(byte)) bytes.push_back(static_cast<char>(byte));
    return bytes;
}

// The template is read and checked before the worksheet is filled, so a refused one leaves the
// cells as they were. Filling must come before the run, whose commands read those cells.
Expected<std::string> LetterTextOf(std::uint16_t form, FormPosition& position, const std::string& name,
                                   const LetterRunOptions& options)
{
    auto bytes = ReadLetterTemplateFile(name);
    if (!bytes) return bytes.error();
    auto letter = ReadLetterTemplate(*bytes, name);
    if (!letter) return letter.error();
    (void)form;
    (void)BuildClientLetter(position);
    SetExpressionReturn(position.currentSet);
    return RunLetterTemplate(*letter, position.currentSet, options);
}

void ShowTemplateError(const ReadError& error, const std::string& name)
{
    if (error.field == "file")
        ShowInformation(kCannotOpen, name);
    else
        ShowInformation(kTemplateRefused, name, error.record + ": " + error.detail);
}

}  // namespace

Expected<LetterTemplate> ReadLetterTemplate(std::string_view bytes, const std::string& name)
{
    return TemplateReader(bytes, name).Read();
}

// Neither fills the worksheet nor sets the return for expressions; callers do both beforehand.
std::string RunLetterTemplate(const LetterTemplate& letter, FormSet* set, const LetterRunOptions& options)
{
    return LetterRun(set, options).Run(letter);
}

Expected<void> RunLetterTemplate(DataStream& out, DataStream& in, FormPosition& position,
                                 const LetterRunOptions& options)
{
    // A stream that is not good ends the call without an error and without output.
    if (!out.Good() || !in.Good()) return {};
    const std::string bytes = ReadAll(in);
    auto letter = ReadLetterTemplate(bytes, in.Name());
    if (!letter) return letter.error();
    (void)BuildClientLetter(position);
    SetExpressionReturn(position.currentSet);
    const std::string text = RunLetterTemplate(*letter, position.currentSet, options);
    (void)out.WriteBytes(text.data(), text.size());
    return {};
}

// For the code "abcd" the name is "abcd.let", for the print service "abfd.let", in French
// "fbcd.let", and with both "fbfd.let".
std::string LetterTemplateName(std::string_view formCode, bool french, bool printService)
{
    std::string name = std::string(formCode) + ".let";
    if (printService && name.size() > 2) name[2] = 'f';
    if (french && !name.empty()) name[0] = 'f';
    return name;
}

Expected<std::string> ReadLetterTemplateFile(const std::filesystem::path& path)
{
    // Only a regular file is read: a FIFO or a device in the template's
    // place is refused without waiting, a folder as a file that cannot be
    // opened.
    const FileBytes file = ReadFileBytes(path.string(), kMaxLetterTemplateBytes);
    switch (file.status) {
        case FileReadStatus::kOk:
            return std::string(file.bytes.begin(), file.bytes.end());
        case FileReadStatus::kCannotOpen:
            return MakeReadError(path.string(), "template", -1, "file", "the file cannot be opened");
        case FileReadStatus::kTooLarge:
            return MakeReadError(path.string(), "template", -1, "size",
                                 "more than " + std::to_string(kMaxLetterTemplateBytes) + " bytes");
        // Uses the field "file" as well, so ShowTemplateError reports it with the message for
        // files that cannot be opened.
        case FileReadStatus::kReadFailed:
            return MakeReadError(path.string(), "template", -1, "file", "the file cannot be read whole");
    }
    return MakeReadError(path.string(), "template", -1, "file", "the file cannot be opened");
}

bool PrintLetter(DataStream& out, std::uint16_t form, FormPosition& position, bool french, bool printService)
{
    const std::string code(GetFormCode(form));
    const std::string name = LetterTemplateName(code, french, printService);
    if (printService && code.size() > 2) {
        char line[16];
        // Writes four characters of the code from its third on, padded on the left if there are
        // fewer: "abcdef" gives "!Acdef". The line goes out before the template is read, whatever
        // comes of that.
        std::snprintf(line, sizeof line, "!A%4.4s\n", code.c_str() + 2);
        (void)out.WriteBytes(line, std::char_traits<char>::length(line));
    }
    LetterRunOptions options;
    options.printService = printService;
    // The print service reads the amounts as the program writes them.
    options.french = french && !printService;
    auto text = LetterTextOf(form, position, name, options);
    if (!text) {
        ShowTemplateError(text.error(), name);
        return false;
    }
    return out.WriteBytes(text->data(), text->size());
}

// Always uses the template for the plain letter, not the print service's, and changes text only on
// success.
bool EvaluateLetter(std::uint16_t form, FormPosition& position, bool french, std::string& text)
{
    const std::string name = LetterTemplateName(GetFormCode(form), french, false);
    LetterRunOptions options;
    options.french = french;
    auto letter = LetterTextOf(form, position, name, options);
    if (!letter) {
        ShowTemplateError(letter.error(), name);
        return false;
    }
    text = std::move(*letter);
    return true;
}

// Takes the language from the current options. After a refused template the result holds only what
// PrintLetter wrote before it, which is nothing or the service's first line.
std::string LetterTextForJob(FormPosition& position, std::uint16_t form, bool printService)
{
    MemoryStream out("letter");
    (void)PrintLetter(out, form, position, CurrentOptions().UseFrench(), printService);
    return std::string(out.bytes().begin(), out.bytes().end());
}

}  // namespace quillon
