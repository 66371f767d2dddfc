/*
 * Holds the parts of starting a program that need no system call: cutting a command line into
 * words, cutting a path list into folders, and running a program to its end. RunAndWait goes
 * through CreateProcessA and WaitForProcess, which each platform supplies.
 */
#include "platform/process.h"

#include <cstring>

// The quotes themselves are dropped, and a backslash is an ordinary character. The line a "b c" d
// gives the three words a, b c and d.
std::vector<std::string> SplitCommandLine(const char* command_line) {
    std::vector<std::string> words;
    if (!command_line) return words;
    std::string word;
    bool in_word = false, quoted = false;
    for (const char* c = command_line; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            // A quote begins a word even with nothing inside, so "" yields an empty argument.
            in_word = true;
        } else if ((*c == ' ' || *c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += *c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

void AppendPathList(const std::string& list, char separator, const std::string& empty,
                    std::vector<std::string>* folders) {
    size_t start = 0;
    // Equality counts too: a separator at the very end leaves one last, empty entry. With ':' and
    // "." the list /bin: gives /bin and then "."
    while (start <= list.size()) {
        const size_t end = list.find(separator, start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty()) folders->push_back(folder);
        else if (!empty.empty()) folders->push_back(empty);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

bool RunAndWait(const char* command_line) {
    // Room for a process starter that writes into its command line.
    char writable[500];
    std::strncpy(writable, command_line, sizeof writable - 1);
    writable[sizeof writable - 1] = '\0';
    ProcessHandle process = 0;
    if (!CreateProcessA(writable, &process)) return false;
    WaitForProcess(process);
    return true;
}
