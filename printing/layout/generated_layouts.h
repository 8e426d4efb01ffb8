// Layouts made from the forms catalogue for forms without a designed one:
// a title, then the form's lines in order, each with its label and its
// cell, under the headings that a run of equally labelled lines shares;
// amounts in a right-hand money column, text cells as wide as their
// format, check boxes and yes/no answers as such. Both layers, both
// languages. Also the laser page forms: which forms print as separate
// page layouts in laser mode, and how many pages each has.
#pragma once

#include "core/model/forms_catalogue.h"

#include <cstdint>
#include <span>
#include <string>

namespace quillon {

// The layout text form (UTF-8) of a catalogue form.
std::string GenerateLayoutText(const CatalogueForm& form);

// One line of a form as the line table gives it: the cell (or a heading
// when `cell` is negative), its 1995 line or box number ("" for none), its
// labels, and whether the calculation fills it (a calculated line that the
// preparer may override).
struct GeneratedLine {
    int cell = -1;
    std::string number;
    std::string english;
    std::string french;
    bool calculated = false;
};

// The layout text form of a catalogue form that shows exactly the given
// lines, in their order, under its title "Form CODE".
std::string GenerateLayoutText(const CatalogueForm& form, std::span<const GeneratedLine> lines);

// The field format word and width in characters the builder gives a cell.
struct GeneratedField {
    const char* format;
    int width;
};
GeneratedField GeneratedFieldOf(CellType type, const std::string& label);

struct LaserPageForms {
    std::uint16_t form;
    int pages;
};
// Forms printed in laser mode as page forms f + 1500 + 500 (k - 1) (and
// 2500 more in English).
std::span<const LaserPageForms> LaserPageFormTable();

}  // namespace quillon
