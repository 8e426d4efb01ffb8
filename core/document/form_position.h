// The position every form routine and calculation body receives: the
// current side's form set and request flags, the cell, copy, form and side
// being worked on, both sides' form sets and request flags, and the owning
// document; and the operations that switch it between taxpayer and spouse.
// Reaches the document only for its side titles and file names.
#pragma once

#include "core/base/limits.h"
#include "core/model/form_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillon {

class ReturnDocument;

// The calculation-unit request bytes of one side: a byte set to 1 asks the
// scheduler to run its unit. Live only in memory, all 0 for a new document.
struct CalcUnitFlags {
    static constexpr std::size_t kCount = limits::kCalcUnitBytes;

    std::uint8_t& operator[](std::size_t unit) { return bytes[unit]; }
    std::uint8_t operator[](std::size_t unit) const { return bytes[unit]; }
    // Set, Clear and IsSet ignore a unit number outside 0..99.
    void Set(int unit);
    void Clear(int unit);
    bool IsSet(int unit) const;
    void ClearAll() { bytes.fill(0); }
    bool AnySet() const;

    std::array<std::uint8_t, kCount> bytes{};
};

// Invariant: `currentSet` is one of the two side sets (or null when the
// spouse side is selected without a spouse return) and `currentFlags` the
// flags of the same side. Not copyable: `currentFlags` points into the
// record itself.
struct FormPosition {
    FormPosition();
    FormPosition(const FormPosition&) = delete;
    FormPosition& operator=(const FormPosition&) = delete;

    FormSet* currentSet = nullptr;
    CalcUnitFlags* currentFlags = nullptr;
    std::int16_t cell = -1;  // -1 when none
    std::int16_t copy = -1;
    std::int16_t form = -1;
    std::int16_t side = -1;          // 0 taxpayer, 1 spouse
    FormSet* taxpayerSet = nullptr;  // never null in an open document
    FormSet* spouseSet = nullptr;    // null without a spouse return
    ReturnDocument* owner = nullptr;
    CalcUnitFlags taxpayerFlags;
    CalcUnitFlags spouseFlags;
};

// Side switching changes only the current set and flags, never the cell,
// copy, form and side fields. Side 1 is the spouse, any other the taxpayer.
// Selecting the spouse without a spouse return makes the current set null.
void SetPositionSide(int side, FormPosition& position);
void SetPositionTaxpayer(FormPosition& position);
void SetPositionSpouse(FormPosition& position);
void TogglePositionSide(FormPosition& position);
// 1 when the current form set is not the taxpayer's.
int IsSpouseCurrent(const FormPosition& position);

// Accessors.
FormSet* PositionFormSet(int side, const FormPosition& position);  // side 1 spouse, else taxpayer
FormSet* TaxpayerFormSet(const FormPosition& position);
FormSet* SpouseFormSet(const FormPosition& position);  // null without a spouse return
int HasSpouse(const FormPosition& position);
CalcUnitFlags& PositionFlags(int side, FormPosition& position);  // side 1 spouse, else taxpayer
// The side number of the current form set: 1 when the spouse's is current.
int CurrentSideOf(const FormPosition& position);

// The owner document's side title and side client file (without ".95"),
// for routines that only hold the position. RenameSideFileOf gives 0 when
// the name was assigned, 1 when it was refused and the old name kept (and
// when the position has no owner).
void SetSideTitleOf(int side, const std::string& text, FormPosition& position);
int RenameSideFileOf(int side, const std::string& name, FormPosition& position);

}  // namespace quillon
