// The forms catalogue: the text source from which the build makes the forms
// database (one record per form: number, registry code and aliases, view
// and copy kinds, shared and Quebec flags, cell count, cell types and line
// labels), its checks, the check of a list of cell uses against it, and the
// database it yields. Used by tools/build_forms_db and its tests.
#pragma once

#include "core/base/expected.h"
#include "core/model/form_model.h"
#include "core/model/forms_database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Text format, one form a block:
//   form <number> <code or -> [alias=<code>]... view=<0-5> copy=<n> shared=<0|1> quebec=<0|1> cells=<n>
//     <cell> <type>[?] ["label"]        type: none, text, amount, long; '?' marks an assumed type
//     <first>-<last> <type>[?] ["label"]
//   end
// '#' outside a quoted label starts a comment; blank lines are ignored.
// Cells that are not listed are amounts.
struct CatalogueForm {
    std::uint16_t number = 0;
    std::string code;  // empty for a form known by number only
    std::vector<std::string> aliases;
    FormAttributes attributes;
    std::vector<CellType> types;  // one per cell
    std::vector<bool> assumed;    // true where the type is marked '?'
    std::vector<std::string> labels;
    std::string file;
    int line = 0;
};

struct Catalogue {
    std::vector<CatalogueForm> forms;
};

// Parses one catalogue file and appends its forms. A syntax error, an
// unknown type or key, a cell outside the form's cells, a cell given two
// types, a cell count above 1024 or a form number outside 1..1023 is
// refused with the file, the line and the bad text.
Expected<void> ParseCatalogue(std::string_view text, const std::string& file, Catalogue& catalogue);

// Checks across the whole catalogue; each problem is one line
// "file:line: text". Finds a form number or code given twice and a code
// that the form registry gives another number; with `requireRegistryForms`
// also every registry form number from 1 to 1023 that has no record.
std::vector<std::string> CheckCatalogue(const Catalogue& catalogue, bool requireRegistryForms);

// Checks a list of cell uses, one a line: "<code or number>.<cell> <type or ?>"
// ('#' comments and blank lines ignored). Each use must name a form of the
// catalogue and a cell below its count, and a known type must equal the
// catalogue's unless the catalogue marks that cell's type as assumed ('?');
// a cell that is not listed counts as a known amount. One cell used with
// two known types is a problem of its own.
std::vector<std::string> CheckCellUses(const Catalogue& catalogue, std::string_view uses, const std::string& file);

// The database of the catalogue: every form, in number order, M the highest.
FormsDatabase BuildFormsDatabase(const Catalogue& catalogue);

}  // namespace quillon
