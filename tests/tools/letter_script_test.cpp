// The client letter of a return written by quillon-script: a refund return
// and a balance-owing return (the Ontario employee of 40,000.00 with tax
// deducted of 15,000.00 or 8,000.00), in English and French, to PDF read
// back with pdftotext and to text; the French letters opening "Madame,
// Monsieur," with their amounts written the French way (4 872,32 $) and
// their paragraphs broken between whole phrases. The PDFs stay in
// test-output/.
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

using testing::OutputFolder;
using testing::PdfText;
using testing::ReadFile;

// An Ontario employee of 40,000.00 (pension contribution 850.50, premium
// 1,200.00): federal 6,479.20 and Ontario 3,648.48 payable, so 15,000.00
// deducted leaves a refund of 4,872.32 and 8,000.00 a balance of 2,127.68.
std::string Return(const char* deducted)
{
    return std::string(
               "new\n"
               "set towidt.31 5\n"
               "set towidt.7 Helen\n"
               "set towidt.9 Marie\n"
               "set towidt.8 Lambert\n"
               "set towidt.97 \"12 Elm Street\"\n"
               "set towidt.12 Ottawa\n"
               "set towidt.89 1965-03-01\n"
               "set towdft.1 \"Lambert Tax Services\"\n"
               "copy toatsc 1\n"
               "set toatsc.4 40000\n"
               "set toatsc.5 850.50\n"
               "set toatsc.6 1200\n"
               "set toatsc.9 ") +
           deducted + "\nrecalc\n";
}

struct LetterCase {
    const char* name;  // of the output files
    const char* language;
    const char* deducted;
    std::vector<std::string> expected;  // lines of the letter, in order
    std::vector<std::string> absent;
};

TEST(LetterScript, RefundAndBalanceOwingLettersInBothLanguages)
{
    const std::vector<LetterCase> cases = {
        {"letter_refund_en",
         "en",
         "15000",
         {"Lambert Tax Services", "Helen Marie Lambert", "12 Elm Street", "Dear Helen Lambert,",
          "Your return shows a refund of $4,872.32.", "Yours truly,"},
         {"balance owing of"}},
        {"letter_owing_en",
         "en",
         "8000",
         {"Helen Marie Lambert", "Dear Helen Lambert,", "Your return shows a balance owing of $2,127.68."},
         {"refund of"}},
        {"letter_refund_fr",
         "fr",
         "15000",
         {"Helen Marie Lambert", "Madame, Monsieur,", "remboursement de 4 872,32 $",
          "Veuillez agréer nos salutations distinguées."},
         {"solde dû de", "Bonjour"}},
        {"letter_owing_fr",
         "fr",
         "8000",
         {"Madame, Monsieur,", "Votre déclaration indique un solde dû de 2 127,68 $.",
          "Veuillez le payer au plus tard le 30 avril 1996"},
         {"remboursement de", "Bonjour"}},
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = OutputFolder() / (std::string(c.name) + ".pdf");
        const fs::path text = OutputFolder() / (std::string(c.name) + ".txt");
        fs::remove(pdf);
        // The letters are written in the tool's work folder, then kept.
        const auto run = testing::RunScriptTool(
            Return(c.deducted) + "letter " + pdf.filename().string() + "\nletter " + text.filename().string() + "\n",
            c.language, OutputFolder());
        ASSERT_EQ(run.status, 0) << run.out;
        ASSERT_TRUE(fs::exists(pdf));
        for (const std::string& letter : {PdfText(pdf), ReadFile(text)}) {
            std::size_t at = 0;
            for (const std::string& line : c.expected) {
                const std::size_t found = letter.find(line, at);
                EXPECT_NE(found, std::string::npos) << line << "\nin:\n" << letter;
                if (found != std::string::npos) at = found;
            }
            for (const std::string& line : c.absent) EXPECT_EQ(letter.find(line), std::string::npos) << line;
        }
    }
}

// The French letters' paragraphs, read back from their text: no line of a
// paragraph after its first holds a single word, and no line ends on an
// article, a preposition or a pronoun that belongs to the next line's words
// ("Veuillez le" / "payer").
TEST(LetterScript, FrenchParagraphsBreakNoWordFromTheWordsItLeadsTo)
{
    const std::vector<std::string> dangling = {"le", "la", "les", "de", "du", "des", "à", "au", "aux", "et", "un"};
    for (const char* deducted : {"15000", "8000", "10127.68"}) {
        SCOPED_TRACE(deducted);
        const fs::path text = OutputFolder() / (std::string("letter_lines_fr_") + deducted + ".txt");
        const auto run = testing::RunScriptTool(Return(deducted) + "letter " + text.filename().string() + "\n", "fr",
                                                OutputFolder());
        ASSERT_EQ(run.status, 0) << run.out;
        std::istringstream letter(ReadFile(text));
        std::string line, previous;
        bool body = false;
        int lines = 0;
        while (std::getline(letter, line)) {
            if (line.find("Madame, Monsieur,") != std::string::npos) body = true;
            if (line.find("Veuillez agréer") != std::string::npos) body = false;
            std::istringstream in(line);
            std::vector<std::string> words;
            for (std::string word; in >> word;) words.push_back(word);
            if (body && !words.empty()) {
                ++lines;
                if (!previous.empty()) {
                    EXPECT_GT(words.size(), 1u) << "a line of one word: " << line;
                }
                EXPECT_EQ(std::find(dangling.begin(), dangling.end(), words.back()), dangling.end())
                    << "a line that ends on \"" << words.back() << "\": " << line;
            }
            previous = words.empty() ? std::string() : line;
        }
        EXPECT_GT(lines, 5);
    }
}

TEST(LetterScript, WithoutAReturnTheLetterIsAScriptError)
{
    EXPECT_EQ(testing::RunScriptTool("letter out.txt\n", "en").status, 2);
}

}  // namespace
}  // namespace quillon
