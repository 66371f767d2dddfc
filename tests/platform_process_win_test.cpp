// The process service on Windows, where the system's own search and start do
// the work: a program is any file the search finds, whatever its extension.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// This test program's folder, which also holds the child program.
fs::path OwnFolder() { return fs::path(_pgmptr).parent_path(); }

// Compares the files rather than the spelling, since the search may return another case or form of
// the path. The empty result is ruled out first, because fs::equivalent throws when neither path
// exists.
bool SamePath(const std::string& found, const fs::path& expected) {
    return !found.empty() && fs::equivalent(fs::u8path(found), expected);
}

// Sets PATH for one scope and puts the earlier value back at its end. The old value is copied into
// saved_ before setenv runs, as the pointer from getenv may not survive the change. A PATH that
// was unset comes back as an empty string.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& value) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};
}  // namespace

TEST(FindProgram, TakesTheFirstFolderThatHoldsTheNameInAnyCase) {
    TempDir a, b, c;
    std::ofstream(b / "Tarnwick.dat") << "b";
    std::ofstream(c / "TARNWICK.DAT") << "c";
    // A folder bearing the wanted name sits first in the search and must be skipped in favour of
    // the file in b.
    fs::create_directory(a / "Tarnwick.dat");
    EXPECT_TRUE(SamePath(FindProgram("Tarnwick.dat", {a.path().string(), b.path().string(), c.path().string()}),
                         b / "Tarnwick.dat"));
    EXPECT_TRUE(SamePath(FindProgram("tarnwick.dat", {c.path().string(), b.path().string()}), c / "TARNWICK.DAT"));
    EXPECT_EQ(FindProgram("Tarnwick.dat", {a.path().string()}), "");
    EXPECT_EQ(FindProgram("", {b.path().string()}), "");
}

TEST(FindProgram, ANameWithAFolderIsTakenAsItStands) {
    TempDir a;
    std::ofstream(a / "tool.dat") << "x";
    EXPECT_EQ(FindProgram((a / "tool.dat").string(), {}), (a / "tool.dat").string());
    EXPECT_EQ(FindProgram(".\\tool.dat", {a.path().string()}), "");
}

TEST(ProgramSearchPath, ExecutableFolderThenCurrentFolderThenSystemThenPath) {
    std::vector<std::string> folders;
    {
        // The empty entry between the two semicolons adds no folder here: only three names are
        // expected at the tail.
        ScopedPath path("C:\\first;C:\\second;;C:\\third");
        folders = ProgramSearchPath();
    }
    // Five is the least possible: the program's folder, ".", and three from PATH. It also keeps
    // the indexing and the end() - 3 below in range. The system folders in between vary by machine
    // and are not compared.
    ASSERT_GE(folders.size(), 5u);
    EXPECT_EQ(fs::path(folders[0]), OwnFolder());
    EXPECT_EQ(folders[1], ".");
    const std::vector<std::string> tail(folders.end() - 3, folders.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"C:\\first", "C:\\second", "C:\\third"}));
}

TEST(CreateProcessA, RunsTheProgramWithItsArgumentsInTheCurrentFolderAndWaits) {
    TempDir bin, work;
    // The copy has a capital letter and a .dat extension, while the command line says unpack.dat,
    // so both the case and the extension must be of no account.
    fs::copy_file(OwnFolder() / "process_child.exe", bin / "Unpack.dat");
    ScopedCwd cwd(work.path());
    ProcessHandle process = nullptr;
    const auto start = std::chrono::steady_clock::now();
    bool started = false;
    {
        ScopedPath path(bin.path().string() + ";" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
        char command_line[500] = "unpack.dat -o \"two words\"";
        started = CreateProcessA(command_line, &process);
    }
    // The scope above has already restored PATH, so returning here on failure leaves nothing
    // changed.
    ASSERT_TRUE(started);
    WaitForProcess(process);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // The child reports its argument count, then the first two arguments and its folder, parted by
    // bars. A count of 2 shows that the quoted blank did not split "two words".
    EXPECT_EQ(Read(work / "done.txt"), "2 -o|two words|" + fs::current_path().u8string() + "\n");
}

// Names go to the system as UTF-8 made wide, so no letter is lost to the ANSI
// code page, and folders past MAX_PATH are searched with the \\?\ prefix.
TEST(CreateProcessA, FoldersWithAnyLettersAndPastMaxPath) {
    TempDir root;
    const fs::path named = root.path() / fs::u8path(u8"Zo\u00eb \u00dcnal Erd\u0151s \u6771\u4eac\u306e");
    // Each round of the loop adds 41 characters, a separator and 40 letters, until the path has at
    // least 300, well past the 260 of MAX_PATH.
    fs::path deep = named;
    while (deep.native().size() < 300) deep /= std::string(40, 'd');
    for (const fs::path& bin : {named, deep}) {
        fs::create_directories(bin);
        fs::copy_file(OwnFolder() / "process_child.exe", bin / "Unpack.dat");
        // The first folder in the list does not exist, and the search has to go on to the second.
        EXPECT_TRUE(SamePath(FindProgram("unpack.dat", {(root / "none").u8string(), bin.u8string()}),
                             bin / "Unpack.dat"))
            << bin.u8string().size();
    }
    // The shorter folder is used because the current folder is itself bound by MAX_PATH. PATH is
    // left alone, so the program is found through the "." entry.
    ScopedCwd cwd(named);
    ProcessHandle process = nullptr;
    ASSERT_TRUE(CreateProcessA("unpack.dat -o", &process));
    WaitForProcess(process);
    // With one argument the second field stays empty, which gives the two bars in a row.
    EXPECT_EQ(Read(named / "done.txt"), "1 -o||" + named.u8string() + "\n");
}

TEST(CreateProcessA, AProgramThatCannotStartIsSilent) {
    TempDir work;
    // The search does find this file, so the failure has to come from the system refusing to load
    // it.
    std::ofstream(work / "broken.dat") << "not a program";
    ScopedCwd cwd(work.path());
    ProcessHandle process = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CreateProcessA("Tarnwick-missing.dat -o", &process));
    EXPECT_FALSE(CreateProcessA("broken.dat", &process));
    EXPECT_FALSE(CreateProcessA("", &process));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
