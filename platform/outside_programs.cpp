// posix_spawn of outside programs from argument vectors; no shell ever
// sees a path or an argument.
#include "platform/outside_programs.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include "core/settings/ini_settings.h"

extern char** environ;

namespace quillon {

std::string ProgramPathSetting(const std::string& name, const std::string& fallback)
{
    const std::optional<std::string> value = IniReadKey(UserIniName(), "Programs", name);
    if (value && !value->empty()) return *value;
    return fallback;
}

namespace {

// Programs started and not yet collected; the ended ones are collected at
// the next start so that none stays behind as a zombie for long.
std::vector<pid_t> g_started;

void CollectEndedPrograms()
{
    std::erase_if(g_started, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace

int SpawnProgram(const std::string& path, const std::vector<std::string>& arguments, const std::string& directory,
                 pid_t* started)
{
    if (path.empty()) return ENOENT;
    std::vector<std::string> strings;
    strings.push_back(path);
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const bool searchPath = path.find('/') == std::string::npos;
    const int error = searchPath ? posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ)
                                 : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return error;
    CollectEndedPrograms();
    g_started.push_back(pid);
    if (started) *started = pid;
    return 0;
}

bool IsProcessRunning(pid_t pid)
{
    if (pid <= 0) return false;
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    if (result != 0) std::erase(g_started, pid);
    return result == 0;
}

}  // namespace quillon
