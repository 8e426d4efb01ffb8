// Print-list generation: entry output routes, per-form page rules, the
// list text (comments, stop entry, returns choice), attachments, and the
// authored lists in both resource languages.
#include "printing/jobs/print_list.h"

#include "core/files/data_stream.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "core/settings/resource_files.h"
#include "printing/devices/print_job_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

struct ListFixture {
    FormSet set;
    PrintFormatTable table{};
    PrintJobOptions options;

    ListFixture()
    {
        // The new slots are null pointers until the loop below gives each one its own object.
        // AddForm dereferences them, so form numbers must stay below 1024.
        set.slots.resize(1024);
        for (auto& slot : set.slots) slot = std::make_shared<FormSlot>();
        options.returns = 3;
    }
    // A form with `copies` copies (multi-copy when copies != 1).
    void AddForm(std::uint16_t form, int copies = 1, std::uint8_t chosenOutput = 2, std::uint8_t viewKind = 0)
    {
        const std::vector<CellType> types(260, CellType::kAmount);
        SetupFormSlot(form, FormAttributes{viewKind, static_cast<std::uint8_t>(copies == 1 ? 0 : 1), 0, 0}, types, 260,
                      *set.slots[form]);
        // A single-copy form gets no added copy at all; for other values the loop adds exactly
        // that many.
        for (int i = 0; i < copies && copies != 1; ++i) AddFormCopy(form, set);
        table[form] = PrintFormatEntry{2, 0, 1, 0xFF, chosenOutput, 0};
    }
    // The form number matters for a single-form job, where the text can be empty. Other jobs take
    // their forms from the text.
    std::vector<PrintListRecord> Generate(const std::string& text, std::uint16_t form = 0)
    {
        MemoryStream out;
        GeneratePrintListFromText(text, out, options, form, PrintListSource{&set, &table, false, false});
        // The records have just been written, so the stream stands at its end and must be rewound
        // before reading.
        out.Seek(0, SeekOrigin::kStart);
        return ReadPrintList(out);
    }
    // Reduces the records to their page forms, in print order and with repeats kept.
    std::vector<std::uint16_t> Pages(const std::string& text)
    {
        std::vector<std::uint16_t> pages;
        for (const auto& r : Generate(text)) pages.push_back(r.pageForm);
        return pages;
    }
};

// Without drivers the chosen outputs 1, 2, 4, 8 and 16 lead to slots 1, 3, 4, 5 and 6, and only 4
// turns on laser mode. With drivers, output 4 shares slot 3 with output 2 but keeps laser mode. A
// copies value of 0xFF gives one copy on slot 3 without laser mode, even though output 4 is
// chosen.
TEST(PrintList, OutputOfAnEntryChoosesSlotModeAndCopies)
{
    struct Case {
        std::uint8_t copies, chosen;
        bool drivers;
        std::uint8_t slot, laser, outCopies;
    };
    const Case cases[] = {
        {2, 2, false, 3, 0, 2}, {2, 4, false, 4, 1, 2}, {1, 8, false, 5, 0, 1}, {1, 16, false, 6, 0, 1},
        {3, 1, false, 1, 0, 3}, {2, 4, true, 3, 1, 2},  {2, 2, true, 3, 0, 2},  {0xFF, 4, false, 3, 0, 1},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.AddForm(100, 1, c.chosen);
        f.table[100].copies = c.copies;
        MemoryStream out;
        // The entry is expanded directly, without any list text, so the record depends only on the
        // table entry, the options and the drivers flag.
        ExpandPrintListEntry(out, f.options, 100, false, PrintListSource{&f.set, &f.table, false, c.drivers});
        out.Seek(0, SeekOrigin::kStart);
        const auto records = ReadPrintList(out);
        ASSERT_EQ(records.size(), 1u);
        // The fields are listed form, page form, copy of the form, laser mode, number of printed
        // copies and slot.
        EXPECT_EQ(records[0], (PrintListRecord{100, 100, 1, c.laser, c.outCopies, c.slot}))
            << int(c.chosen) << " " << int(c.copies) << " " << c.drivers;
    }
}

