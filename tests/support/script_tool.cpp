// The quillon-script tool run from the built tree on a script file, and the
// folder and file reading of the tests that check its output files.
#include "tests/support/script_tool.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace quillon::testing {

ScriptToolRun RunScriptTool(const std::string& script, const std::string& language, const std::filesystem::path& keepIn)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/quillon-tool-XXXXXX";
    // The default result has status -1, the same as a run that did not end normally.
    if (mkdtemp(pattern) == nullptr) return {};
    const fs::path dir = pattern;
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the tool reads it.
    std::ofstream(dir / "script.txt") << script;
    const std::string tool = std::string(QUILLON_RUNTIME_DIR) + "/quillon-script";
    // The tool runs from inside the scratch folder, so files the script names by relative path
    // land there, where the copy loop below finds them. The error stream goes to a file of its own
    // and is not part of the result.
    const std::string command =
        "cd '" + dir.string() + "' && '" + tool + "' --lang " + language + " script.txt > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    std::ifstream in(dir / "out.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::error_code ignored;
    if (!keepIn.empty()) {
        // This has to come before the folder is removed. The run's own three files are left out,
        // and an entry that cannot be copied, such as a subfolder, is passed over without failing
        // the run.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name != "script.txt" && name != "out.txt" && name != "err.txt")
                fs::copy_file(entry.path(), keepIn / name, fs::copy_options::overwrite_existing, ignored);
        }
    }
    fs::remove_all(dir, ignored);
    // std::system gives a wait status, not an exit code, so the code has to be taken out with the
    // wait macros.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

ScriptToolRun RunCommand(const std::string& command)
{
    ScriptToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    // fgets takes at most 4095 characters at a time; a longer line arrives in pieces that join
    // again in run.out.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.out += buffer.data();
    // The output is read to its end first: pclose waits for the command, which could itself be
    // waiting on a full pipe.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// build/asan/test-output, or the folder QUILLON_TEST_OUTPUT names: a test
// program run whole beside its single tests writes its pictures and prints
// apart from theirs, so that neither reads a file the other is writing.
std::filesystem::path OutputFolder()
{
    // A variable that is set but empty counts as not set.
    const char* chosen = std::getenv("QUILLON_TEST_OUTPUT");
    const std::filesystem::path folder = chosen && *chosen
                                             ? std::filesystem::path(chosen)
                                             : std::filesystem::path(QUILLON_RUNTIME_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PdfText(const std::filesystem::path& pdf, bool keepLayout)
{
    const std::filesystem::path text = pdf.string() + ".txt";
    // Both arms of the choice end with the quote that opens the PDF's path.
    const std::string command =
        std::string("pdftotext ") + (keepLayout ? "-layout '" : "'") + pdf.string() + "' '" + text.string() + "'";
    // The failure is returned as the text, so a test that compares it shows the command that
    // failed.
    if (std::system(command.c_str()) != 0) return "pdftotext failed: " + command;
    return ReadFile(text);
}

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf)
{
    std::vector<PdfWord> words;
    std::istringstream lines(RunCommand("pdftotext -bbox '" + pdf.string() + "' -").out);
    // The raw string needs its own delimiter, since the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    int page = 0;
    for (std::string line; std::getline(lines, line);) {
        // The count rises at each page element, so the words that follow the first one get page 1.
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (!std::regex_search(line, m, word)) continue;
        // The word's text with the markup's escapes undone.
        std::string text = m[5];
        // The ampersand comes last: "&amp;lt;" has to become "&lt;", and undoing the ampersand
        // first would turn it into "<". Searching on from at + 1 likewise keeps a restored "&"
        // from being read as the start of another escape.
        for (const auto& [escaped, plain] : {std::pair<std::string, std::string>{"&apos;", "'"},
                                             {"&quot;", "\""},
                                             {"&lt;", "<"},
                                             {"&gt;", ">"},
                                             {"&amp;", "&"}}) {
            for (std::size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1))
                text.replace(at, escaped.size(), plain);
        }
        words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), text});
    }
    return words;
}

}  // namespace quillon::testing
