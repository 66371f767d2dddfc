/*
 * Tests the 3DS model reader and its drawing on files built in memory from nested chunks. The
 * Model3dsReader tests pass bytes to Read without a GL context and look at the mesh and material
 * records and at the trace text, which TraceLines collects. The ModelGlTest tests write a file
 * into a scratch folder, call Load inside a GL context, and then check textures, pixels, matrices
 * or feedback values. FileFrame turns the coordinates a test wants to see in a mesh into those the
 * file must hold, and the Matrix helpers compute the transforms expected of Draw.
 */
#include "gfx/rv_model3ds.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/model3ds_writer.h"
#include "diag/trace.h"
#include "support/gl_test_context.h"
#include "support/image_files.h"
#include "harness/temp_dir.h"

namespace {

using namespace model3ds;
using Vec = std::array<float, 3>;

// Collects trace output for as long as it lives. The sink holds the address of text, so an object
// must not be copied or moved while in use. The destructor sets a null sink, not a former one, so
// two of these should not overlap.
struct TraceLines {
    TraceLines() {
        SetTraceSink([](const char* line, void* user) { static_cast<std::string*>(user)->append(line); }, &text);
    }
    ~TraceLines() { SetTraceSink(nullptr, nullptr); }
    std::string text;
};

// Works from bytes alone, with no file and no GL context, so what these tests check is the parsing
// and not the textures.
RvModel3DS ReadModel(const model3ds::Bytes& file) {
    RvModel3DS model;
    model.Read(file.data(), file.size());
    return model;
}

RvModel3DS ReadModel(const Chunk& root) { return ReadModel(Write(root)); }

// Reads level 0 back as tightly packed RGB and leaves the texture bound.
Bytes ReadTexture(uint32_t id) {
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    Bytes texels(size_t(width) * height * 3);
    // GL's default pack alignment of 4 would pad the 6-byte rows of a 2 x 2 texture to 8 and write
    // past the 12 bytes reserved here.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// The index counts triples, not floats: item 2 starts at values[6].
void ExpectVec(const std::vector<float>& values, size_t index, Vec expected) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[3 * index + k], expected[k], 1e-6) << "item " << index;
}

// Stored (x, y, z) is written to the file as (x, -z, y).
Vec FileFrame(Vec stored) { return {stored[0], -stored[2], stored[1]}; }

TEST(Model3dsReader, SwapsCoordinatesAndAveragesFaceNormalsByArea) {
    // The last vertex belongs to no face. Its normal must come out as zero, which a plain division
    // by the length of the sum would turn into NaN.
    const std::vector<Vec> stored = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {5, 5, 5}};
    std::vector<Vec> written;
    for (const Vec& v : stored) written.push_back(FileFrame(v));
    const RvModel3DS model = ReadModel(Model({Object(
        "pair", {TriangleMesh({Vertices(written), Faces({{0, 1, 2}, {0, 2, 3}})})})}));
    ASSERT_EQ(model.meshes.size(), 1u);
    const MeshRecord& mesh = model.meshes[0];
    EXPECT_STREQ(mesh.name, "pair");
    ASSERT_EQ(mesh.VertexCount(), 5u);
    for (size_t i = 0; i < stored.size(); ++i) ExpectVec(mesh.vertices, i, stored[i]);
    // Face 0 has normal (0, 0, 1) and area 0.5; face 1 normal (1, 0, 0), area 1.
    const float s = 1.0f / std::sqrt(5.0f);
    // The cross products are (0, 0, 1) and (2, 0, 0), twice the areas in length. Their sum (2, 0,
    // 1) has length sqrt(5), hence 2s and s; with equal weights, x and z would be the same.
    ExpectVec(mesh.normals, 0, {2 * s, 0, s});
    ExpectVec(mesh.normals, 1, {0, 0, 1});
    ExpectVec(mesh.normals, 2, {2 * s, 0, s});
    ExpectVec(mesh.normals, 3, {1, 0, 0});
    ExpectVec(mesh.normals, 4, {0, 0, 0});
    EXPECT_EQ(mesh.indices.size(), 6u);
    EXPECT_EQ(mesh.indices, std::vector<uint16_t>({0, 1, 2, 0, 2, 3}));

    const RvModel3DS one = ReadModel(Model({Object("v", {TriangleMesh({Vertices({{1, 2, 3}})})})}));
    // A fixed pair of triples that does not go through FileFrame, so an error in that helper
    // cannot hide one in the reader.
    ExpectVec(one.meshes[0].vertices, 0, {1, 3, -2});
}

