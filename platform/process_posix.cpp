/*
 * Finds and starts programs with POSIX calls. CreateProcessA splits the line, looks its first word
 * up along ProgramSearchPath and spawns the file found; the process id it hands out has to go to
 * WaitForProcess, which collects the ended child.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {
std::string ExecutableFolder() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    // readlink writes no terminator, so the length it returned marks the end.
    const std::string path(buffer, static_cast<size_t>(length));
    const auto slash = path.find_last_of('/');
    // For a program in the root folder the slash itself is kept: /show gives "/", not an empty
    // text.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    // A folder may pass the X_OK test as well, hence the check for a regular file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}
}  // namespace

std::vector<std::string> ProgramSearchPath() {
    std::vector<std::string> folders;
    if (std::string own = ExecutableFolder(); !own.empty()) folders.push_back(own);
    folders.push_back(".");
    // An empty entry in PATH means the current folder.
    if (const char* path = std::getenv("PATH")) AppendPathList(path, ':', ".", &folders);
    return folders;
}

std::string FindProgram(const std::string& name, const std::vector<std::string>& folders) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    for (const auto& folder : folders) {
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

bool CreateProcessA(const char* command_line, ProcessHandle* process) {
    const std::vector<std::string> words = SplitCommandLine(command_line);
    if (words.empty()) return false;
    const std::string program = FindProgram(words[0], ProgramSearchPath());
    if (program.empty()) return false;
    std::vector<char*> argv;
    // The pointers reach into `words`, which therefore has to stay unchanged until the spawn has
    // returned.
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The path is already resolved, so the plain call is used, not the one that searches PATH.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    *process = pid;
    return true;
}

void WaitForProcess(ProcessHandle process) {
    int status = 0;
    // A signal can interrupt the wait before the child has ended; only then is it repeated.
    while (waitpid(process, &status, 0) < 0 && errno == EINTR) {
    }
}