// Output 4 gives four laser pages, numbered by language, and output 1 gives the single page 175.
// Output 2 gives 15242 and a second page chosen by province: 15742 for 6, 16242 for 13 and 16742
// for 9.
TEST(PrintList, JacketPagesByModeLanguageAndProvince)
{
    struct Case {
        std::uint8_t chosen;
        std::uint16_t english;
        std::int32_t province;
        std::vector<std::uint16_t> pages;
        std::uint8_t slot;
    };
    const Case cases[] = {
        {4, 1, 9, {4242, 4742, 5242, 5742}, 4}, {4, 0, 9, {1742, 2242, 2742, 3242}, 4}, {1, 1, 9, {175}, 1},
        {2, 1, 6, {15242, 15742}, 3},           {2, 1, 13, {15242, 16242}, 3},          {2, 1, 9, {15242, 16742}, 3},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.AddForm(242, 1, c.chosen);
        f.AddForm(237);
        // Form 237 is there only to supply the province from its cell 31; this choice keeps it
        // from being printed itself.
        f.table[237].printChoice = 1;
        CellAt(237, 31, 0, f.set)->longValue = c.province;
        f.options.english = c.english;
        const auto records = f.Generate("*towjac\n#\n");
        std::vector<std::uint16_t> pages;
        for (const auto& r : records) {
            pages.push_back(r.pageForm);
            // All pages carry the form they were listed under, which is what lets the walk repeat
            // them together as one set.
            EXPECT_EQ(r.listedForm, 242);  // one group
            EXPECT_EQ(r.slot, c.slot);
        }
        EXPECT_EQ(pages, c.pages) << int(c.chosen) << " " << c.province;
    }
}

TEST(PrintList, CopySummaryFormReplacesAFormWithMoreThanOneCopy)
{
    ListFixture one;
    one.AddForm(93, 2);
    // Calling AddForm with one copy would make a form that is not multi-copy. Adding two and
    // removing one leaves a multi-copy form with exactly one copy, the case that must still print
    // as itself.
    RemoveFormCopy(93, 2, one.set);
    EXPECT_EQ(one.Pages("*toathc\n"), std::vector<std::uint16_t>{93});

    ListFixture two;
    two.AddForm(93, 2);
    EXPECT_EQ(two.Pages("*toathc\n"), std::vector<std::uint16_t>{FindFormNumber("torthc")});
    two.options.jobMode = 1;  // a single-form job prints the form itself
    // Reading through at() turns an empty result into an exception instead of undefined behaviour.
    EXPECT_EQ(two.Generate("", 93).at(0).pageForm, 93);
}

TEST(PrintList, ListTextSkipsCommentsUnknownCodesAndStopsAtTheStopEntry)
{
    ListFixture f;
    // All three forms are set up to print, so a form absent from a result was dropped while
    // reading the list and not because of its table entry.
    for (std::uint16_t form : {100, 135, 35}) f.AddForm(form);
    const std::string text = "/comment\n*toatlt\n*nosuch\nplain\n*TOADEC\n*towqqo\n*toagsr\n#\n";
    // Codes match in either case, as TOADEC shows. The comment, the unknown code and the line
    // without a star are passed over, and towqqo ends the reading before toagsr.
    EXPECT_EQ(f.Pages(text), (std::vector<std::uint16_t>{100, 135}));
    // A # line ends the list as well, so toadec is not reached.
    EXPECT_EQ(f.Pages("*toatlt\n#\n*toadec\n"), std::vector<std::uint16_t>{100});
    f.options.returns = 2;  // only entries after the stop entry, which are never read
    EXPECT_TRUE(f.Generate(text).empty());
}

TEST(PrintList, EntriesNotChosenForPrintingWriteNothingExceptInASingleFormJob)
{
    ListFixture f;
    f.AddForm(100);
    f.AddForm(135);
    f.table[100].printChoice = 1;                          // never
    f.table[135] = PrintFormatEntry{1, 0, 1, 0xFF, 2, 0};  // default, computed default 0
    EXPECT_TRUE(f.Generate("*toatlt\n*toadec\n").empty());
    f.table[135].computedDefault = 1;
    // Only the computed default has changed, and it brings back form 135 alone; form 100 is still
    // held back by its own choice.
    EXPECT_EQ(f.Pages("*toatlt\n*toadec\n"), std::vector<std::uint16_t>{135});
    // A single-form job overrides the choice, so form 100 prints although it is set to never.
    f.options.jobMode = 1;
    EXPECT_EQ(f.Generate("", 100).size(), 1u);
}

