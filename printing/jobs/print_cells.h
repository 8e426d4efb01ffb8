// The cell words of the print-time preparations: cells of the current copy
// of a form in the return being printed, read and written by their own
// type. A store into a cell of another type, a missing copy or an
// overridden cell changes nothing; a read of another type gives 0 or "".
#pragma once

#include "core/cells/cell_library.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// The 32-bit value that shows numbered text `index` of `group`.
[[nodiscard]] constexpr std::int32_t TextReference(std::uint16_t group, std::uint16_t index)
{
    return static_cast<std::int32_t>(group) * 65536 + index;
}

class PrintCells {
public:
    explicit PrintCells(FormSet& set) : set_(set) {}

    // Null for a missing copy or a cell past the form's cells.
    [[nodiscard]] FormCell* At(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] double Amount(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] std::int32_t Long(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] std::string_view TextAt(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] bool Ticked(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] bool Yes(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] bool No(std::uint16_t form, std::uint16_t cell) const;
    [[nodiscard]] bool Overridden(std::uint16_t form, std::uint16_t cell) const;
    // Blank by the cell's type (an empty text, 0.0, 0).
    [[nodiscard]] bool Blank(std::uint16_t form, std::uint16_t cell) const;

    void SetAmount(std::uint16_t form, std::uint16_t cell, double value) const;  // rounded to cents
    // An integer, a day number or a text reference into a long cell.
    void SetLong(std::uint16_t form, std::uint16_t cell, std::int32_t value) const;
    void SetText(std::uint16_t form, std::uint16_t cell, std::string_view text) const;
    // A blank, then the text.
    void AppendText(std::uint16_t form, std::uint16_t cell, std::string_view text) const;
    // Texts empty, amounts 0.0, longs 0, over the inclusive range.
    void Clear(std::uint16_t form, std::uint16_t first, std::uint16_t last) const;

    FormSet& set() const { return set_; }

private:
    FormSet& set_;
};

}  // namespace quillon
