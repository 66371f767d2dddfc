/*
 * Exercises the process service on a Unix system in the order a start goes through it: finding a
 * program in a list of folders, building that list from PATH, cutting a command line into
 * arguments, then starting a program and waiting for it. The programs are small shell scripts
 * written into temporary folders. PATH and the current folder belong to the whole process, so
 * tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// The stream is a temporary and closes at the end of its statement. That matters because Linux
// refuses to execute a file that is still open for writing.
void WriteScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(FindProgram, TakesTheFirstFolderThatHoldsAnExecutable) {
    TempDir a, b, c;
    WriteScript(b / "Tarnwick.dat", "");
    WriteScript(c / "Tarnwick.dat", "");
    // Without the execute bit this file must be passed over, although its folder comes first.
    std::ofstream(a / "Tarnwick.dat") << "not executable";
    EXPECT_EQ(FindProgram("Tarnwick.dat", {a.path(), b.path(), c.path()}), (b / "Tarnwick.dat").string());
    EXPECT_EQ(FindProgram("Tarnwick.dat", {c.path(), b.path()}), (c / "Tarnwick.dat").string());
    EXPECT_EQ(FindProgram("Tarnwick.dat", {a.path()}), "");
    EXPECT_EQ(FindProgram("tarnwick.dat", {b.path()}), "");
    fs::create_directory(a / "dir");
    // A folder can carry the execute bit too, so testing that bit alone would wrongly accept it.
    fs::permissions(a / "dir", fs::perms::owner_all);
    EXPECT_EQ(FindProgram("dir", {a.path(), b.path()}), "");
}

TEST(FindProgram, ANameWithASlashIsTakenAsItStands) {
    TempDir a;
    WriteScript(a / "tool", "");
    EXPECT_EQ(FindProgram((a / "tool").string(), {}), (a / "tool").string());
    // The slash ties the name to the current folder, so the listed folder that does hold the tool
    // is not consulted.
    EXPECT_EQ(FindProgram("./tool", {a.path()}), "");
}

TEST(ProgramSearchPath, ExecutableFolderThenCurrentFolderThenPath) {
    const char* saved = getenv("PATH");
    const std::string saved_path = saved ? saved : "";
    // The empty entry between the two colons stands for the current folder and comes out as "."
    // before /third.
    setenv("PATH", "/first:/second::/third", 1);
    const std::vector<std::string> folders = ProgramSearchPath();
    setenv("PATH", saved_path.c_str(), 1);
    const std::vector<std::string> expected = {fs::read_symlink("/proc/self/exe").parent_path().string(), ".",
                                               "/first", "/second", ".", "/third"};
    EXPECT_EQ(folders, expected);
}

TEST(SplitCommandLine, CutsAtBlanksAndKeepsQuotedBlanks) {
    EXPECT_EQ(SplitCommandLine("Tarnwick.dat -o"), (std::vector<std::string>{"Tarnwick.dat", "-o"}));
    EXPECT_EQ(SplitCommandLine("  a\t \"b c\"  \"\" d"), (std::vector<std::string>{"a", "b c", "", "d"}));
    EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(CreateProcessA, RunsTheProgramWithItsArgumentsInTheCurrentFolderAndWaits) {
    TempDir bin, work;
    // The file is written only after the sleep, so reading it below works only if the wait lasted
    // until the script ended. $# does not count the program's name, hence 1 for "unpack -o".
    WriteScript(bin / "unpack", "sleep 0.3; echo \"$# $1 $(pwd)\" > done.txt");
    ScopedCwd cwd(work.path());
    ProcessHandle process = 0;
    const auto start = std::chrono::steady_clock::now();
    const char* saved = getenv("PATH");
    const std::string saved_path = saved ? saved : "";
    setenv("PATH", (bin.path().string() + ":" + saved_path).c_str(), 1);
    char command_line[500] = "unpack -o";
    const bool started = CreateProcessA(command_line, &process);
    // Restored before the assertion, because a failing ASSERT_TRUE returns from the test at once.
    setenv("PATH", saved_path.c_str(), 1);
    ASSERT_TRUE(started);
    WaitForProcess(process);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(Read(work / "done.txt"), "1 -o " + fs::canonical(work.path()).string() + "\n");
}

TEST(CreateProcessA, AProgramThatCannotStartIsSilent) {
    TempDir work;
    // Executable but without a #! line: execvp would fall back to running it through /bin/sh,
    // whereas here the start has to fail.
    std::ofstream(work / "broken") << "no interpreter line";
    fs::permissions(work / "broken", fs::perms::owner_all);
    ScopedCwd cwd(work.path());
    ProcessHandle process = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CreateProcessA("Tarnwick-missing.dat -o", &process));
    EXPECT_FALSE(CreateProcessA("broken", &process));
    EXPECT_FALSE(CreateProcessA("", &process));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
