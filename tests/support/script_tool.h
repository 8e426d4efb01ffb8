// Runs the built quillon-script tool on a script in a scratch folder of its
// own (removed afterwards), for the end-to-end tests of the tool, and the
// reading of the files it writes. No Qt.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillon::testing {

struct ScriptToolRun {
    int status = -1;  // the tool's exit status; -1 when it did not end normally
    std::string out;  // what it wrote on standard output
};

// `keepIn` not empty: the files the script wrote in its folder are copied
// there (replacing files of the same names) before the folder is removed.
ScriptToolRun RunScriptTool(const std::string& script, const std::string& language = "en",
                            const std::filesystem::path& keepIn = {});

// Runs a shell command; its exit status and what it wrote on both streams
// (the build tools' tests run the built tools this way).
ScriptToolRun RunCommand(const std::string& command);

// The folder the tests leave their output files in (made when missing).
std::filesystem::path OutputFolder();
// The whole content of a file, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// The text pdftotext reads from a PDF (written beside it with ".txt"), with
// its layout kept when asked.
std::string PdfText(const std::filesystem::path& pdf, bool keepLayout = false);

// One word of a PDF as pdftotext -bbox places it: its page (from 1) and its
// box in points from the page's top left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};
// Every word of the PDF in reading order; empty when it cannot be read.
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf);

}  // namespace quillon::testing
