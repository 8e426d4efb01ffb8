// Routines of the totalled schedules: lines 24 to 44 added into line 45,
// and for the attached schedule the total pushed into the cells it backs.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>

namespace quillon {

class FormLink;

// Stores the amount (rounded to cents) into the amount cell of every cell
// the schedule's copy node hangs under, on that cell's side; an overridden
// cell keeps its value. Returns 0.
long PushAttachmentTotal(FormPosition& position, FormLink* schedule, double amount);
// Binds the body above.
void InstallScheduleTotalBodies();

std::int32_t Form_toaudf(FormPosition& position);
std::int32_t Form_toausa(FormPosition& position);
std::int32_t Form_toausb(FormPosition& position);
std::int32_t Form_toausc(FormPosition& position);

}  // namespace quillon
