// Starting outside programs from an argument vector (no shell), with the
// program's path taken from the settings, and asking whether one started
// earlier still runs. No Qt.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quillon {

// The path of an outside program: key `name` of section [Programs] of the
// user INI file, or the fallback (looked up in PATH when it has no "/").
[[nodiscard]] std::string ProgramPathSetting(const std::string& name, const std::string& fallback);

// Starts `path` with the arguments in `directory` (empty: the current
// one). 0 and the process id on success, else the errno of the failure.
int SpawnProgram(const std::string& path, const std::vector<std::string>& arguments, const std::string& directory,
                 pid_t* started);

// True while a process started by SpawnProgram has not ended; collects it
// once it has.
[[nodiscard]] bool IsProcessRunning(pid_t pid);

}  // namespace quillon
