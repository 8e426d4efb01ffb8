// Client letters: templates of words and "@" commands (SHOW, ENDSHOW,
// NEWPAGE, DATE, CELL, IF, LAST, ...) read into a checked form, then run
// line by line into the letter's text, with cell values and conditions in
// the expression language. Templates and letters are in the PC (OEM)
// character set.
#pragma once

#include "core/base/expected.h"
#include "core/document/form_position.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class DataStream;
class FormSet;

// Limits of a template: its whole size, one template line, a command's
// name and its argument (the text between its parentheses).
inline constexpr std::size_t kMaxLetterTemplateBytes = std::size_t{1024} * 1024;
inline constexpr std::size_t kMaxLetterLine = 1023;
inline constexpr std::size_t kMaxLetterCommandName = 9;
inline constexpr std::size_t kMaxLetterArgument = 79;

// One piece of a template: ordinary text, the end of a line, or a command
// with its argument (without the parentheses).
struct LetterPiece {
    enum class Kind : std::uint8_t { kText, kLineEnd, kCommand };
    Kind kind = Kind::kText;
    std::string text;      // kText: the characters; kCommand: the name
    std::string argument;  // kCommand only
    // A command before any ordinary character of its line: what follows it
    // on the template line is skipped, so that it leaves no line of its own.
    bool startsLine = false;
};

struct LetterTemplate {
    std::vector<LetterPiece> pieces;
};

// Reads a template's bytes (carriage returns dropped). Refused, naming the
// template, its line and what is wrong: a NUL byte, a template over 1 MiB,
// a line over 1023 characters, "@" without a command name, a command name
// over 9 characters or without its parentheses, an argument not closed
// within 79 characters or on its line, a template that ends inside a
// command. The text after a command that starts a line is not read, as
// running the template skips it.
Expected<LetterTemplate> ReadLetterTemplate(std::string_view bytes, const std::string& name);

struct LetterRunOptions {
    bool printService = false;  // numbered lines for the print service
    bool french = false;        // amounts written as French writes them: 3 127,68
};

// Runs a read template over `set` (the expression return and the CELL
// source; null: cells give nothing) and gives the letter's text: every line
// written ends in a line feed; a last line without its line feed in the
// template is not written.
std::string RunLetterTemplate(const LetterTemplate& letter, FormSet* set, const LetterRunOptions& options = {});

// The whole road of a letter: the worksheet filled (BuildClientLetter on the
// position), the template read from `in` and run over the position's
// current side, the text written to `out`. A bad stream does nothing; a
// refused template gives its error and writes nothing.
Expected<void> RunLetterTemplate(DataStream& out, DataStream& in, FormPosition& position,
                                 const LetterRunOptions& options = {});

// The template file name of a letter form: the code followed by ".let",
// its first letter "f" in French, its third "f" for the print service.
std::string LetterTemplateName(std::string_view formCode, bool french, bool printService);

// Prints a letter for a print job: the template of `form` from the current
// directory, run into `out`. In print-service mode the line "!A" and the
// code from its third letter comes first. A template that cannot be opened
// shows message 24 with its name; a refused one shows message 91 with the
// name and the reason; false then (nothing more is written).
bool PrintLetter(DataStream& out, std::uint16_t form, FormPosition& position, bool french, bool printService = false);

// The letter of `form` as a print job prints it for the position's current
// side, in the job's language (the program's French option while the job
// runs): what PrintLetter writes, empty when the template cannot be used
// (the reason has been shown).
std::string LetterTextForJob(FormPosition& position, std::uint16_t form, bool printService);

// The letter's text of `form` for the letter window's preview: true with the
// text (OEM); false with the message already shown.
bool EvaluateLetter(std::uint16_t form, FormPosition& position, bool french, std::string& text);

// Reads a template file whole; refused when it cannot be opened or is over
// the size limit (the error names the file). Anything but a regular file (a
// FIFO, a device, a folder) is a file that cannot be opened, refused at once.
Expected<std::string> ReadLetterTemplateFile(const std::filesystem::path& path);

}  // namespace quillon
