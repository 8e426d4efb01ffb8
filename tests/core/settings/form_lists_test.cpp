// The form lists: the records as the forms manager reads them (texts that
// fill their field, refusals of damaged lists), the title and label
// look-ups, the compiler's form-list blocks, and the built lists, which
// name every form of the catalogue in both languages.
#include "core/settings/form_lists.h"

#include "core/model/forms_catalogue.h"
#include "core/settings/resource_compiler.h"
#include "core/settings/resource_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace quillon {
namespace {

// Form lists are followed here from source text through record bytes to look-ups. Entry builds
// records that are encoded and decoded again, some of them with bytes damaged in between, while
// sources go through CompileResourceSources and its output through the same decoder. The title and
// label look-ups read one program-wide FormLists, which their test has to save and put back. The
// last test holds the built lists against the catalogue parsed from the data files.
FormListEntry Entry(std::int16_t form, std::uint8_t level, std::string number, std::string label, std::string title)
{
    FormListEntry e;
    e.form = form;
    e.level = level;
    e.number = std::move(number);
    e.label = std::move(label);
    e.title = std::move(title);
    return e;
}

TEST(FormLists, RecordsRoundTripWithTextsThatFillTheirFields)
{
    const std::vector<FormListEntry> tree = {
        Entry(-1, 0, "", "Slips", "Slips"),
        Entry(106, 1, "T4", "T4", "Statement of remuneration paid"),
        // Texts of the full field length lose only what the NUL needs.
        Entry(24, 1, std::string(12, 'N'), std::string(15, 'L'), std::string(47, 'T')),
        Entry(-2, 0, "", "\xC9tat", "Acc\xE8s refus\xE9"),
    };
    const auto bytes = EncodeFormTree(tree);
    ASSERT_EQ(bytes.size(), tree.size() * kFormTreeRecordSize);
    const auto back = DecodeFormTree(bytes, "tree");
    ASSERT_TRUE(back.ok()) << back.error().Describe();
    ASSERT_EQ(back->size(), tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ((*back)[i].form, tree[i].form);
        EXPECT_EQ((*back)[i].level, tree[i].level);
        EXPECT_EQ((*back)[i].number, tree[i].number);
        EXPECT_EQ((*back)[i].label, tree[i].label) << i;
        EXPECT_EQ((*back)[i].title, tree[i].title);
        // Entry never sets `expanded`; decoded entries come back expanded.
        EXPECT_TRUE((*back)[i].expanded);
    }
    // Children are told by level alone. Entry 0 at level 0 is followed by level 1 and has some;
    // entry 1 is followed by its own level, and entry 3 is the last.
    EXPECT_TRUE(HasChildren(*back, 0));
    EXPECT_FALSE(HasChildren(*back, 1));
    EXPECT_FALSE(HasChildren(*back, 3));

    // A text field without any NUL ends at the field's end.
    std::vector<std::uint8_t> record(kFormExtraRecordSize, 'A');
    // The first two bytes are the form number, low byte first: 5 and 0 make form 5. The "A" bytes
    // after them fill both text fields to the end, leaving no NUL to stop at.
    record[0] = 5;
    record[1] = 0;
    const auto extra = DecodeFormExtra(record, "extra");
    ASSERT_TRUE(extra.ok());
    EXPECT_EQ((*extra)[0].label, std::string(16, 'A'));
    EXPECT_EQ((*extra)[0].title, std::string(48, 'A'));
}

TEST(FormLists, DamagedListsAreRefusedWithWhereAndWhy)
{
    // Two records of 83 bytes make 166. Record 1 starts at offset 83, with its form in bytes 83
    // and 84 and its level in byte 85; the damage below is aimed at these offsets.
    const auto tree = EncodeFormTree(std::vector<FormListEntry>{Entry(-1, 0, "", "A", "A"), Entry(3, 1, "", "B", "B")});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases = {
        {"cut record", std::vector<std::uint8_t>(tree.begin(), tree.end() - 1),
         "tree: form tree at offset 165, length: 165 bytes is not a whole number of 83-byte records"},
        {"form below -2", tree, "tree: record 1 at offset 83, form: -3 is below -2"},
        {"level jump", tree, "tree: record 1 at offset 85, level: 2 after level 0"},
        {"first level", tree, "tree: record 0 at offset 2, level: 1 after the start"},
    };
    // 0xFD and 0xFF, low byte first, are 0xFFFD, which is -3 as a signed 16-bit number.
    cases[1].bytes[83] = 0xFD;
    cases[1].bytes[84] = 0xFF;
    // A level may rise by one at most from one record to the next, and this one goes from 0 to 2.
    cases[2].bytes[85] = 2;
    // Byte 2 is the level of record 0, which has to be 0 because no parent stands before it.
    cases[3].bytes[2] = 1;
    for (const Case& c : cases) {
        const auto result = DecodeFormTree(c.bytes, "tree");
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().Describe(), c.message) << c.name;
    }
    EXPECT_FALSE(DecodeFormExtra(std::vector<std::uint8_t>(70, 0), "extra").ok());
    EXPECT_TRUE(DecodeFormExtra({}, "extra").ok()) << "an empty list is a list";
}

