// Tests of the applicable forms list: which entries list a form (print
// choice always or never, Yes, Default by its computed default), the
// numbering from 1 with an empty paragraph before each form, padding
// without cutting, and the list's end, comments, unknown codes and stop.
#include "printing/jobs/applicable_forms.h"

#include "core/model/form_registry.h"
#include "printing/devices/print_job_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

PrintFormatEntry Entry(std::uint8_t applicable, std::uint16_t computed, std::uint8_t print)
{
    PrintFormatEntry entry;
    entry.applicableChoice = applicable;
    entry.computedDefault = computed;
    entry.printChoice = print;
    return entry;
}

TEST(ApplicableForms, WhichEntriesListTheirForm)
{
    struct Case {
        PrintFormatEntry entry;
        bool listed;
    };
    const Case cases[] = {
        {Entry(0, 0, 2), true},   // always printed, even when it does not apply
        {Entry(2, 1, 1), false},  // never printed, even when it applies
        {Entry(2, 0, 0), true},   // Yes
        {Entry(1, 1, 0), true},   // Default, applicable by the rules
        {Entry(1, 0, 0), false},  // Default, not applicable
        {Entry(0, 1, 0), false},  // No
        {Entry(255, 1, 255), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListedAsApplicable(c.entry), c.listed)
            << int(c.entry.applicableChoice) << " " << c.entry.computedDefault << " " << int(c.entry.printChoice);
}

TEST(ApplicableForms, NumberedLinesInListOrderUpToTheStop)
{
    PrintFormatTable table{};
    const std::uint16_t let = FindFormNumber("towlet");
    const std::uint16_t jac = FindFormNumber("towjac");
    const std::uint16_t idt = FindFormNumber("towidt");
    const std::uint16_t tia = FindFormNumber("towtia");
    table[let] = Entry(1, 1, 0);
    table[jac] = Entry(0, 0, 2);
    table[idt] = Entry(1, 0, 0);  // not listed
    table[tia] = Entry(2, 0, 0);  // after the stop: never read
    const std::string list =
        "/A comment\n*TOWLET\n*nosuch\nplain text\n*towidt\n*towjac\n*towqqo\n*towtia\n#\n*towtia\n";
    const auto label = [](std::uint16_t form) {
        return form == FindFormNumber("towjac") ? std::string(22, 'L') : "LET";
    };
    const auto title = [](std::uint16_t) { return std::string("--Client letter"); };
    const std::vector<std::string> got = ApplicableFormParagraphs(list, table, label, title);
    const std::string padded = "Client letter" + std::string(57, ' ');
    const std::vector<std::string> want = {
        "", " 1      LET                  " + padded, "",
        " 2      " + std::string(22, 'L') + " " + padded,  // a longer label is not cut
    };
    EXPECT_EQ(got, want);
    // Lines of more than 79 characters are read in pieces: the rest of
    // such a line is a line of its own.
    const std::string longLine = "/" + std::string(78, 'x') + "*towlet\n";
    EXPECT_EQ(ApplicableFormParagraphs(longLine, table, label, title).size(), 2u);
}

TEST(ApplicableForms, TheElectronicFilingFlagChoosesTheSecondList)
{
    const std::uint16_t saved = DefaultPrintJobOptions().flags;
    DefaultPrintJobOptions().flags = 0;
    EXPECT_EQ(CurrentPrintListNumber(), 1);
    DefaultPrintJobOptions().flags = print_flag::kEfileList;
    EXPECT_EQ(CurrentPrintListNumber(), 2);
    DefaultPrintJobOptions().flags = saved;
}

}  // namespace
}  // namespace quillon