TEST(Model3dsReader, DiffuseColoursAndTheLastOneWins) {
    const struct {
        const char* name;
        std::vector<Chunk> colours;
        // Floats are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.25 gives
        // 63.75 and so 63. Values outside 0 to 1 are clamped and NaN becomes 0. The fourth byte is
        // 255 once a colour has been read and 0 when there was none.
        std::array<uint8_t, 4> expected;
    } cases[] = {
        {"floats", {FloatColour(0.5f, 0.25f, 1.0f)}, {127, 63, 255, 255}},
        {"bytes then bytes", {ByteColour(10, 20, 30), ByteColour(40, 50, 60)}, {40, 50, 60, 255}},
        {"floats then bytes", {FloatColour(1, 1, 1), ByteColour(1, 2, 3)}, {1, 2, 3, 255}},
        {"out-of-range floats", {FloatColour(-3.0f, 7.0f, std::nanf(""))}, {0, 255, 0, 255}},
        {"none", {}, {255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Chunk> children;
        // The case without colours leaves out the diffuse chunk as a whole instead of writing one
        // with no children.
        if (!c.colours.empty()) children.push_back(Diffuse(c.colours));
        const RvModel3DS model = ReadModel(Model({Material("m", children)}));
        ASSERT_EQ(model.materials.size(), 1u);
        const uint8_t* color = model.materials[0].color;
        EXPECT_EQ((std::array<uint8_t, 4>{color[0], color[1], color[2], color[3]}), c.expected);
    }
}

// Two materials written after the objects, one object with a face list of
// three faces in two groups, a light, and a mesh without mapping coordinates.
std::vector<Chunk> Scene(bool with_unknown_chunks) {
    // Takes the list by value and, if asked, puts one unknown chunk before position at, which must
    // not be greater than the list's size. The nested calls below spread such chunks over several
    // levels of the file.
    auto maybe = [with_unknown_chunks](std::vector<Chunk> chunks, size_t at) {
        if (with_unknown_chunks) chunks.insert(chunks.begin() + at, Unknown());
        return chunks;
    };
    // Blue lists face 2 before face 0, so the order of its indices shows whether the group's own
    // order is kept. Nobody names a material that the scene lacks.
    std::vector<Chunk> faces = maybe({Group("blue", {2, 0}), Group("red", {1}), Group("nobody", {1})}, 1);
    std::vector<Chunk> mesh = maybe(
        {Vertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}), Mapping({{0, 0}, {1, 0}, {0, 1}, {1, 1}}),
         Faces({{0, 1, 2}, {1, 3, 2}, {2, 3, 0}}, faces)},
        1);
    std::vector<Chunk> red = maybe({Diffuse(maybe({ByteColour(255, 0, 0)}, 0))}, 0);
    // The materials come after the objects that name them, so group names cannot be matched while
    // the meshes are being read unless the materials are looked up first.
    return maybe({Object("star", maybe({TriangleMesh(mesh)}, 0)),
                  Object("lamp", {Light()}),
                  Object("plain", {TriangleMesh({Vertices({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), Faces({{0, 1, 2}})})}),
                  Material("blue", {Diffuse({FloatColour(0, 0, 1)})}), Material("red", red)},
                 3);
}

TEST(Model3dsReader, ReadsGroupsLightsAndPlanarCoordinatesWhateverTheOrderAndUnknownChunks) {
    for (bool unknown : {false, true}) {
        SCOPED_TRACE(unknown ? "with unknown chunks" : "plain");
        TraceLines trace;
        const RvModel3DS model = ReadModel(Model(Scene(unknown)));
        // Unknown chunks are skipped in silence; a trace line is for damage.
        EXPECT_EQ(trace.text, "");
        ASSERT_EQ(model.materials.size(), 2u);
        EXPECT_STREQ(model.materials[0].name, "blue");
        EXPECT_STREQ(model.materials[1].name, "red");
        ASSERT_EQ(model.meshes.size(), 3u);

        const MeshRecord& star = model.meshes[0];
        EXPECT_TRUE(star.has_texcoords);
        EXPECT_EQ(star.texcoords, std::vector<float>({0, 0, 1, 0, 0, 1, 1, 1}));
        ASSERT_EQ(star.groups.size(), 3u);
        EXPECT_EQ(star.groups[0].material, 0);
        // Face 2 is (2, 3, 0) and face 0 is (0, 1, 2), joined in the order in which the group
        // names them.
        EXPECT_EQ(star.groups[0].indices, std::vector<uint16_t>({2, 3, 0, 0, 1, 2}));
        EXPECT_EQ(star.groups[0].indices.size(), 6u);
        EXPECT_EQ(star.groups[1].material, 1);
        EXPECT_EQ(star.groups[1].indices, std::vector<uint16_t>({1, 3, 2}));
        EXPECT_EQ(star.groups[2].material, 2) << "no match gives one past the last material";

        const MeshRecord& lamp = model.meshes[1];
        EXPECT_STREQ(lamp.name, "lamp");
        // A light still takes a place in meshes, with empty lists, so the objects after it keep
        // their positions.
        EXPECT_EQ(lamp.vertices.size() + lamp.indices.size() + lamp.groups.size() + lamp.texcoords.size(), 0u);

        const MeshRecord& plain = model.meshes[2];
        EXPECT_FALSE(plain.has_texcoords);
        EXPECT_EQ(plain.TexcoordCount(), 3u);
        // Without mapping, the coordinates are the stored x and y. The file's (1, 2, 3) is stored
        // as (1, 3, -2), which gives (1, 3).
        EXPECT_EQ(plain.texcoords, std::vector<float>({1, 3, 4, 6, 7, 9}));
        EXPECT_EQ(plain.groups.size(), 0u);
    }
}

// The trace field is a part of the expected message, not the whole of it, so offsets in the text
// need not be known.
struct DamagedCase {
    const char* name;
    model3ds::Bytes file;
    const char* trace;
};

// Makes the chunk claim a length that need not fit its data; the header's 6 bytes count towards
// it.
Chunk WithLength(Chunk chunk, uint32_t length) {
    chunk.length = length;
    return chunk;
}

TEST(Model3dsReader, DamagedFilesKeepWhatCameBeforeTheDamage) {
    const Chunk good_vertices = Vertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    auto mesh_file = [](std::vector<Chunk> mesh) {
        return Write(Model({Material("m"), Object("obj", {TriangleMesh(std::move(mesh))})}));
    };
    Chunk short_vertices = good_vertices;
    // This is the low byte of the little-endian vertex count. It turns 3 into 200, which would
    // need 2400 bytes of coordinates where 36 are present.
    short_vertices.data[0] = 200;
    // Face 0 exists and face 9 does not, so the group is partly usable.
    Chunk bad_group = Group("m", {0, 9});
    Chunk long_name = Object(std::string(100, 'n'), {TriangleMesh({good_vertices})});
    // Built from raw bytes: 90 characters and no zero byte, so the search for the end of the name
    // has to stop at its limit of 80.
    Chunk group_without_zero{0x4130, model3ds::Bytes(90, 'g')};
    const std::string long_dir(250, 'd');

    // The lengths are chosen to fall just on the wrong side of a rule. A mapping chunk of length
    // 12, for example, has 6 bytes after its header: 2 for the count and 4 for a pair that needs
    // 8. The name limit is the smaller of 80 and what the chunk holds, hence "within 3 bytes" for
    // the map name.
    const std::vector<DamagedCase> cases = {
        {"empty file", {}, "has no chunk"},
        {"root length below 6", Write(WithLength(Model({}), 3)), "first chunk has length 3"},
        {"root past the file", Write(WithLength(Model({Object("obj", {})}), 500)), "runs past the end of the file"},
        {"child length zero", mesh_file({WithLength(good_vertices, 0)}), "has length 0"},
        {"child past its parent", mesh_file({WithLength(good_vertices, 4000)}), "runs past its parent"},
        {"vertex count past its chunk", mesh_file({short_vertices}), "vertex list at"},
        {"mapping count past its chunk", mesh_file({good_vertices, WithLength(Mapping({{0, 0}}), 12)}),
         "mapping list at"},
        {"face before any vertex list", mesh_file({Faces({{0, 1, 2}})}), "uses a vertex past its 0 vertices"},
        {"vertex index out of range", mesh_file({good_vertices, Faces({{0, 1, 2}, {0, 1, 3}})}),
         "face 1 of mesh obj uses a vertex past its 3 vertices"},
        {"face number out of range", mesh_file({good_vertices, Faces({{0, 1, 2}}, {bad_group})}),
         "face group m of mesh obj names face 9 of 1"},
        {"group name without its zero byte", mesh_file({good_vertices, Faces({{0, 1, 2}}, {group_without_zero})}),
         "has no zero byte within 80 bytes"},
        {"object name without its zero byte", Write(Model({long_name})), "has no zero byte within 80 bytes"},
        {"mapping shorter than the vertices", mesh_file({good_vertices, Mapping({{5, 6}})}), "maps 1 of its 3"},
        {"map name without its zero byte", Write(Model({Material("m", {{0xA200, {}, {{0xA300, model3ds::Bytes(3, 'x')}}}})})),
         "has no zero byte within 3 bytes"},
        {"colour too short", Write(Model({Material("m", {Diffuse({{0x0010, Floats({1})}})})})), "colour chunk at"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TraceLines trace;
        const RvModel3DS model = ReadModel(c.file);
        EXPECT_NE(trace.text.find(c.trace), std::string::npos) << trace.text;
        // Whatever the damage, the lists must agree with each other, since GL's vertex arrays are
        // read by index without a check of their length. One normal per vertex, at least one
        // texture coordinate per vertex and no index past the end keep a later Draw inside the
        // arrays.
        for (const MeshRecord& mesh : model.meshes) {
            EXPECT_EQ(mesh.vertices.size() % 3, 0u);
            EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
            EXPECT_GE(mesh.TexcoordCount(), mesh.VertexCount());
            EXPECT_EQ(mesh.indices.size() % 3, 0u);
            for (uint16_t i : mesh.indices) EXPECT_LT(i, mesh.VertexCount());
            for (const ::FaceGroup& group : mesh.groups)
                for (uint16_t i : group.indices) EXPECT_LT(i, mesh.VertexCount());
        }
    }

    // What came before the damage stays.
    const RvModel3DS partial = ReadModel(mesh_file({good_vertices, Faces({{0, 1, 2}, {0, 1, 3}})}));
    // The bad face is left out whole, so the list still consists of complete triangles.
    EXPECT_EQ(partial.meshes[0].indices, std::vector<uint16_t>({0, 1, 2}));
    const RvModel3DS grouped = ReadModel(mesh_file({good_vertices, Faces({{0, 1, 2}}, {bad_group})}));
    EXPECT_EQ(grouped.meshes[0].groups[0].indices, std::vector<uint16_t>({0, 1, 2}));
    const RvModel3DS named = ReadModel(Write(Model({long_name})));
    // 79 characters and the closing zero fill the 80 bytes. The vertices inside this object are
    // not read, since the start of its children is unknown without the end of the name.
    EXPECT_EQ(std::string(named.meshes[0].name), std::string(79, 'n'));
    EXPECT_EQ(named.meshes[0].VertexCount(), 0u);

    RvModel3DS far;
    // Must be set before Read, which joins it with the map name: 250 + 18 characters make 268,
    // over the limit of 259.
    far.texture_dir = long_dir;
    const model3ds::Bytes with_map = Write(Model({Material("m", {TextureMap("some-long-name.bmp")})}));
    TraceLines trace;
    far.Read(with_map.data(), with_map.size());
    EXPECT_NE(trace.text.find("is longer than 259 characters"), std::string::npos);
    // The name is cleared instead of cut, because a shortened path could name another file.
    EXPECT_FALSE(far.materials[0].texture_ready);
    EXPECT_STREQ(far.materials[0].map_name, "");
}

TEST(Model3dsReader, EveryTruncationOfAWholeSceneReadsSafely) {
    const model3ds::Bytes file = Write(Model(Scene(true)));
    TraceLines quiet;
    // Runs from no bytes up to the whole file, so the cut falls once at each place in a header, a
    // count, a name or a list.
    for (size_t length = 0; length <= file.size(); ++length) {
        // The copy is just as long as the cut, so a memory checker can see a read past its end,
        // which in the full buffer would land on valid bytes.
        const model3ds::Bytes cut(file.begin(), file.begin() + length);
        const RvModel3DS model = ReadModel(cut);
        for (const MeshRecord& mesh : model.meshes)
            for (const ::FaceGroup& group : mesh.groups)
                for (uint16_t i : group.indices) ASSERT_LT(i, mesh.VertexCount()) << length;
    }
}

// The members are built in this order and destroyed in reverse: cwd needs dir's path, and leaves
// the folder before dir goes away. A model made in a test body is gone before gl is.
class ModelGlTest : public testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no GL call runs without a
    // context.
    void SetUp() override { ASSERT_TRUE(gl.ok()); }
    GlTestContext gl;
    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

TEST_F(ModelGlTest, LoadTakesTextureDirFromThePathAndGivesEveryMaterialATexture) {
    const Bytes star = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const model3ds::Bytes file = Write(Model({Material("mapped", {TextureMap("STAR.BMP")}),
                                              Material("broken", {TextureMap("broken.bmp")}),
                                              Material("coloured", {Diffuse({ByteColour(9, 8, 7)})})}));
    // The folder ends at the last separator of either kind, and quotes around the path are
    // dropped. On a POSIX system a backslash is an ordinary character, so "maps/sub\model.3ds" is
    // a file in maps, and its star.bmp is looked for as "maps/sub\star.bmp".
    const struct {
        const char* path;
        const char* file;
        const char* texture_dir;
    } cases[] = {
        {"maps/model.3ds", "maps/model.3ds", "maps/"},
        {"\"maps/model.3ds\"", "maps/model.3ds", "maps/"},
        {"maps/sub\\model.3ds", "maps/sub\\model.3ds", "maps/sub\\"},
        {"maps\\x/model.3ds", "maps\\x/model.3ds", "maps\\x/"},
        {"model.3ds", "model.3ds", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WriteFile(c.file, file);
        WriteFile(std::string(c.texture_dir) + "star.bmp", Bmp(2, 2, star));
        WriteFile(std::string(c.texture_dir) + "broken.bmp", {'B', 'M'});
        RvModel3DS model;
        TraceLines trace;
        // Keeps what the broken map prints out of the test log. gtest allows one capture at a
        // time, so the call after Load has to end it before the next round.
        testing::internal::CaptureStderr();
        model.Load(c.path);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(model.texture_dir, c.texture_dir);
        // The position must be 0: the path, already without its quotes, is the first thing traced.
        EXPECT_EQ(trace.text.rfind(std::string("RvModel3DS: ") + c.file + "\n", 0), 0u) << trace.text;
        EXPECT_NE(trace.text.find(std::string("RvTexture->LoadBMP: ") + c.texture_dir + "star.bmp\n"),
                  std::string::npos)
            << trace.text;
        ASSERT_EQ(model.materials.size(), 3u);
        // Ready does not mean that a texture exists: the broken map sets it too, although its id
        // stays 0.
        for (const MaterialRecord& m : model.materials) EXPECT_TRUE(m.texture_ready);
        EXPECT_EQ(ReadTexture(model.materials[0].texture.texture_id), star);
        EXPECT_EQ(model.materials[1].texture.texture_id, 0u) << "a map that fails gets no colour texture";
        // A material without a map gets a 2 x 2 texture filled with its diffuse colour.
        EXPECT_EQ(ReadTexture(model.materials[2].texture.texture_id), Bytes({9, 8, 7, 9, 8, 7, 9, 8, 7, 9, 8, 7}));
    }
}

// Column-major 4 x 4 matrices, as GL keeps them.
using Matrix = std::array<float, 16>;

// Gives a times b, so b acts on a vertex first. The element at a row and column sits at col * 4 +
// row, and the sums rely on m starting as zeros.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) m[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return m;
}

Matrix Translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
Matrix Scaling(float s) { return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}; }
// Turns the same way as glRotatef with a positive angle. Axis 0 is x, 1 is y, and other values
// give z.
Matrix Rotation(float degrees, int axis) {
    const float r = degrees * float(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
    if (axis == 0) return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    if (axis == 1) return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix CurrentModelview() {
    Matrix m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

Bytes Pixel(const GlTestContext& gl, int x, int y) {
    uint8_t rgb[3];
    gl.Pixel(x, y, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// Two meshes of squares facing the viewer: the first, with mapping
// coordinates, in a red material at the left; the second, without, in a
// group whose material matches nothing at the right.
model3ds::Bytes Squares() {
    // The corners run counter-clockwise as the viewer sees them, which is GL's default front side.
    auto square = [](float x0, float x1) {
        return Vertices({FileFrame({x0, -0.5f, 0}), FileFrame({x1, -0.5f, 0}), FileFrame({x1, 0.5f, 0}),
                         FileFrame({x0, 0.5f, 0})});
    };
    return Write(Model({
        Object("left", {TriangleMesh({square(-0.9f, -0.1f), Mapping({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                      Faces({{0, 1, 2}, {0, 2, 3}}, {Group("red", {0, 1})})})}),
        Object("right", {TriangleMesh({square(0.1f, 0.9f), Faces({{0, 1, 2}, {0, 2, 3}}, {Group("none", {0, 1})})})}),
        Material("red", {Diffuse({ByteColour(255, 0, 0)})}),
    }));
}

TEST_F(ModelGlTest, DrawCoversItsFacesWithTheirMaterials) {
    WriteFile("squares.3ds", Squares());
    RvModel3DS model;
    model.Load("squares.3ds");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // By default GL multiplies the texture by the current colour, so white shows the material
    // unchanged, and shows as white itself where no texture applies.
    glColor3f(1, 1, 1);
    // The second pass starts from the GL state that the first one leaves behind. The matrix is
    // reset each time because Draw does not restore it.
    for (int pass = 0; pass < 2; ++pass) {
        glLoadIdentity();
        model.Draw();
    }
    // The window is 800 x 600, so x from -0.9 to -0.1 covers pixels 40 to 360 and y from -0.5 to
    // 0.5 covers 150 to 450. The points are the middle of the left square, the middle of the right
    // one, the gap between them, and a spot outside the left one.
    EXPECT_EQ(Pixel(gl, 200, 300), Bytes({255, 0, 0}));
    EXPECT_EQ(Pixel(gl, 600, 300), Bytes({255, 255, 255})) << "an unmatched material binds texture 0";
    EXPECT_EQ(Pixel(gl, 400, 300), Bytes({0, 0, 0}));
    EXPECT_EQ(Pixel(gl, 200, 50), Bytes({0, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelGlTest, DrawLeavesTheModelTransformOnTheMatrix) {
    WriteFile("squares.3ds", Squares());
    RvModel3DS model;
    model.Load("squares.3ds");
    model.pos_x = 0.1f, model.pos_y = -0.2f, model.pos_z = 0.3f;
    model.rot_x = 30, model.rot_y = 45, model.rot_z = 60;
    model.scale = 0.5f;
    // These values must not show up in the matrix afterwards: a mesh's own transform has to be
    // undone before Draw returns.
    for (MeshRecord& mesh : model.meshes) mesh.rot_x = mesh.rot_y = mesh.rot_z = 77, mesh.pos_x = 2;

    glMatrixMode(GL_MODELVIEW);
    // Starting from something other than the identity shows that Draw multiplies the current
    // matrix and does not replace it.
    glLoadMatrixf(Translation(0.25f, 0.5f, -1).data());
    const Matrix before = CurrentModelview();
    model.Draw();
    // The model is scaled first, then turned about z, y and x, and moved last; the matrix that was
    // there before acts after all of these.
    const Matrix expected = Multiply(
        before, Multiply(Translation(0.1f, -0.2f, 0.3f),
                         Multiply(Rotation(30, 0), Multiply(Rotation(45, 1), Multiply(Rotation(60, 2), Scaling(0.5f))))));
    const Matrix after = CurrentModelview();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], expected[i], 1e-5) << i;

    model.visible = false;
    // Switched off by hand because the visible draw above may have left them on; otherwise the
    // checks below could not tell which call did it.
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT);
    model.Draw();
    const Matrix unchanged = CurrentModelview();
    // Compared exactly, as a hidden model must not touch the matrix at all.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(unchanged[i], after[i]) << i;
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Pixel(gl, 200, 300), Bytes({0, 0, 0}));
}

// GL's feedback mode returns each drawn vertex in window coordinates, which
// shows the per-mesh rotation that the matrix stack no longer holds.
TEST_F(ModelGlTest, MeshRotatesAboutXThenYThenZBeforeItsTranslation) {
    const std::vector<Vec> triangle = {{0, 0.5f, 0}, {0.2f, 0.5f, 0.1f}, {0.1f, 0.7f, 0.3f}};
    std::vector<Vec> written;
    for (const Vec& v : triangle) written.push_back(FileFrame(v));
    WriteFile("tri.3ds", Write(Model({Object("t", {TriangleMesh({Vertices(written), Faces({{0, 1, 2}}, {Group("x", {0})})})})})));
    RvModel3DS model;
    model.Load("tri.3ds");
    MeshRecord& mesh = model.meshes[0];
    mesh.rot_x = mesh.rot_y = mesh.rot_z = 90;
    mesh.pos_x = 0.1f;

    std::vector<GLfloat> feedback(64);
    // GL requires the buffer to be set before feedback mode is entered. GL_3D returns x, y and z
    // for each vertex.
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glLoadIdentity();
    model.Draw();
    // One token, one vertex count and three times three coordinates make 11 values. A triangle
    // that was clipped or culled would give another number.
    ASSERT_EQ(glRenderMode(GL_RENDER), 11);
    ASSERT_EQ(feedback[0], GLfloat(GL_POLYGON_TOKEN));
    ASSERT_EQ(feedback[1], 3.0f);
    // Traced for the first vertex: (0, 0.5, 0) goes to (0, 0, 0.5) about x, (0.5, 0, 0) about y,
    // (0, 0.5, 0) about z, and (0.1, 0.5, 0) after the move, which is window position (440, 450).
    // Turning in the opposite order would give y = -0.5 and window y 150.
    const Matrix world = Multiply(Translation(0.1f, 0, 0), Multiply(Rotation(90, 2), Multiply(Rotation(90, 1), Rotation(90, 0))));
    for (int i = 0; i < 3; ++i) {
        const Vec& v = triangle[i];
        const float x = world[0] * v[0] + world[4] * v[1] + world[8] * v[2] + world[12];
        const float y = world[1] * v[0] + world[5] * v[1] + world[9] * v[2] + world[13];
        // The coordinates start at index 2, after the token and the count. With the 800 x 600
        // window, -1 to 1 maps to 0 to 800 across and 0 to 600 upwards.
        EXPECT_NEAR(feedback[2 + 3 * i], (x + 1) * 400, 0.05) << i;
        EXPECT_NEAR(feedback[3 + 3 * i], (y + 1) * 300, 0.05) << i;
    }
}

}  // namespace