TEST(FormLists, TitlesAndLabelsComeFromTheTreeThenTheExtraList)
{
    FormLists& lists = ProgramFormLists();
    // This is a copy, while `lists` is a reference to the program's own object that the look-ups
    // read.
    const FormLists saved = lists;
    lists.tree = {Entry(-1, 0, "", "Heading", "A heading"), Entry(242, 1, "T1", "T1 General", "The return")};
    // Form 242 stands in both lists with different texts, which shows that the tree wins. Form 500
    // is only here and proves the fallback.
    lists.extra = {Entry(242, 0, "", "Other", "Not this one"), Entry(500, 0, "", "T2124 #2", "Business, copy 2")};
    EXPECT_EQ(GetFormTitle(242), "The return");
    EXPECT_EQ(GetFormLabel(242), "T1 General");
    EXPECT_EQ(GetFormTitle(500), "Business, copy 2") << "a form listed only outside the tree";
    EXPECT_EQ(GetFormLabel(500), "T2124 #2");
    EXPECT_EQ(GetFormTitle(77), "");
    EXPECT_EQ(GetFormLabel(77), "");
    EXPECT_EQ(GetFormTitle(-1), "") << "a heading names no form";
    // The checks above are EXPECTs, which do not leave the test when they fail, and this line is
    // reached in that case too.
    lists = saved;
}

TEST(FormLists, TheCompilerRefusesBadEntries)
{
    struct Case {
        const char* source;
        const char* detail;
    };
    // An entry of a tree is level, form and number, then the English label and title and the
    // French ones; "-" stands for no number. An extra entry has no level and no number. The two
    // length cases are one character over their limit: 16 against 15 and 13 against 12.
    const Case cases[] = {
        {"@formtree\n1 5 - | a | b | c | d\n", "the first entry is not at level 0"},
        {"@formtree\n0 -1 - | a | b | c | d\n2 5 - | a | b | c | d\n", "the level rises by more than one"},
        {"@formtree\n0 5 - | a | b | c\n", "expected an English and a French label and title, not 3 texts"},
        {"@formtree\n0 -3 - | a | b | c | d\n",
         "expected a form number, -1 for a heading or -2 for a form that cannot be opened"},
        {"@formextra\n5 | sixteen letters! | b | c | d\n", "\"sixteen letters!\" is longer than 15 characters"},
        {"@formtree\n0 5 thirteen_char | a | b | c | d\n", "\"thirteen_char\" is longer than 12 characters"},
    };
    for (const Case& c : cases) {
        const ResourceSource source{"lists.txt", c.source, {}};
        const auto result = CompileResourceSources(std::span(&source, 1));
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_EQ(result.error().detail, c.detail) << c.source;
    }
    // "\s" puts a blank into the number, and leading blanks before an entry are allowed. The
    // source is UTF-8 but the compiled text has one byte for each character: C3 A9 becomes E9.
    const ResourceSource good{"lists.txt",
                              "@formtree\n0 -1 - | Slips | Slips | Feuillets | Feuillets\n"
                              "  1 106 T4\\sslip | T4 | Remuneration | T4 | R\xC3\xA9mun\xC3\xA9ration\n",
                              {}};
    const auto compiled = CompileResourceSources(std::span(&good, 1));
    ASSERT_TRUE(compiled.ok()) << compiled.error().Describe();
    ASSERT_EQ(compiled->french.size(), 1u);
    const auto french = DecodeFormTree(compiled->french[0].bytes, "fr");
    ASSERT_TRUE(french.ok());
    EXPECT_EQ((*french)[1].number, "T4 slip");
    EXPECT_EQ((*french)[1].title, "R\xE9mun\xE9ration");
}

// Every form of the catalogue has a title and a label in both languages,
// listed once in the tree or outside it, and the tree's families are there.
TEST(FormLists, TheBuiltListsNameEveryFormOfTheCatalogue)
{
    // Each file's forms are added to this one catalogue, which is complete only after the loop.
    Catalogue catalogue;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(QUILLON_SOURCE_DIR) / "data/forms")) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(ParseCatalogue(text.str(), file.path().string(), catalogue).ok()) << file.path();
    }
    for (const char* name : {"K5RTBLE", "K5RTBLF"}) {
        ResourceFileTable table;
        ASSERT_FALSE(table.Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {name}).has_value());
        const auto tree = DecodeFormTree(*table.Read(kFormListGroup, 0), name);
        const auto extra = DecodeFormExtra(*table.Read(kFormListGroup, 1), name);
        ASSERT_TRUE(tree.ok() && extra.ok()) << name;
        // A multiset keeps duplicates: a form that stands in the tree and in the extra list as
        // well counts 2 and fails the check below.
        std::multiset<int> listed;
        std::set<std::string> headings;
        for (const auto* list : {&*tree, &*extra}) {
            for (const FormListEntry& e : *list) {
                EXPECT_FALSE(e.title.empty() || e.label.empty()) << name << " form " << e.form;
                if (e.form >= 0)
                    listed.insert(e.form);
                else if (e.level == 0)
                    headings.insert(e.title);
            }
        }
        for (const CatalogueForm& form : catalogue.forms)
            EXPECT_EQ(listed.count(form.number), 1u) << name << " form " << form.number << " " << form.code;
        // Together with the count of one for each catalogue form, equal sizes rule out a listed
        // form that the catalogue lacks.
        EXPECT_EQ(listed.size(), catalogue.forms.size()) << name;
        // Headings are gathered by title in a set, and two families with the same title would
        // count once.
        EXPECT_EQ(headings.size(), 8u) << name;
    }
}

}  // namespace
}  // namespace quillon
