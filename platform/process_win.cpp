/*
 * Finds and starts programs with Windows' wide functions, while names and folders stay UTF-8 in
 * between. CreateProcessA looks the first word up itself and gives the system the file it found,
 * so the search order is that of ProgramSearchPath. The process handle it hands out stays open
 * until WaitForProcess closes it.
 */
#include "platform/process.h"

#include <windows.h>

#include <algorithm>

#include "platform/wide_path_win.h"

namespace {
// A wide text a system function fills, grown until it fits; empty on failure.
template <typename Get>
std::string AskSystem(Get get) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // On success the length leaves out the terminator and is below the buffer's size. A PATH
        // of 1000 characters first answers 1001 for the 260 offered; the buffer grows to 1001, and
        // the next call returns 1000, which fits.
        const DWORD length = get(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return Narrow(buffer.substr(0, length));
        // Some report the size they need, GetModuleFileNameW only a full buffer.
        if (buffer.size() >= 32768) return {};
        buffer.resize(std::max<size_t>(buffer.size() * 2, length));
    }
}

std::string ExecutableFolder() {
    const std::string path = AskSystem([](wchar_t* buffer, DWORD size) {
        return GetModuleFileNameW(nullptr, buffer, size);
    });
    const auto slash = path.find_last_of("\\/");
    // The slash is cut off even after a drive, so C:\show.exe gives C:, and FindProgram puts the
    // backslash back.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path) {
    // SystemPath lets a path beyond MAX_PATH be looked up too.
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

// The order CreateProcess itself searches in, less the 16-bit system folder.
std::vector<std::string> ProgramSearchPath() {
    std::vector<std::string> folders;
    for (std::string folder :
         {ExecutableFolder(), std::string("."),
          AskSystem([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); }),
          AskSystem([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); })})
        if (!folder.empty()) folders.push_back(folder);
    const std::string path =
        AskSystem([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    // Empty entries are dropped here, as the current folder is already in the list.
    AppendPathList(path, ';', "", &folders);
    return folders;
}

std::string FindProgram(const std::string& name, const std::vector<std::string>& folders) {
    if (name.empty()) return {};
    // A colon counts as well: a name with a drive is no bare name to look up.
    if (name.find_first_of("\\/:") != std::string::npos) return IsFile(name) ? name : std::string();
    for (const auto& folder : folders) {
        const std::string candidate = folder + "\\" + name;
        // The result is made whole, so a find in "." no longer depends on the current folder.
        if (IsFile(candidate)) return Narrow(FullPath(Widen(candidate)));
    }
    return {};
}

bool CreateProcessA(const char* command_line, ProcessHandle* process) {
    const std::vector<std::string> words = SplitCommandLine(command_line);
    if (words.empty()) return false;
    const std::string program = FindProgram(words[0], ProgramSearchPath());
    if (program.empty()) return false;
    // The whole line is passed on, program word included, in a buffer of its own because
    // CreateProcessW may write into it.
    std::wstring arguments = Widen(command_line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // A console program started from the show opens no console window.
    if (!CreateProcessW(SystemPath(program).c_str(), arguments.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info))
        return false;
    // Only the process is waited for; the thread's handle would otherwise stay open.
    CloseHandle(info.hThread);
    *process = info.hProcess;
    return true;
}

void WaitForProcess(ProcessHandle process) {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
}
