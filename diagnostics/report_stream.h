// The report message stream and the report runner: while a report routine
// runs, its checks append 16-bit message numbers to one temporary stream;
// the runner then turns each number, in the order written, into one line of
// the report's text group. General over the report forms.
#pragma once

#include "core/model/form_numbers.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class DataStream;
class ReturnDocument;
struct FormPosition;

// The routine that runs a report's checks; its result is ignored.
using ReportRoutine = std::int32_t (*)(FormPosition&);

// One report form: where its lines come from and where its label is found
// until the forms manager's lists are there.
struct ReportKind {
    std::uint16_t form = 0;
    std::string_view code;
    std::uint16_t textGroup = 0;
    std::uint16_t labelIndex = 0;  // text (805, labelIndex): the report's label
};

inline constexpr std::uint16_t kReviewReportForm = forms::kTordgn;
inline constexpr std::uint16_t kReviewTextGroup = 805;

// The report of a form; null for a form that is not a report.
const ReportKind* FindReportKind(std::uint16_t form);

// Binds the routine of a report form (null unbinds); false for a form that
// is not a report. A report without a routine produces no lines.
bool InstallReportRoutine(std::uint16_t form, ReportRoutine routine);

// The label of a form as the forms manager shows it; the empty text for a
// form without one. Until the forms manager supplies its own lookup the
// report forms' labels come from their texts.
using FormLabelLookup = std::function<std::string(std::uint16_t form)>;
void SetFormLabelLookup(FormLabelLookup lookup);  // empty: the report texts
std::string ReportFormLabel(std::uint16_t form);

// Appends n at the end of the report stream when flag is 0; any other flag,
// or no report running, writes nothing.
void ReportPutCode(std::uint16_t n, std::uint16_t flag);
// With flag 0, appends n only when the stream does not hold it yet, and
// leaves the stream at its end. Any other flag returns at once.
void ReportPutCodeOnce(std::uint16_t flag, std::uint16_t n);
// True while a report routine runs (its stream exists).
bool ReportRunning();

// Runs the report routine of `form` with the position and writes one line
// (ended by a line feed) per message number written, in order, into
// `output`; `title` receives the form's label. A temporary file that cannot
// be made gives an empty report.
void RunReport(DataStream& output, std::uint16_t form, std::string& title, FormPosition& position);
// The same with the document's position (its current side).
void RunReport(DataStream& output, std::uint16_t form, std::string& title, ReturnDocument& document);
// The message numbers a routine writes, in order, run as a report would
// run it (its own stream for the time of the call); empty when no
// temporary file can be made.
std::vector<std::uint16_t> CollectReportNumbers(ReportRoutine routine, FormPosition& position);
// For the print job: the report of the active document, title dropped;
// nothing without an active document.
void RunReportForPrint(DataStream& output, std::uint16_t form, ReturnDocument* activeDocument);

}  // namespace quillon
