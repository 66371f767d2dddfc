/*
 * Runs the data program as a child process in a temporary folder and checks its exit code, its
 * error output and the files it leaves. RunIn starts the child and returns an Outcome; FilesUnder
 * and ReadBytes then inspect the folder, which is compared with ExpectedFiles and with the
 * originals in the content folder. The final test starts no process: it reads the archive file
 * with ReadArchive and packs the entries again with PackArchive.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "data/archive.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The files the show opens, by the names it uses.
std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> files = {"estrella2.3ds", "tex9.jpg"};
    for (const char* t : {"tex5.bmp", "tex1.bmp", "grid.bmp", "white.bmp", "tex12.bmp", "tex9.bmp", "tex4.bmp",
                          "fonts.bmp", "black.bmp", "code.bmp", "codemask.bmp", "music.bmp", "musicmask.bmp",
                          "gfx.bmp", "gfxmask.bmp", "kvlogo.jpg", "kvlogo5mask.jpg", "tarnwick.jpg",
                          "tarnwickmask.jpg", "bio06.bmp", "ready.jpg", "779.jpg", "779mask.jpg"})
        files.push_back(std::string("textures/") + t);
    if (TARNWICK_MODULE_PACKED) files.push_back("tarnwick.xm");
    // FilesUnder sorts the same way, so the two lists compare with a plain ==; callers also rely
    // on each call giving the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened gives an empty vector, just like an empty file, so a test must
// check for emptiness where the difference matters.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    // Folders are left out, so an empty folder left in root goes unnoticed by the tests.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.push_back(fs::relative(e.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Outcome {
    // Stays -1 when no pipe could be made, and is also -1 when a signal ended the child.
    int exit_code = -1;
    std::string err;
};

// Runs the program in `dir`; as another user when root would ignore
// permissions; with writes failing past `file_limit` bytes, as on a full disk.
// The other user runs a copy from a folder of its own, with the clone and its
// build out of reach, as the program is handed to a viewer.
Outcome RunIn(const fs::path& dir, std::vector<std::string> args, bool drop_root = false, rlim_t file_limit = 0) {
    // Held until the function returns, so the copy outlives the child that runs from it.
    std::unique_ptr<TempDir> own_folder;
    if (drop_root && geteuid() == 0) {
        own_folder = std::make_unique<TempDir>();
        fs::permissions(own_folder->path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        fs::path copy = *own_folder / fs::path(args[0]).filename().string();
        fs::copy_file(args[0], copy);
        args[0] = copy.string();
        // The wrapper becomes args[0] and so the file execv starts; the copy and its options
        // follow the "--".
        args.insert(args.begin(), {TARNWICK_RUN_AS_NOBODY, TARNWICK_SOURCE_DIR, TARNWICK_BINARY_DIR, "--"});
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // Only the error output goes into the pipe; standard output stays the parent's.
        dup2(pipe_fds[1], 2);
        close(pipe_fds[0]);
        // Setup failures end with 127, apart from the 0, 1 and 2 the tests expect.
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (file_limit) {
            // The limit holds for each file, not for their sum. Crossing it raises SIGXFSZ, which
            // kills by default; the write fails with EFBIG only when the signal is ignored or
            // handled, so exit code 1 depends on that.
            rlimit limit{file_limit, file_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent's write end has to go first: while it is open, read never reports the end of the
    // data.
    close(pipe_fds[1]);
    Outcome run;
    char buf[256];
    ssize_t n;
    while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0) run.err.append(buf, static_cast<size_t>(n));
    close(pipe_fds[0]);
    // Waiting comes after the pipe is drained; a child blocked on a full pipe would otherwise
    // never exit.
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool OneLine(const std::string& s) { return !s.empty() && s.back() == '\n' && s.find('\n') == s.size() - 1; }

}  // namespace

TEST(DataProgram, UnpacksEveryFileOfTheShowExactly) {
    TempDir dir;
    Outcome run = RunIn(dir.path(), {TARNWICK_DAT, "-o"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(FilesUnder(dir.path()), ExpectedFiles());
    for (const std::string& name : ExpectedFiles()) {
        std::vector<uint8_t> got = ReadBytes(dir / name), made = ReadBytes(fs::path(TARNWICK_CONTENT_DIR) / name);
        // Without this, a missing original would match an empty unpacked file.
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_EQ(got.size(), made.size()) << name;
        EXPECT_EQ(crc32(0, got.data(), static_cast<uInt>(got.size())),
                  crc32(0, made.data(), static_cast<uInt>(made.size())))
            << name;
    }
}

TEST(DataProgram, UnpackingAgainGivesTheSameBytes) {
    TempDir dir;
    ASSERT_EQ(RunIn(dir.path(), {TARNWICK_DAT, "-o"}).exit_code, 0);
    std::vector<std::vector<uint8_t>> first;
    for (const std::string& name : ExpectedFiles()) first.push_back(ReadBytes(dir / name));
    ASSERT_EQ(RunIn(dir.path(), {TARNWICK_DAT, "-o"}).exit_code, 0);
    EXPECT_EQ(FilesUnder(dir.path()), ExpectedFiles());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(ReadBytes(dir / ExpectedFiles()[i]), first[i]);
}

TEST(DataProgram, AnyOtherArgumentsPrintUsageAndWriteNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {TARNWICK_DAT}, {TARNWICK_DAT, "-x"}, {TARNWICK_DAT, "-o", "-o"}, {TARNWICK_DAT, "o"}, {TARNWICK_DAT, ""}};
    for (const auto& args : cases) {
        TempDir dir;
        Outcome run = RunIn(dir.path(), args);
        EXPECT_EQ(run.exit_code, 2) << args.size();
        EXPECT_TRUE(OneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find("usage"), std::string::npos);
        EXPECT_TRUE(FilesUnder(dir.path()).empty());
    }
}

TEST(DataProgram, DamagedArchiveIsRefusedBeforeAnyFileIsWritten) {
    const std::vector<uint8_t> program = ReadBytes(TARNWICK_DAT);
    const std::vector<uint8_t> archive = ReadBytes(TARNWICK_ARCHIVE_FILE);
    ASSERT_GT(archive.size(), 64u);
    // The first 64 bytes locate the archive inside the program, so the offsets below count from
    // its start.
    auto at = std::search(program.begin(), program.end(), archive.begin(), archive.begin() + 64);
    ASSERT_NE(at, program.end()) << "archive not found inside the program";
    const size_t start = static_cast<size_t>(at - program.begin());
    // header length field, the first name, compressed data, the very last byte
    for (size_t offset : {size_t{12}, size_t{22}, archive.size() / 2, archive.size() - 1}) {
        // The damaged program sits outside dir, so FilesUnder sees only what it writes.
        TempDir bin, dir;
        std::vector<uint8_t> damaged = program;
        damaged[start + offset] ^= 0x5A;
        fs::path copy = bin / "Tarnwick.dat";
        // The temporary stream closes at the end of the statement; Linux refuses to execute a file
        // still open for writing.
        std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                    static_cast<std::streamsize>(damaged.size()));
        // A new file has no execute bit, and execv would fail with 127.
        fs::permissions(copy, fs::perms::owner_all);
        Outcome run = RunIn(dir.path(), {copy.string(), "-o"});
        EXPECT_EQ(run.exit_code, 1) << offset;
        EXPECT_TRUE(OneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find("damaged archive"), std::string::npos) << run.err;
        EXPECT_TRUE(FilesUnder(dir.path()).empty()) << offset;
    }
}

TEST(DataProgram, ReadOnlyFolderFailsWithAClearMessage) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    Outcome run = RunIn(dir.path(), {TARNWICK_DAT, "-o"}, true);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_TRUE(FilesUnder(dir.path()).empty());
}

TEST(DataProgram, FullDiskLeavesOnlyWholeFiles) {
    TempDir dir;
    // Files of up to 100000 bytes still fit; the first larger one has to fail.
    Outcome run = RunIn(dir.path(), {TARNWICK_DAT, "-o"}, false, 100000);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    std::vector<std::string> written = FilesUnder(dir.path());
    EXPECT_LT(written.size(), ExpectedFiles().size());
    for (const std::string& name : written)
        EXPECT_EQ(ReadBytes(dir / name), ReadBytes(fs::path(TARNWICK_CONTENT_DIR) / name)) << name;
}

TEST(DataProgram, ArchiveIsTheExactPackOfItsFiles) {
    // Packing the same files again gives the same bytes: the build is
    // reproducible as far as the archive goes.
    const std::vector<uint8_t> archive = ReadBytes(TARNWICK_ARCHIVE_FILE);
    std::vector<ArchiveEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadArchive(archive.data(), archive.size(), entries, error)) << error;
    // The entries go back in the order ReadArchive gave them; only the separate list of names is
    // sorted.
    EXPECT_EQ(PackArchive(entries), archive);
    std::vector<std::string> names;
    for (const ArchiveEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, ExpectedFiles());
}
