// The replaceable table through which the document core calls the
// calculation engine: recalculation, applicability, defaults of new copies,
// the reaction to a removed override, the routines run before a save and
// the storing of names into cells. Every entry is a no-op until the engine
// installs its own at start-up. Names no engine code.
#pragma once

#include "core/model/form_model.h"

#include <functional>
#include <string>

namespace quillon {

struct FormPosition;
class ReturnDocument;

struct EngineHooks {
    // Recalculates the taxpayer and the spouse; 1 when user input cut it short.
    std::function<int(FormPosition&)> recalculateBothPersons;
    // Recalculates a return just read (header flag byte, tax year, version).
    std::function<void(FormPosition&, int flag, int year, int version)> recalculateReturn;
    // Re-decides the computed default of every print-format entry of the
    // position's side.
    std::function<void(FormPosition&)> computeDefaultApplicability;
    // Prepares a new or just assigned return for its first recalculation.
    std::function<void(FormPosition&)> resetBeforeRecalc;
    // Fills the defaults of the position's new form copy.
    std::function<void(FormPosition&)> initFormCopyDefaults;
    // Whether the position's copy (form, copy, side) may be removed; 0
    // refuses (after saying why), 1 allows it, having undone what the copy
    // fed elsewhere.
    std::function<long(FormPosition&)> prepareCopyRemoval;
    // Reacts to the removal of the override of the position's cell.
    std::function<void(FormPosition&)> onOverrideRemoved;
    // Stores a client file name (without ".95") into the file-name cells.
    std::function<void(FormPosition&, int side, const std::string& name)> storeClientFileNames;
    // Hands the client names of both sides to the side titles.
    std::function<void(ReturnDocument&)> updatePersonNames;
    // Runs, for the position's side, the routines that prepare a save
    // (electronic-filing status, send box, attachments).
    std::function<void(FormPosition&)> prepareSideForSave;
    // Prints the form at a view's location.
    std::function<void(ReturnDocument&, const Location&)> printViewForm;
    // Whether a recalculation may be cut short by user input.
    std::function<void(bool)> setInterruptionEnabled;
    std::function<bool()> interruptionEnabled;
};

// The program's table.
EngineHooks& ProgramEngineHooks();
// Puts every entry back to its no-op (prepareSideForSave back to running the
// installed save routines by name).
void ResetEngineHooks();

}  // namespace quillon
