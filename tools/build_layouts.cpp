// build_layouts: compiles every form's layout into an English and a French
// resource file (NAME ending in "e" or "E", and the same name ending in
// "f"): resource (5000, form) for every form of the catalogue, a designed
// layout (LAYOUT files named after the form code, in the layout text form)
// where there is one and a layout made from the catalogue elsewhere, and
// the laser page forms. A designed layout must place every line the
// catalogue labels. Problems name the file and the line; nothing is
// written unless everything compiled.
// With --generated FOLDER the layouts made from the catalogue are also
// written there in the text form, named after their form code, as a start
// for designing one.
// Usage: build_layouts --out FOLDER --name NAME --catalogue FILE... [--generated FOLDER] [LAYOUT...]
#include "core/model/form_registry.h"
#include "core/model/forms_catalogue.h"
#include "core/settings/resource_files.h"
#include "printing/layout/generated_layouts.h"
#include "printing/layout/layout_compiler.h"
#include "printing/layout/print_layout.h"
#include "tools/program_data_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The labelled lines a designed layout leaves out.
std::vector<std::uint16_t> MissingLabelledLines(const quillon::CatalogueForm& form, const std::vector<std::uint8_t>& compiled)
{
    quillon::PrintLayout layout;
    quillon::ReadLayoutSections(layout, compiled, 1, 1, 0);
    std::set<std::uint16_t> placed;
    for (const quillon::LayoutCell& cell : layout.cells) {
        if (cell.address.form == form.number) placed.insert(cell.address.cell);
    }
    std::vector<std::uint16_t> missing;
    for (std::size_t i = 0; i < form.labels.size(); ++i) {
        if (!form.labels[i].empty() && form.types[i] != quillon::CellType::kNone && !placed.contains(static_cast<std::uint16_t>(i))) {
            missing.push_back(static_cast<std::uint16_t>(i));
        }
    }
    return missing;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path outFolder, generatedFolder;
    std::string name;
    std::vector<std::string> catalogueFiles, layoutFiles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) outFolder = argv[++i];
        else if (arg == "--name" && i + 1 < argc) name = argv[++i];
        else if (arg == "--catalogue" && i + 1 < argc) catalogueFiles.push_back(argv[++i]);
        else if (arg == "--generated" && i + 1 < argc) generatedFolder = argv[++i];
        else layoutFiles.push_back(arg);
    }
    if (outFolder.empty() || name.empty() || quillon::LanguageFileName(name, true) == name || catalogueFiles.empty()) {
        std::fprintf(stderr, "usage: build_layouts --out FOLDER --name NAME(ending in e) --catalogue FILE... [--generated FOLDER] [LAYOUT...]\n");
        return 2;
    }

    quillon::Catalogue catalogue;
    for (const std::string& file : catalogueFiles) {
        std::string text;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "build_layouts: cannot read %s\n", file.c_str());
            return 1;
        }
        if (auto parsed = quillon::ParseCatalogue(text, file, catalogue); !parsed) {
            std::fprintf(stderr, "build_layouts: %s\n", parsed.error().Describe().c_str());
            return 1;
        }
    }

    // Designed layouts by form number.
    std::map<std::uint16_t, std::pair<std::string, std::string>> designed;  // form -> file, text
    int problems = 0;
    for (const std::string& file : layoutFiles) {
        std::string text;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "build_layouts: cannot read %s\n", file.c_str());
            return 1;
        }
        const std::string code = std::filesystem::path(file).stem().string();
        const std::uint16_t form = quillon::FindFormNumber(code);
        if (form == 0xFFFF) {
            std::fprintf(stderr, "%s: no form has the code \"%s\" that names this layout\n", file.c_str(), code.c_str());
            ++problems;
            continue;
        }
        designed[form] = {file, std::move(text)};
    }

    std::map<std::uint16_t, std::string> sources;  // every form's source, for its page forms
    std::vector<quillon::ResourceItem> items;
    for (const quillon::CatalogueForm& form : catalogue.forms) {
        const auto found = designed.find(form.number);
        const bool isDesigned = found != designed.end();
        const std::string file = isDesigned ? found->second.first : "generated layout of form " + std::to_string(form.number);
        std::string text = isDesigned ? found->second.second : quillon::GenerateLayoutText(form);
        auto compiled = quillon::CompileLayoutSource(text, file);
        if (!compiled) {
            std::fprintf(stderr, "%s\n", compiled.error().detail.c_str());
            ++problems;
            continue;
        }
        if (isDesigned) {
            const std::vector<std::uint16_t> missing = MissingLabelledLines(form, *compiled);
            if (!missing.empty()) {
                std::string lines;
                for (std::uint16_t m : missing) lines += (lines.empty() ? "" : ", ") + std::to_string(m);
                std::fprintf(stderr, "%s: the layout leaves out the labelled lines %s of form %s\n", file.c_str(),
                             lines.c_str(), form.code.c_str());
                ++problems;
                continue;
            }
        }
        if (!isDesigned && !generatedFolder.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(generatedFolder, ec);
            const std::string code = form.code.empty() ? std::to_string(form.number) : form.code;
            const std::vector<std::uint8_t> bytes(text.begin(), text.end());
            if (!quillon::tools::WriteProgramDataFile((generatedFolder / (code + ".lay")).string(), bytes)) {
                std::fprintf(stderr, "build_layouts: cannot write the generated layout of %s\n", code.c_str());
                ++problems;
            }
        }
        items.push_back({quillon::resource_group::kLayouts, form.number, std::move(*compiled)});
        sources[form.number] = std::move(text);
    }
    std::set<std::uint16_t> inCatalogue;
    for (const quillon::CatalogueForm& form : catalogue.forms) inCatalogue.insert(form.number);
    for (const auto& entry : designed) {
        if (!inCatalogue.contains(entry.first)) {
            std::fprintf(stderr, "%s: form %u is not in the catalogue\n", entry.second.first.c_str(), entry.first);
            ++problems;
        }
    }
    for (const quillon::LaserPageForms& entry : quillon::LaserPageFormTable()) {
        const auto source = sources.find(entry.form);
        if (source == sources.end()) continue;
        for (int page = 1; page <= entry.pages; ++page) {
            auto compiled = quillon::CompileLayoutPage(source->second, "page " + std::to_string(page) + " of form " +
                                                                            std::to_string(entry.form), page);
            if (!compiled) {
                std::fprintf(stderr, "%s\n", compiled.error().detail.c_str());
                ++problems;
                continue;
            }
            for (bool english : {false, true}) {
                items.push_back({quillon::resource_group::kLayouts, quillon::LaserPageForm(entry.form, page, english), *compiled});
            }
        }
    }
    if (problems) {
        std::fprintf(stderr, "build_layouts: %d problem(s); no resource file written\n", problems);
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    const std::vector<std::uint8_t> bytes = quillon::EncodeResourceFile(items);
    for (bool french : {false, true}) {
        const std::filesystem::path path = outFolder / quillon::LanguageFileName(name, french);
        if (!quillon::tools::WriteProgramDataFile(path.string(), bytes)) {
            std::fprintf(stderr, "build_layouts: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
