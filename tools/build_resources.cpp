// build_resources: compiles resource text sources into an English and a
// French resource file (NAME, whose last letter is "e" or "E", and the same
// name ending in "f"; the source format is described in
// core/settings/resource_compiler.h).
// Prints, for each source of numbered texts, how many texts name an internal
// form code and how many French texts are the English words, and refuses a
// source whose texts name an internal form code.
// Usage: build_resources --out FOLDER --name NAME SOURCE...
#include "core/settings/resource_compiler.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

// The counts of one source's numbered texts ("NUMBER en TEXT" and
// "NUMBER fr TEXT" lines of its @texts blocks). Returns false, after naming
// the first such text, when a text names an internal form code: a preparer
// knows a form by its forms-manager label, never by its code.
bool ReportWording(const quillon::ResourceSource& source)
{
    static const std::regex kText("^([0-9]+) (en|fr) (.*)$");
    static const std::regex kCode("\\b(to[abeprsvwyz][a-z]{3}|TO[ABEPRSVWYZ][A-Z]{3})\\b");
    static const std::regex kWords("[a-z\\xC3]{3,}");
    std::istringstream lines(source.text);
    std::string line, group;
    std::map<std::string, std::string> english;
    int texts = 0, codes = 0, copies = 0;
    std::string firstCode;
    while (std::getline(lines, line)) {
        if (line.rfind("@texts", 0) == 0) {
            group = line;
            english.clear();
            continue;
        }
        std::smatch m;
        if (group.empty() || !std::regex_match(line, m, kText)) continue;
        ++texts;
        const std::string text = m[3];
        if (std::regex_search(text, kCode) && codes++ == 0) firstCode = line;
        if (m[2] == "en")
            english[m[1]] = text;
        else if (const auto found = english.find(m[1]);
                 found != english.end() && found->second == text && std::regex_search(text, kWords))
            ++copies;
    }
    if (texts > 0)
        std::printf(
            "build_resources: %s: %d texts, %d naming an internal form code, %d French texts identical to the "
            "English\n",
            source.name.c_str(), texts, codes, copies);
    if (codes > 0) {
        std::fprintf(stderr, "build_resources: %s: a text names an internal form code: %s\n", source.name.c_str(),
                     firstCode.c_str());
        return false;
    }
    return true;
}

}  // namespace

namespace {

int Run(int argc, char** argv)
{
    std::filesystem::path outFolder;
    std::string name;
    std::vector<quillon::ResourceSource> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outFolder = argv[++i];
        } else if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else {
            std::ifstream in(arg, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "build_resources: cannot read %s\n", arg.c_str());
                return 1;
            }
            quillon::ResourceSource source;
            source.name = arg;
            source.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            source.base = std::filesystem::path(arg).parent_path();
            sources.push_back(std::move(source));
        }
    }
    if (outFolder.empty() || name.empty() || quillon::LanguageFileName(name, true) == name) {
        std::fprintf(stderr, "usage: build_resources --out FOLDER --name NAME(ending in e) SOURCE...\n");
        return 2;
    }
    bool worded = true;
    for (const quillon::ResourceSource& source : sources) worded = ReportWording(source) && worded;
    if (!worded) return 1;
    const auto compiled = quillon::CompileResourceSources(sources);
    if (!compiled) {
        std::fprintf(stderr, "build_resources: %s\n", compiled.error().Describe().c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    const std::pair<bool, const std::vector<quillon::ResourceItem>*> files[] = {{false, &compiled->english},
                                                                                {true, &compiled->french}};
    for (const auto& [french, items] : files) {
        const std::filesystem::path path = outFolder / quillon::LanguageFileName(name, french);
        if (!WriteFile(path, quillon::EncodeResourceFile(*items))) {
            std::fprintf(stderr, "build_resources: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

// A failure to allocate or to write that throws ends the tool with its
// message, not with an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "build_resources: %s\n", error.what());
        return 1;
    }
}
