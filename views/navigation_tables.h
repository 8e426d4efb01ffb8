// The tables that tie the copy form numbers of multi-copy statements, the
// summary forms, the statement lines and their linked worksheet copies
// together: the second stage of Expand, the location opened for an entry of
// the forms manager, and the conversions between copy form numbers, base
// forms and copies.
#pragma once

#include "core/model/form_model.h"

#include <cstdint>

namespace quillon {

struct FormPosition;

// Moves the location to the linked copy that supports it, finding or
// creating and linking it (and the twin statement's copy). 1 when it moved
// or found one; 0 when no rule covers the location.
int ExpandTarget(FormPosition& position, Location& location);

// With A = {sourceForm, location.copy, location.cell, location.side}: the
// location becomes the key of the first copy of targetForm linked under
// line A.cell of copy A (any side), or of a new copy numbered parentNumber
// created and linked there. Returns 1.
int FindOrCreateLinkedSlip(FormPosition& position, Location& location, std::uint16_t sourceForm,
                           std::uint16_t targetForm, std::uint16_t parentNumber);

// The location opened for a forms-manager entry (form or copy form number)
// on a side; sets the position's current side.
int FormOpenLocation(Location& location, FormPosition& position, std::int16_t side, std::uint16_t entry);
int FormOpenLocationVia(Location& location, FormPosition& position, std::int16_t side, std::uint16_t entry,
                        std::uint16_t form, std::uint16_t line);

// The base form of a copy form number (0 for numbers without one).
std::uint16_t BaseFormOfCopy(std::uint16_t number);
// The own number of copy (form, copy) of the location's side: its parent
// form number when set, else its form number; 0 when the copy is missing.
std::uint16_t GetCopyFormNumber(const FormPosition& position, const Location& location);
// Rewrites a location on a copy form number to its base form and the copy
// that carries the number; returns that copy number, 0 when none.
std::uint16_t ResolveCopyFormLocation(const FormPosition& position, Location& location, bool otherSideToo);

}  // namespace quillon
