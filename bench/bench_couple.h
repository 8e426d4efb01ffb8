// A couple's two form sets read from the program's built forms database and
// a position over them, for the benchmarks of whole-couple work. No Qt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <string>

namespace quillon::bench {

struct CoupleSets {
    SharedFormTable shared;
    FormSet taxpayer;
    FormSet spouse;
    FormPosition position;
    bool ok = false;

    CoupleSets()
    {
        const std::string database = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
        ok = ReadFormsDatabase(database, taxpayer, shared).ok() && ReadFormsDatabase(database, spouse, shared).ok();
        position.taxpayerSet = &taxpayer;
        position.spouseSet = &spouse;
        SetPositionTaxpayer(position);
    }
};

}  // namespace quillon::bench
