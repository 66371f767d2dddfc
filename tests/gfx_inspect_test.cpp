/*
 * Runs the command-line inspector as a separate process on small files and compares its exit
 * status, stdout, stderr and written images with known values. A test makes a TempDir, moves into
 * it through ScopedCwd, writes its inputs there and calls Inspect, which returns a ToolRun to
 * check. Because of that move, a bare out.ppm in the tool's arguments and dir / "out.ppm" in the
 * checks mean the same file. The expected pixel digests come from Sha256Hex, which has a test of
 * its own against fixed digests.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "content/model3ds_writer.h"
#include "sha256.h"
#include "support/image_files.h"
#include "harness/temp_dir.h"

namespace {

// A status of -1 means that the tool did not exit by itself, for example because a signal ended
// it. Exit codes lie between 0 and 255, so the two cannot be confused.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The shell splits args into words, so a name with spaces would need its own quotes. Stdout comes
// back through the pipe and stderr through a file, because popen carries just one stream.
ToolRun Inspect(const TempDir& dir, const std::string& args) {
    const std::string err_path = (dir / "stderr.txt").string();
    // Mesa's own allocations outlive the tool; the leak checker, when built in, would count them.
    const std::string command = "LSAN_OPTIONS=detect_leaks=0 '" + std::string(TARNWICK_INSPECT) + "' " + args + " 2>" + err_path;
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    // pclose waits for the command to end, so the stderr file is complete when it is opened below.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_path);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The loaders open names lowercased, so the tool runs inside the scratch
// folder, whose own name may hold capitals.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Sha256, KnownDigests) {
    // The third text has 56 bytes: with the 0x80 byte and the 8-byte length it needs 65, one more
    // than a 64-byte block, so the padding spills into a second block. The 1000-byte text fills 15
    // blocks and leaves 40 bytes for the last.
    const struct {
        std::string text, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()), c.digest);
}

TEST(Inspect, PrintsAndWritesThePixelsInUploadOrder) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const Bytes bmp_pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    WriteFile(dir / "pic.bmp", Bmp(2, 2, bmp_pixels));
    const Bytes tga_pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    WriteFile(dir / "pic.tga", Tga(2, 2, 32, tga_pixels));

    // The argument is in capitals while the file was written as pic.bmp, so this run also depends
    // on the lowercasing.
    ToolRun run = Inspect(dir, "PIC.BMP --ppm out.ppm");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "image 2 2 3 " + Sha256Hex(bmp_pixels.data(), bmp_pixels.size()) + "\n");
    EXPECT_EQ(ReadAll(dir / "out.ppm"), "P6\n2 2\n255\n" + AsText(bmp_pixels));

    // P6 holds RGB alone, so the four-channel picture is expected in the P7 form, which can name
    // an alpha channel.
    run = Inspect(dir, "pic.tga --ppm out.pam");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "image 2 2 4 " + Sha256Hex(tga_pixels.data(), tga_pixels.size()) + "\n");
    EXPECT_EQ(ReadAll(dir / "out.pam"),
              "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + AsText(tga_pixels));
}

TEST(Inspect, JpegRowsComeTopFirst) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) pixels.insert(pixels.end(), {uint8_t(y < 8 ? 250 : 5), 5, 5});
    WriteFile(dir / "pic.jpg", Jpeg(8, 16, 3, pixels));
    const ToolRun run = Inspect(dir, "pic.jpg --ppm out.ppm");
    EXPECT_EQ(run.status, 0) << run.err;
    // JPEG is lossy, so the digest is left out of the comparison and two pixels are held to limits
    // instead.
    EXPECT_EQ(run.out.rfind("image 8 16 3 ", 0), 0u) << run.out;
    const std::string ppm = ReadAll(dir / "out.ppm");
    const std::string header = "P6\n8 16\n255\n";
    // 12 header bytes and 384 pixel bytes make 396. A file of another size ends the test here,
    // before the indexing below.
    ASSERT_EQ(ppm.size(), header.size() + 8 * 16 * 3);
    EXPECT_GT(uint8_t(ppm[header.size()]), 240) << "the first row is the top, red one";
    // Size minus 3 is the red byte of the last pixel, in the dark lower half.
    EXPECT_LT(uint8_t(ppm[ppm.size() - 3]), 15);
}

TEST(Inspect, RefusedFilesSayWhyAndWriteNothing) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    WriteFile(dir / "bad.bmp", Bytes{'B', 'M', 0, 0});
    Bytes rle_tga = Tga(1, 1, 24, {1, 2, 3});
    // Byte 2 of a TGA header is the image type, and 10 marks run-length encoded true colour.
    rle_tga[2] = 10;
    WriteFile(dir / "rle.tga", rle_tga);
    WriteFile(dir / "notes.txt", Bytes{1});
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"bad.bmp", "Unknown DIB file format."},
        {"rle.tga", "refused by the loaders"},
        {"notes.txt", "refused by the loaders"},
        {"missing.jpg", "cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = Inspect(dir, std::string(c.file) + " --ppm out.ppm");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        // The cases share one folder, so a file left by one of them would fail the later ones here
        // too.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.ppm"));
    }
}

TEST(Inspect, ModelsListMeshesMaterialsAndDamage) {
    using namespace model3ds;
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The second face uses vertex 9 of 3 and is dropped: the listing below counts one face for
    // broken and ends with the trace line about face 1, yet the exit status stays 0.
    model3ds::Chunk bad_faces = Faces({{0, 1, 2}, {0, 1, 9}});
    const model3ds::Bytes file = Write(Model({
        Material("gold", {TextureMap("GOLD.JPG")}),
        Material("plain", {Diffuse({ByteColour(1, 2, 3)})}),
        Object("star", {TriangleMesh({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                      Faces({{0, 1, 2}}, {Group("gold", {0})})})}),
        Object("lamp", {Light()}),
        Object("broken", {TriangleMesh({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), bad_faces})}),
    }));
    WriteFile("Model.3ds", file);
    ToolRun run = Inspect(dir, "Model.3ds");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "mesh star vertices 3 faces 1 groups 1 texcoords 3\n"
              "mesh lamp vertices 0 faces 0 groups 0 texcoords 0\n"
              "mesh broken vertices 3 faces 1 groups 0 texcoords 3\n"
              "material gold map GOLD.JPG\n"
              "material plain map -\n"
              "RvModel3DS: face 1 of mesh broken uses a vertex past its 3 vertices\n");

    run = Inspect(dir, "missing.3ds");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

}  // namespace
