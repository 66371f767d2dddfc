/*
 * Checks packing to and reading from an archive in memory, then writing entries to a folder. The
 * archive tests pack the sample entries, pass the bytes on whole, damaged or forged, and look at
 * the result, the entries and the error text. The extraction tests hand entries straight to
 * ExtractEntries with no archive between, so its own refusals are tested apart from the reader's.
 * Each of them works in a fresh temporary folder.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "data/archive.h"
#include "data/extract.h"
#include "harness/temp_dir.h"
#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace {

// Copies the text without a closing zero, so "module bytes" gives the 12 bytes that the last test
// expects on disk.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Covers a plain file, a very compressible one in a subfolder and an empty one. The order matters:
// the failure test needs the module to come before the textures entry.
std::vector<ArchiveEntry> Sample() {
    return {{"tarnwick.xm", Bytes("module bytes")},
            {"textures/tex1.bmp", std::vector<uint8_t>(5000, 0x41)},
            {"empty.txt", {}}};
}

bool Read(const std::vector<uint8_t>& archive, std::vector<ArchiveEntry>& entries, std::string& error) {
    return ReadArchive(archive.data(), archive.size(), entries, error);
}

// Lists files only, with forward slashes on any platform. The order of a directory walk is not
// fixed, so callers sort before comparing several names.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.push_back(fs::relative(e.path(), root).generic_string());
    return files;
}

}  // namespace

TEST(Archive, RoundTripKeepsNamesOrderAndBytes) {
    std::vector<ArchiveEntry> entries;
    std::string error;
    ASSERT_TRUE(Read(PackArchive(Sample()), entries, error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    // Compared by position, so a change of order fails too. The size assertion above keeps the
    // index inside Sample().
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, Sample()[i].name);
        EXPECT_EQ(entries[i].data, Sample()[i].data);
    }
}

TEST(Archive, EveryFlippedByteIsRefused) {
    const std::vector<uint8_t> archive = PackArchive(Sample());
    for (size_t i = 0; i < archive.size(); ++i) {
        // Flips the lowest and then the highest bit of each byte, header included. A new copy each
        // time means that a single bit is wrong.
        for (uint8_t flip : {0x01, 0x80}) {
            std::vector<uint8_t> damaged = archive;
            damaged[i] ^= flip;
            std::vector<ArchiveEntry> entries;
            std::string error;
            EXPECT_FALSE(Read(damaged, entries, error)) << "byte " << i;
            EXPECT_TRUE(entries.empty());
        }
    }
}

TEST(Archive, CutOrExtendedArchiveIsRefused) {
    const std::vector<uint8_t> archive = PackArchive(Sample());
    // The header is 20 bytes long: 19 cuts into it, 20 leaves it with nothing behind, and the last
    // size drops just the final byte.
    for (size_t size : {size_t{0}, size_t{8}, size_t{19}, size_t{20}, archive.size() / 2, archive.size() - 1}) {
        std::vector<ArchiveEntry> entries;
        std::string error;
        EXPECT_FALSE(ReadArchive(archive.data(), size, entries, error)) << size;
        EXPECT_NE(error.find("damaged archive"), std::string::npos);
    }
    std::vector<uint8_t> longer = archive;
    // One extra byte at the end must be refused, not ignored.
    longer.push_back(0);
    std::vector<ArchiveEntry> entries;
    std::string error;
    EXPECT_FALSE(Read(longer, entries, error));
}

TEST(Archive, EntryNamesThatCouldLeaveTheFolderAreRefused) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"tarnwick.xm", true},      {"textures/tex1.bmp", true}, {"a.b/c_d-e", true},
        {"../evil", false},         {"/etc/evil", false},        {"textures/../../evil", false},
        {"a/..", false},            {"..", false},               {"x..y", false},
        {"textures//x", false},     {"./x", false},              {"textures/", false},
        {"", false},                {"a\\b", false},
    };
    // The table is strict: "x..y" is refused although it names no parent folder, while single dots
    // inside a name, as in "a.b", pass.
    for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
    // The length is given because the string would otherwise end at the zero byte and become just
    // "a".
    EXPECT_FALSE(IsSafeEntryName(std::string("a\0b", 3)));
    EXPECT_FALSE(IsSafeEntryName("a\nb"));
}

TEST(Archive, CraftedArchiveWithUnsafeNameYieldsNothing) {
    for (const char* bad : {"../evil", "/tmp/evil", "textures/../../evil"}) {
        std::vector<ArchiveEntry> crafted = Sample();
        // The bad entry comes last, after three good ones, and still none of those may be handed
        // over.
        crafted.push_back({bad, Bytes("payload")});
        std::vector<ArchiveEntry> entries;
        std::string error;
        EXPECT_FALSE(Read(PackArchive(crafted), entries, error)) << bad;
        // PackArchive does not refuse the name, so this text shows that the reader turned it down
        // for the name and not as damage.
        EXPECT_NE(error.find("unsafe"), std::string::npos) << error;
        EXPECT_TRUE(entries.empty());
    }
}

// A size no zlib stream could reach is refused before space is taken for it,
// while the most compressible real file still passes.
TEST(Archive, DeclaredSizeIsBoundByWhatThePackedBytesCanHold) {
    std::vector<ArchiveEntry> zeros = {{"zeros.bin", std::vector<uint8_t>(16u << 20, 0)}};
    std::vector<uint8_t> archive = PackArchive(zeros);
    std::vector<ArchiveEntry> entries;
    std::string error;
    ASSERT_TRUE(Read(archive, entries, error)) << error;

    // header 20 bytes, then name length, name, and the entry's file size
    const size_t size_at = 20 + 2 + zeros[0].name.size();
    const uint32_t lie = 200u << 20;
    // Written lowest byte first: 200 MiB is 0x0C800000 and is stored as 00 00 80 0C.
    for (int i = 0; i < 4; ++i) archive[size_at + i] = static_cast<uint8_t>(lie >> (8 * i));
    // The checksum covers everything after the header and is kept in bytes 16 to 19. It must be
    // made to match again, or the archive would be refused as damaged before the size is judged.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, archive.data() + 20, static_cast<uInt>(archive.size() - 20)));
    for (int i = 0; i < 4; ++i) archive[16 + i] = static_cast<uint8_t>(crc >> (8 * i));
    EXPECT_FALSE(Read(archive, entries, error));
    EXPECT_NE(error.find("zeros.bin does not decompress"), std::string::npos) << error;
}

TEST(Archive, DuplicateNamesAreRefused) {
    std::vector<ArchiveEntry> twice = Sample();
    // The copy has the same bytes as well as the same name, and is refused all the same.
    twice.push_back(twice.front());
    std::vector<ArchiveEntry> entries;
    std::string error;
    EXPECT_FALSE(Read(PackArchive(twice), entries, error));
}

TEST(Extract, WritesFilesAndFoldersWithoutLeftovers) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(ExtractEntries(dir.path().string(), Sample(), error)) << error;
    std::vector<std::string> files = FilesUnder(dir.path());
    std::sort(files.begin(), files.end());
    // The exact list also shows that no temporary file stays behind and that the empty entry still
    // creates a file.
    EXPECT_EQ(files, (std::vector<std::string>{"empty.txt", "tarnwick.xm", "textures/tex1.bmp"}));
    EXPECT_EQ(fs::file_size(dir / "textures/tex1.bmp"), 5000u);
}

// Paths reach the system as UTF-8 and whole: no letter is lost to a code page
// and no limit of 260 characters applies.
TEST(Extract, IntoAFolderWithAnyLettersAndPastMaxPath) {
    TempDir dir;
    fs::path root = dir.path() / fs::u8path(u8"Zo\u00eb \u00dcnal Erd\u0151s \u6771\u4eac\u306e");
    while (root.native().size() < 300) root /= std::string(40, 'd');
    // Each added folder name has 40 letters, so the path grows long while its single names stay
    // short.
    fs::create_directories(root);
    std::string error;
    ASSERT_TRUE(ExtractEntries(root.u8string(), Sample(), error)) << error;
    // Read back through the same functions: the C++ library's own folder
    // listing stops at MAX_PATH on Windows.
    for (const ArchiveEntry& entry : Sample()) {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadWholeFile((root.u8string() + "/" + entry.name).c_str(), &bytes), ReadFailure::kNone)
            << entry.name;
        EXPECT_EQ(bytes, entry.data) << entry.name;
    }
}

TEST(Extract, UnsafeNamesAreRefusedHereToo) {
    TempDir dir;
    std::string error;
    // Written without a check, this name would land beside "inner", which is where the next line
    // looks.
    EXPECT_FALSE(ExtractEntries((dir / "inner").string(), {{"../outside", Bytes("x")}}, error));
    EXPECT_FALSE(fs::exists(dir / "outside"));
}

TEST(Extract, SymbolicLinkOnTheWayIsRefused) {
    TempDir dir, elsewhere;
    // Without the refusal, textures/tex1.bmp would be written through the link into the other
    // folder.
    fs::create_directory_symlink(elsewhere.path(), dir / "textures");
    std::string error;
    EXPECT_FALSE(ExtractEntries(dir.path().string(), Sample(), error));
    EXPECT_NE(error.find("textures"), std::string::npos) << error;
    EXPECT_TRUE(FilesUnder(elsewhere.path()).empty());
}

TEST(Extract, FailureLeavesNoPartialFile) {
    TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the blocking file is
    // on disk before extraction starts.
    std::ofstream(dir / "textures") << "a file where a folder should be";
    std::string error;
    EXPECT_FALSE(ExtractEntries(dir.path().string(), Sample(), error));
    // The module came before the failure and is whole; nothing else appeared.
    std::vector<std::string> files = FilesUnder(dir.path());
    std::sort(files.begin(), files.end());
    // empty.txt is missing because it comes after the failed entry: extraction stops at the first
    // failure and keeps what it had finished.
    EXPECT_EQ(files, (std::vector<std::string>{"tarnwick.xm", "textures"}));
    EXPECT_EQ(fs::file_size(dir / "tarnwick.xm"), 12u);
}
