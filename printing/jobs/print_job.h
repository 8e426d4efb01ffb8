// The print job: prints the current side of a return (the whole return,
// one form, or one pass of a batch) from its print list, on the devices
// of the printer slots, with the progress window and its Cancel, the
// alignment test of character printers and the print-time stamping of
// every form. The print commands and the batch call it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "printing/devices/print_job_options.h"

namespace quillon {

class ReturnDocument;
class FormSet;
struct PrintJobOptions;

inline constexpr int kJobWholeReturn = 0;
inline constexpr int kJobOneForm = 1;
inline constexpr int kJobBatch = 2;

// The text of a letter (view kind 4) of the return being printed, one
// line per line; none installed: letters print nothing.
using LetterText = std::function<std::string(ReturnDocument& document, FormSet& set, std::uint16_t form)>;
void SetLetterTextSource(LetterText source);

// The question of the alignment test (three buttons: test line, aligned,
// stop); none installed: the alignment is taken as right.
enum class AlignmentAnswer { kTestLine, kAligned, kStop };
using AlignmentQuestion = std::function<AlignmentAnswer()>;
void SetAlignmentQuestion(AlignmentQuestion question);

// The printer slots (0-8) that the print list of a job in `mode` has
// records for, for the current side of the return.
std::array<bool, 9> SlotsOfPrintList(ReturnDocument& document, int mode, const PrintJobOptions& options);

// 1 to go on, 0 to stop: character printers ask until the paper is aligned.
int AlignmentTest(int slot);

// `form`: the form of a one-form job. `stop` is set when the user stops
// (Cancel, a refused alignment test, an aborted channel). False, with
// nothing printed, when the printers' definitions cannot be read (the file
// has been named to the user).
bool RunPrintJob(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options, bool& stop);

}  // namespace quillon

namespace quillon {

struct PrintFormatEntry;

// Printing to one file for the job's duration: slot 0 on the file (the
// PCL laser printer, or the desktop's PDF document when `pdf`), every
// other slot printing on slot 0's device. The slots and the printing
// switch are restored when it ends.
class FilePrinting {
public:
    FilePrinting(const std::string& path, bool pdf);
    ~FilePrinting();
    FilePrinting(const FilePrinting&) = delete;
    FilePrinting& operator=(const FilePrinting&) = delete;

    // The slots on the file again (opening a return loads its print
    // format's slots).
    static void PointSlotsAtFile(const std::string& path, bool pdf);

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// A plain-paper output: every entry that prints on the text printer or on
// preprinted forms prints on the laser instead.
void UsePlainPaper(std::span<PrintFormatEntry> table);

// Runs the job (RunPrintJob's mode and form) into the file at `path`
// instead of the slots' printers: a PDF document through the desktop's
// printing when `pdf`, else PCL; forms of the text printer or of
// preprinted forms print on plain paper. A file there before is replaced
// only once the print is whole (a failed or stopped print leaves it).
// False when the side has no print format or the job could not start.
bool RunPrintJobIntoFile(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options,
                         const std::string& path, bool pdf, bool& stop);

// Prints the whole current side to `path` (a PDF file, or PCL when the
// name ends in ".pcl"); the side's print format is kept as it was. An
// empty text when printed, else what went wrong.
std::string PrintReturnToFile(ReturnDocument& document, const std::string& path, bool english);

}  // namespace quillon
