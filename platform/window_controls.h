// Drop-down lists in windows and dialogs and modeless dialogs, for the
// views without Qt in their code: lines, selection, and a choice reaching
// the window's object as a control event (information: the chosen line).
#pragma once

#include "core/ui/window_object.h"

#include <string>
#include <vector>

namespace quillon {

// Adds a drop-down list with the id to the window at the rectangle (the
// list's drop height is the rectangle's height). False without a widget.
bool AddDropDownList(WindowHandle window, int id, EventRect rect);
// The lines of a drop-down list (of a window or a dialog) and its choice
// (-1 none). A choice by the user reaches the window's object as
// OnControl(id, line).
void SetDropDownLines(WindowHandle window, int id, const std::vector<std::string>& lines);
void SelectDropDownLine(WindowHandle window, int id, int line);
[[nodiscard]] int SelectedDropDownLine(WindowHandle window, int id);
[[nodiscard]] std::vector<std::string> DropDownLines(WindowHandle window, int id);

// Each change the user types into the edit control reaches the window's
// object as OnControl(id, 0).
void WatchEditControl(WindowHandle window, int id);

// The window keeps every key it receives (Tab included): none goes on to
// its parent window.
void KeepOwnKeys(WindowHandle window);

// Shows the dialog of the definition without blocking; it lives until its
// window is destroyed. Null when it cannot be built.
WindowHandle ShowModelessDialog(const DialogDefinition& definition, ObjectBase* object);
// Raises the window above its siblings.
void RaiseWindow(WindowHandle window);

}  // namespace quillon