TEST(PrintList, AttachedNoteFollowsItsFormOnSlotTwo)
{
    ListFixture f;
    f.AddForm(100, 1, 4);
    f.AddForm(41, 2);
    // Copy 3 is a note under line 5 of form 100; copy 1 hangs under no cell.
    ASSERT_EQ(AddFormCopy(41, f.set), 3);
    FormLink* line = AddChildLinkByKey(*GetCopyLinkNode(f.set, {100, 1, 0, 0}), {100, 1, 5, 0});
    AttachChildLink(*line, GetCopyLinkNode(f.set, {41, 3, 0, 0}));
    f.options.laserMode = 1;
    auto records = f.Generate("*toatlt\n");
    ASSERT_EQ(records.size(), 2u);
    // The note takes laser mode from the options but goes to slot 2, not to slot 4 where its form
    // prints. The size check above also shows that copies 1 and 2 of form 41 stay out.
    EXPECT_EQ(records[1], (PrintListRecord{41, 41, 3, 1, 1, 2}));
    // A note under two cells of the form prints once for each.
    FormLink* other = AddChildLinkByKey(*GetCopyLinkNode(f.set, {100, 1, 0, 0}), {100, 1, 7, 0});
    AttachChildLink(*other, GetCopyLinkNode(f.set, {41, 3, 0, 0}));
    records = f.Generate("*toatlt\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2], records[1]);
}

// Neighbouring records with the same listed form are repeated as a set, so three copies of form
// 242 come out as 4242, 4742, 4242, 4742 and so on, already collated. A further pass repeats the
// whole list.
TEST(PrintList, WalkPrintsPassesTimesGroupCopiesAndFiltersABatchSlot)
{
    const std::vector<PrintListRecord> records = {
        {242, 4242, 1, 1, 3, 4}, {242, 4742, 1, 1, 3, 4}, {41, 41, 2, 1, 1, 2}, {100, 100, 1, 0, 1, 4}};
    // A batch slot of -1 means no filter. A stopAfter of 0 never stops, because the count is at
    // least 1 when it is compared.
    auto walk = [&](int passes, int batchSlot, int stopAfter) {
        std::vector<std::uint16_t> printed;
        bool stop = false;
        WalkPrintList(records, passes, batchSlot, stop, [&](const PrintListRecord& r) {
            printed.push_back(r.pageForm);
            // The walk sees this flag by reference. It is true for one call only, so the walk has
            // to test it after each record or the next call would clear it.
            stop = static_cast<int>(printed.size()) == stopAfter;
        });
        return printed;
    };
    const std::vector<std::uint16_t> once = {4242, 4742, 4242, 4742, 4242, 4742, 41, 100};
    EXPECT_EQ(walk(1, -1, 0), once);
    std::vector<std::uint16_t> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(walk(2, -1, 0), twice);
    EXPECT_EQ(walk(1, 2, 0), std::vector<std::uint16_t>{41});
    // The stop falls inside the second copy of the first set and ends the remaining copies, the
    // later forms and the second pass.
    EXPECT_EQ(walk(2, -1, 3), (std::vector<std::uint16_t>{4242, 4742, 4242}));
}

TEST(PrintList, AuthoredListsExistInBothLanguagesWithKnownCodes)
{
    for (const char* file : {"K5RTBLE", "K5RTBLF"}) {
        ResourceFileTable table;
        // Load returns a value only when it fails, so an empty result means success.
        ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {file}).has_value());
        for (std::uint16_t index : {1, 2}) {
            const auto bytes = table.Read(kPrintListGroup, index);
            ASSERT_TRUE(bytes) << file << " " << index;
            const std::string text(bytes->begin(), bytes->end());
            EXPECT_NE(text.find("*towjac"), std::string::npos);
            EXPECT_NE(text.find("*towqqo"), std::string::npos);
            std::size_t at = 0;
            // The scan looks at every star, not only those at the start of a line, so a star
            // inside a comment must also be followed by a known code.
            while ((at = text.find('*', at)) != std::string::npos) {
                const std::size_t end = text.find('\n', at);
                // On a last line without a line break, end is npos: the substring then runs to the
                // end of the text, and the next find stops the loop.
                const std::string code = text.substr(at + 1, end - at - 1);
                EXPECT_NE(FindFormNumber(code), kNoFormNumber) << code;
                at = end;
            }
        }
    }
}

}  // namespace
}  // namespace quillon
