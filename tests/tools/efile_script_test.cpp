// The electronic-filing error report through the quillon-script tool: a
// complete Ontario return of one employee (40,000 of employment income on
// one slip, identification, mailing address and preparer's numbers filled)
// passes: it gets only the report's fixed lines and both no-error marks.
// The same return without a social insurance number, or with a postal code
// of another city, is blocked with the line that names the fault.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Person {
    std::string first = "Anne", last = "Tremblay", city = "Ottawa", province = "Ontario";
};

std::string CompleteReturn(const std::string& sin, const std::string& postalCode, const Person& person = {})
{
    return "new\n"
           "set towidt.31 5\n"
           "set towidt.89 1965-03-15\n"
           "set towidt.5 " +
           sin +
           "\n"
           "set towidt.9 \"" +
           person.first +
           "\"\n"
           "set towidt.8 \"" +
           person.last +
           "\"\n"
           "set towidt.72 X\n"  // mailing address as the home address
           "set towidt.11 \"12 Main St\"\n"
           "set towidt.12 \"" +
           person.city +
           "\"\n"
           "set towidt.13 " +
           person.province +
           "\n"
           "set towidt.14 " +
           postalCode +
           "\n"
           "set towidt.70 Ontario\n"
           "set towdft.75 12345\n"  // the preparer's filing number
           "set towdft.447 PREP1\n"
           "copy toatsc 1\n"
           "set toatsc.4 40000\n"
           "set toatsc.5 850.50\n"
           "set toatsc.6 1271.40\n"
           "set toatsc.9 8000\n"
           "recalc\n";
}

std::string RunTool(const std::string& script, const std::string& language = "en")
{
    const quillon::testing::ScriptToolRun run = quillon::testing::RunScriptTool(script, language);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.out;
}

constexpr const char* kPassingReport =
    "ELECTRONIC-FILING ERRORS\n"
    "========================\n"
    "The lines below must be settled before the return can be filed electronically.\n"
    " \n"
    "Returns that cannot be filed electronically\n"
    "------------------------------------------\n"
    "Any line in this part means the return must be filed on paper.\n"
    " \n"
    "Eligibility\n"
    " \n"
    "Entries to correct\n"
    "------------------\n"
    " \n"
    "Lines to confirm\n"
    "----------------\n"
    "These lines do not stop the filing; check each before sending.\n"
    " \n"
    "Overrides\n"
    " \n"
    "Income statements\n"
    "-----------------\n"
    "Each statement row needs a description and its amounts.\n"
    " \n"
    " \n"
    "End of the electronic-filing errors.\n"
    " \n";

TEST(EfileScript, CompleteOntarioReturnPasses)
{
    EXPECT_EQ(
        RunTool(CompleteReturn("123456782", "K1A0B1") +
                "review efile\nget towefl.150\nget towefl.151\nget towefl.152\nget towefl.153\n"),
        std::string(kPassingReport) + "towefl.150 = \"\"\ntowefl.151 = \"X\"\ntowefl.152 = \"\"\ntowefl.153 = \"X\"\n");
    const std::string french = RunTool(CompleteReturn("123456782", "K1A0B1") + "review efile\n", "fr");
    EXPECT_EQ(french.substr(0, french.find('\n')), "ERREURS DE LA TRANSMISSION ÉLECTRONIQUE");
}

// A preparer in Montreal with an accented name and city, typed as the
// preparer types them: the same clean report as any other name, in English
// and in French (no line of the names, the city or the place).
TEST(EfileScript, AccentedNamesAndCityPass)
{
    const Person rene{"René", "Lévesque", "Montréal", "Quebec"};
    const std::string script = CompleteReturn("123456782", "H2X1Y4", rene) + "review efile\n";
    const std::string english = RunTool(script);
    EXPECT_EQ(english, kPassingReport);

    const std::string french = RunTool(script, "fr");
    const std::string passingFrench = RunTool(CompleteReturn("123456782", "K1A0B1") + "review efile\n", "fr");
    EXPECT_EQ(french, passingFrench);
}

TEST(EfileScript, MissingNumberOrForeignPostalCodeBlocksTheReturn)
{
    const std::string noSin = RunTool(CompleteReturn("0", "K1A0B1") + "review efile\nget towefl.150\n");
    EXPECT_NE(
        noSin.find("Eligibility\nThe social insurance number is missing (Identification, Social insurance number): "
                   "type the nine digits from the person's card.\n"),
        std::string::npos)
        << noSin;
    EXPECT_NE(noSin.find("towefl.150 = \"X\""), std::string::npos);

    const std::string wrongPostalCode =
        RunTool(CompleteReturn("123456782", "M5V1A1") + "review efile\nget towefl.153\n");
    EXPECT_NE(wrongPostalCode.find("Entries to correct\n------------------\n"
                                   "The city is not known in its province, or the postal code does not belong "
                                   "to it (Identification, Mailing address: City, Province and Postal code): "
                                   "check the three.\n"),
              std::string::npos)
        << wrongPostalCode;
    EXPECT_NE(wrongPostalCode.find("towefl.153 = \"\""), std::string::npos);

    // The report takes efile or nothing.
    const quillon::testing::ScriptToolRun bad = quillon::testing::RunScriptTool("new\nreview other\n", "en");
    EXPECT_NE(bad.status, 0);
}

}  // namespace
