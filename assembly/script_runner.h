// The headless script driver: runs the real return document, form routines
// and recalculation engine without a window, from commands one a line ('#'
// starts a comment). The document's questions and message boxes are answered
// from the script and recorded for its "messages" command.

//   new | open PATH | save PATH       as the menu commands (the spouse file
//                                     is written or read beside the taxpayer's)
//
// PATH is resolved in the work folder. What save, print and letter write
// must stay in it (a name, or a path below it); a path that leads out of it
// ("..", an absolute path elsewhere, a link to elsewhere) is a script error.
//   side taxpayer|spouse [NAME]       document message 300; without a spouse
//                                     return one is made first, as entering
//                                     its file name NAME (default: the
//                                     taxpayer's name and "-spouse") does
//   copy CODE N                       copy N of the form becomes current,
//                                     made when it does not exist
//   link CODE.LINE FORM [ALIAS]       a new copy of FORM linked under line
//                                     LINE of the current copy of CODE (its
//                                     parent form ALIAS, by default FORM)
//                                     becomes current: "linked FORM N under
//                                     CODE.LINE"
//   applies CODE                      "CODE applies = yes|no|not available",
//                                     the side's applicability of the form
//   set CODE.CELL VALUE               the user's entry, committed as a form
//                                     view commits it: VALUE is a plain
//                                     amount (40000, 1234.56), a whole
//                                     number, a yyyy-mm-dd date or a text,
//                                     read by the line's field as if typed
//                                     there, so that what the field refuses
//                                     (a social insurance number's check
//                                     digit, an impossible date, an amount
//                                     typo, a value the client file cannot
//                                     keep) is a script error with the
//                                     field's message; a calculated line is
//                                     refused (use override); the form's
//                                     routine then runs, and its refusal
//                                     prints "refused CODE.CELL"
//   override CODE.CELL VALUE          the entry marked as the user's override
//   unoverride CODE.CELL              the override removed (messages 230, 260)
//   recalc                            Re-Calculate (interruption off, 210)
//   get CODE.CELL | dump CODE         "CODE.CELL = VALUE" lines
//   answer yes|no|cancel|ok           the answer to the next question box
//   messages                          the boxes shown since the last time
//   expect-refusal                    the next entry is meant to be refused
//   review                            the lines of the review diagnostics
//                                     of the current side, one a line
//   review efile                      the same for the electronic-filing
//                                     error report
//   print PATH                        the return's print list on plain
//                                     paper: a PDF file through the
//                                     desktop's printing, or a PCL file
//                                     when PATH ends in .pcl
//   letter PATH                       the client letter of the return to
//                                     PATH: text (UTF-8) when PATH ends in
//                                     .txt, else PDF (needs the desktop's
//                                     printing, as quillon-script has it)
#pragma once

#include <iosfwd>
#include <string>

namespace quillon {

struct ScriptOptions {
    std::string scriptName = "<stdin>";  // named in error lines
    std::string runtimeDirectory = ".";  // where frms.db and the resource files are
    std::string workDirectory = ".";     // client files and print formats
    std::string language = "en";         // "en" or "fr"
    bool allowFiles = true;              // false: open, save, print and letter are script errors
};

// 0 when every command ran and no entry was refused unexpectedly; 1 when an
// entry was refused without expect-refusal before it; 2 at the first script
// error (its line is named on err and nothing after it runs), and when the
// resource files of the runtime folder cannot be used (err says which;
// nothing runs).
int RunScript(std::istream& in, std::ostream& out, std::ostream& err, const ScriptOptions& options);

}  // namespace quillon
