#include "platform/process.h"

#include <windows.h>

namespace {
std::string ExecutableFolder() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length == sizeof buffer) return {};
    const std::string path(buffer, length);
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SystemFolder(UINT (*get)(LPSTR, UINT)) {
    char buffer[MAX_PATH];
    const UINT length = get(buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}
}  // namespace

// The order CreateProcess itself searches in, less the 16-bit system folder.
std::vector<std::string> ProgramSearchPath() {
    std::vector<std::string> folders;
    for (std::string folder : {ExecutableFolder(), std::string("."), SystemFolder(GetSystemDirectoryA),
                               SystemFolder(GetWindowsDirectoryA)})
        if (!folder.empty()) folders.push_back(folder);
    char path[32767];
    const DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
    if (length > 0 && length < sizeof path) AppendPathList(std::string(path, length), ';', "", &folders);
    return folders;
}

std::string FindProgram(const std::string& name, const std::vector<std::string>& folders) {
    if (name.empty()) return {};
    if (name.find_first_of("\\/:") != std::string::npos) return IsFile(name) ? name : std::string();
    for (const auto& folder : folders) {
        char found[MAX_PATH];
        const DWORD length = SearchPathA(folder.c_str(), name.c_str(), nullptr, sizeof found, found, nullptr);
        if (length > 0 && length < sizeof found && IsFile(found)) return std::string(found, length);
    }
    return {};
}

bool CreateProcessA(const char* command_line, ProcessHandle* process) {
    const std::vector<std::string> words = SplitCommandLine(command_line);
    if (words.empty()) return false;
    const std::string program = FindProgram(words[0], ProgramSearchPath());
    if (program.empty()) return false;
    std::string arguments(command_line);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // A console program started from the show opens no console window.
    if (!::CreateProcessA(program.c_str(), arguments.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    *process = info.hProcess;
    return true;
}

void WaitForProcess(ProcessHandle process) {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
}
