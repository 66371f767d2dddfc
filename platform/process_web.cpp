#include <sys/stat.h>

#include <cstring>

#include "platform/process.h"

// A page starts no programs: those the program carries inside itself run
// in-process, in the page's own file system.
bool CreateProcessA(const char* command_line, ProcessHandle* process) {
    std::vector<std::string> words = SplitCommandLine(command_line);
    if (words.empty()) return false;
    for (size_t i = 0; i < kBuiltInProgramCount; ++i) {
        const BuiltInProgram& program = kBuiltInPrograms[i];
        if (std::strcmp(program.name, words[0].c_str()) != 0) continue;
        // The page's file system starts with a umask that takes every
        // permission away, which would leave the data files unreadable: the
        // program runs with a desktop session's usual one.
        umask(022);
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        *process = program.run(static_cast<int>(words.size()), argv.data());
        return true;
    }
    return false;
}

// The program ended before CreateProcessA returned.
void WaitForProcess(ProcessHandle) {}
