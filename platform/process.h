#pragma once
// Starting another program and waiting for it.
#include <cstddef>
#include <string>
#include <vector>

// The folders a program name is looked up in, in order: the running
// executable's own folder, the current folder, on Windows the system's
// folders, then each folder of PATH.
std::vector<std::string> ProgramSearchPath();
// The first executable file `name` in `folders`; a name with a slash is taken
// as it stands. Empty when none is found. Windows matches the name without
// regard to case.
std::string FindProgram(const std::string& name, const std::vector<std::string>& folders);
// Appends the folders of a PATH-style list; an empty entry stands for `empty`
// and is left out when that is empty too.
void AppendPathList(const std::string& list, char separator, const std::string& empty,
                    std::vector<std::string>* folders);
// A command line cut into arguments at blanks; double quotes group blanks.
std::vector<std::string> SplitCommandLine(const char* command_line);

#ifdef _WIN32
using ProcessHandle = void*;
#else
using ProcessHandle = int;
#endif
// Starts the program the first word names, found by ProgramSearchPath, with
// the other words as arguments, in the current folder and environment; never
// through a shell. False, silently, when it cannot be started.
bool CreateProcessA(const char* command_line, ProcessHandle* process);
// Blocks until the program has ended and releases its handle.
void WaitForProcess(ProcessHandle process);
// CreateProcessA, then WaitForProcess; false when the program could not be started.
bool RunAndWait(const char* command_line);

// A program carried inside this one, for a system that can start no programs
// (the browser): there CreateProcessA runs the one its command line's first
// word names, in-process, as that program's main would. The program that
// links such a platform defines the list.
struct BuiltInProgram {
    const char* name;
    int (*run)(int argc, char** argv);
};
extern const BuiltInProgram kBuiltInPrograms[];
extern const size_t kBuiltInProgramCount;
