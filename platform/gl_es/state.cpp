// GL 1.1 state calls; each draws the held draws first, and those GLES 2
// shares go through after.
#include "platform/gl_es/state.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/gl_es/api.h"
#include "platform/gl_es/wide_lines.h"

namespace gles {
namespace {

// Each set of what a draw uses (below) has a program of its own, built from
// these with the set's defines, so that no vertex or fragment pays for what its
// draw leaves off: a software rasteriser may pay for a branch on a uniform.
const char kVertexShader[] = R"(
attribute vec4 position;
attribute vec4 color;
attribute vec2 tex0;
attribute vec2 tex1;
attribute vec3 normal;
uniform mat4 mvp;
uniform mat4 modelview;
uniform mat3 normal_matrix;
uniform float point_size;
varying vec4 v_color;
varying vec2 v_tex0;
varying vec2 v_tex1;

vec2 SphereMap() {
    vec3 u = normalize((modelview * position).xyz);
    vec3 n = normalize(normal_matrix * normal);
    vec3 r = u - 2.0 * n * dot(n, u);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    return r.xy / m + 0.5;
}

void main() {
    gl_Position = mvp * position;
    gl_PointSize = point_size;
    v_color = color;
#if SPHERE0
    v_tex0 = SphereMap();
#else
    v_tex0 = tex0;
#endif
#if SPHERE1
    v_tex1 = SphereMap();
#else
    v_tex1 = tex1;
#endif
}
)";

// Both units modulate, the only texture environment the show has. Some
// WebGL 1 devices offer no highp in fragment shaders.
const char kFragmentShader[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D unit0;
uniform sampler2D unit1;
varying vec4 v_color;
varying vec2 v_tex0;
varying vec2 v_tex1;

void main() {
    vec4 c = v_color;
#if TEXTURE0
    c *= texture2D(unit0, v_tex0);
#endif
#if TEXTURE1
    c *= texture2D(unit1, v_tex1);
#endif
    gl_FragColor = c;
}
)";

enum Attribute : GLuint { kPosition, kColor, kTex0, kTex1, kNormal };

// What a draw uses: per unit, whether it is textured and whether sphere
// mapping gives its coordinates, two bits a unit.
using Features = unsigned;
constexpr Features kTextured = 1, kSphere = 2;
constexpr int kFeatureSets = 1 << (2 * kUnits);

// What the program's uniforms hold, from the zeros a link gives them: each
// call into the browser's GL costs more than the comparison that spares it.
struct Uniforms {
    float mvp[16] = {}, modelview[16] = {}, normal_matrix[9] = {};
    float point_size = 0;
};

struct Program {
    GLuint id = 0;
    GLint mvp = -1, modelview = -1, normal_matrix = -1, point_size = -1;
    Uniforms uniforms;
};

template <typename T>
bool Changed(T* held, const T* value, size_t count) {
    if (std::memcmp(held, value, count * sizeof(T)) == 0) return false;
    std::memcpy(held, value, count * sizeof(T));
    return true;
}

struct State {
    // Built when first drawn with.
    Program programs[kFeatureSets];
    int in_use = -1;
    GLuint buffer = 0;
    Current current;
    EsMatrixStack modelview{32};
    EsMatrixStack projection{32};
    GLenum matrix_mode = GL_MODELVIEW;
    bool texture_2d[kUnits] = {};
    bool gen_s[kUnits] = {}, gen_t[kUnits] = {};
    GLint gen_mode_s[kUnits] = {GL_EYE_LINEAR, GL_EYE_LINEAR}, gen_mode_t[kUnits] = {GL_EYE_LINEAR, GL_EYE_LINEAR};
    bool alpha_test = false, lighting = false, map2_vertex_3 = false, map2_texture_coord_2 = false;
    bool flat = false;
    float point_size = 1;
    float line_width = 1;
    // The widest line the driver draws itself, and the viewport wider ones
    // are laid out in.
    float widest_line = 1;
    GLint viewport[4] = {};
    std::vector<Vertex> widened;
    // Draws held back to go to the browser's GL as one, while nothing but the
    // matrices changes between them: each call there costs more than taking
    // the vertices to clip space here. Every other state call draws them first.
    GLenum held_mode = GL_POINTS;
    EsMatrix held_mvp;
    std::vector<Vertex> held;
    GLint pack_alignment = 4, unpack_alignment = 4;
    std::vector<uint8_t> read_buffer;
};

State state;

EsMatrixStack& CurrentStack() { return state.matrix_mode == GL_PROJECTION ? state.projection : state.modelview; }

GLuint Compile(GLenum type, const char* defines, const char* source, const char** failure) {
    const GLuint shader = es.CreateShader(type);
    const char* parts[] = {defines, source};
    es.ShaderSource(shader, 2, parts, nullptr);
    es.CompileShader(shader);
    GLint ok = 0;
    es.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        static char log[1024];
        es.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        *failure = log;
        return 0;
    }
    return shader;
}

// Caps that are the layer's alone; null for those GLES 2 keeps.
bool* OwnCap(GLenum cap) {
    const int unit = ActiveUnit();
    switch (cap) {
        case GL_TEXTURE_2D: return &state.texture_2d[unit];
        case GL_TEXTURE_GEN_S: return &state.gen_s[unit];
        case GL_TEXTURE_GEN_T: return &state.gen_t[unit];
        case GL_ALPHA_TEST: return &state.alpha_test;
        case GL_LIGHTING: return &state.lighting;
        case GL_MAP2_VERTEX_3: return &state.map2_vertex_3;
        case GL_MAP2_TEXTURE_COORD_2: return &state.map2_texture_coord_2;
        default: return nullptr;
    }
}

}  // namespace

Current& CurrentValues() { return state.current; }
bool FlatShading() { return state.flat; }

// Sphere mapping is the only generation the show asks for; it takes both coordinates.
bool SphereMapOn(int unit) {
    return state.gen_s[unit] && state.gen_t[unit] && state.gen_mode_s[unit] == GL_SPHERE_MAP &&
           state.gen_mode_t[unit] == GL_SPHERE_MAP;
}

bool Enabled(GLenum cap) {
    const bool* own = OwnCap(cap);
    return own && *own;
}

namespace {

bool Build(Features features, const char** failure) {
    char defines[96];
    auto has = [features](Features feature, int unit) { return (features & feature << (2 * unit)) ? 1 : 0; };
    std::snprintf(defines, sizeof defines,
                  "#define TEXTURE0 %d\n#define TEXTURE1 %d\n#define SPHERE0 %d\n#define SPHERE1 %d\n",
                  has(kTextured, 0), has(kTextured, 1), has(kSphere, 0), has(kSphere, 1));
    const GLuint vertex = Compile(GL_VERTEX_SHADER, defines, kVertexShader, failure);
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, defines, kFragmentShader, failure) : 0;
    if (!fragment) return false;
    Program& p = state.programs[features];
    p.id = es.CreateProgram();
    es.AttachShader(p.id, vertex);
    es.AttachShader(p.id, fragment);
    const char* names[] = {"position", "color", "tex0", "tex1", "normal"};
    for (GLuint i = 0; i < 5; ++i) es.BindAttribLocation(p.id, i, names[i]);
    es.LinkProgram(p.id);
    GLint ok = 0;
    es.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        static char log[1024];
        es.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        *failure = log;
        p.id = 0;
        return false;
    }
    p.mvp = es.GetUniformLocation(p.id, "mvp");
    p.modelview = es.GetUniformLocation(p.id, "modelview");
    p.normal_matrix = es.GetUniformLocation(p.id, "normal_matrix");
    p.point_size = es.GetUniformLocation(p.id, "point_size");
    es.UseProgram(p.id);
    state.in_use = static_cast<int>(features);
    es.Uniform1i(es.GetUniformLocation(p.id, "unit0"), 0);
    es.Uniform1i(es.GetUniformLocation(p.id, "unit1"), 1);
    return true;
}

}  // namespace

bool StartState(const char** failure) {
    state = State{};
    ForgetTextures();
    ForgetClientState();
    ForgetEvaluators();
    // The plainest program stands for all: a fault in the sources shows here.
    if (!Build(0, failure)) return false;
    es.GenBuffers(1, &state.buffer);
    es.BindBuffer(GL_ARRAY_BUFFER, state.buffer);
    // The attributes stay pointed into the one buffer as each draw refills it.
    const GLsizei stride = sizeof(Vertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    es.VertexAttribPointer(kPosition, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    es.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, color)));
    es.VertexAttribPointer(kTex0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, tex[0])));
    es.VertexAttribPointer(kTex1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, tex[1])));
    es.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
    for (GLuint i = 0; i < 5; ++i) es.EnableVertexAttribArray(i);
    GLfloat widths[2] = {1, 1};
    es.GetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, widths);
    state.widest_line = widths[1];
    es.GetIntegerv(GL_VIEWPORT, state.viewport);
    return true;
}

namespace {

Features DrawFeatures() {
    Features features = 0;
    for (int unit = 0; unit < kUnits; ++unit) {
        if (!state.texture_2d[unit] || !TextureComplete(unit)) continue;
        features |= (SphereMapOn(unit) ? kTextured | kSphere : kTextured) << (2 * unit);
    }
    return features;
}

bool SphereMapping(Features features) { return (features & (kSphere | kSphere << 2)) != 0; }

// The program for `features`, in use; null, having said why once, where it
// cannot be built.
Program* UseProgramFor(Features features) {
    Program& p = state.programs[features];
    if (!p.id) {
        const char* failure = "";
        if (!Build(features, &failure)) {
            static bool told = false;
            if (!told) std::fprintf(stderr, "the GL 1.1 layer cannot build a program: %s\n", failure);
            told = true;
            return nullptr;
        }
    }
    if (state.in_use != static_cast<int>(features)) es.UseProgram(p.id);
    state.in_use = static_cast<int>(features);
    return &p;
}

void DrawWith(const EsMatrix& mvp, GLenum mode, const std::vector<Vertex>& vertices) {
    const Features features = DrawFeatures();
    Program* p = UseProgramFor(features);
    if (!p) return;
    Uniforms& u = p->uniforms;
    if (Changed(u.mvp, mvp.m, 16)) es.UniformMatrix4fv(p->mvp, 1, GL_FALSE, mvp.m);
    if (SphereMapping(features)) {
        const EsMatrix& modelview = state.modelview.Top();
        float normal[9];
        modelview.NormalMatrix(normal);
        if (Changed(u.modelview, modelview.m, 16)) es.UniformMatrix4fv(p->modelview, 1, GL_FALSE, modelview.m);
        if (Changed(u.normal_matrix, normal, 9)) es.UniformMatrix3fv(p->normal_matrix, 1, GL_FALSE, normal);
    }
    if (Changed(&u.point_size, &state.point_size, 1)) es.Uniform1f(p->point_size, state.point_size);
    es.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                  GL_STREAM_DRAW);
    es.DrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

// A draw whose matrix is that of the draws held joins them as it is; one
// with another takes them and itself to clip space, where the matrix is one.
void Hold(const EsMatrix& mvp, GLenum mode, const std::vector<Vertex>& vertices) {
    if (!state.held.empty() && state.held_mode != mode) DrawHeld();
    std::vector<Vertex>& held = state.held;
    if (held.empty()) {
        state.held_mode = mode;
        state.held_mvp = mvp;
    } else if (std::memcmp(state.held_mvp.m, mvp.m, sizeof mvp.m) != 0) {
        const EsMatrix identity = EsMatrix::Identity();
        if (std::memcmp(state.held_mvp.m, identity.m, sizeof identity.m) != 0) {
            for (Vertex& v : held) v = InClipSpace(v, state.held_mvp);
            state.held_mvp = identity;
        }
        for (const Vertex& v : vertices) held.push_back(InClipSpace(v, mvp));
        return;
    }
    held.insert(held.end(), vertices.begin(), vertices.end());
}

}  // namespace

void DrawHeld() {
    if (state.held.empty()) return;
    DrawWith(state.held_mvp, state.held_mode, state.held);
    state.held.clear();
}

// Sphere mapping wants the modelview of its own draw, so such draws go alone.
void Draw(GLenum mode, const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    const EsMatrix mvp = state.projection.Top() * state.modelview.Top();
    if (mode == GL_LINES && std::round(state.line_width) > state.widest_line) {
        state.widened.clear();
        WidenLines(vertices, mvp, state.line_width, state.viewport[2], state.viewport[3], &state.widened);
        if (!state.widened.empty()) Hold(EsMatrix::Identity(), GL_TRIANGLES, state.widened);
    } else if (SphereMapping(DrawFeatures())) {
        DrawHeld();
        DrawWith(mvp, mode, vertices);
    } else {
        Hold(mvp, mode, vertices);
    }
}

void MultiplyCurrentMatrix(const EsMatrix& m) { CurrentStack().Top() = CurrentStack().Top() * m; }

}  // namespace gles

using gles::state;

void glEnable(GLenum cap) {
    gles::DrawHeld();
    if (bool* own = gles::OwnCap(cap))
        *own = true;
    else
        es.Enable(cap);
}

void glDisable(GLenum cap) {
    gles::DrawHeld();
    if (bool* own = gles::OwnCap(cap))
        *own = false;
    else
        es.Disable(cap);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    gles::DrawHeld();
    es.BlendFunc(sfactor, dfactor);
}
void glDepthFunc(GLenum func) {
    gles::DrawHeld();
    es.DepthFunc(func);
}
void glClear(GLbitfield mask) {
    gles::DrawHeld();
    es.Clear(mask);
}
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) { es.ClearColor(red, green, blue, alpha); }
void glClearDepth(GLclampd depth) { es.ClearDepthf(static_cast<GLfloat>(depth)); }
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    gles::DrawHeld();
    state.viewport[0] = x;
    state.viewport[1] = y;
    state.viewport[2] = width;
    state.viewport[3] = height;
    es.Viewport(x, y, width, height);
}
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    gles::DrawHeld();
    es.Scissor(x, y, width, height);
}
void glShadeModel(GLenum mode) { state.flat = mode == GL_FLAT; }
// GLES 2 interpolates in perspective always, the nicest there is.
void glHint(GLenum, GLenum) {}
void glFlush() {
    gles::DrawHeld();
    es.Flush();
}
void glFinish() {
    gles::DrawHeld();
    es.Finish();
}
void glPointSize(GLfloat size) {
    gles::DrawHeld();
    state.point_size = size;
}
void glLineWidth(GLfloat width) {
    gles::DrawHeld();
    state.line_width = width;
    es.LineWidth(width);
}

void glGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_MATRIX_MODE)
        *params = static_cast<GLint>(state.matrix_mode);
    else if (pname == GL_PACK_ALIGNMENT)
        *params = state.pack_alignment;
    else if (pname == GL_UNPACK_ALIGNMENT)
        *params = state.unpack_alignment;
    else
        es.GetIntegerv(pname, params);
}

void glPixelStorei(GLenum pname, GLint param) {
    if (pname == GL_PACK_ALIGNMENT) state.pack_alignment = param;
    if (pname == GL_UNPACK_ALIGNMENT) state.unpack_alignment = param;
    es.PixelStorei(pname, param);
}

void glTexGeni(GLenum coord, GLenum pname, GLint param) {
    if (pname != GL_TEXTURE_GEN_MODE) return;
    gles::DrawHeld();
    const int unit = gles::ActiveUnit();
    if (coord == GL_S) state.gen_mode_s[unit] = param;
    if (coord == GL_T) state.gen_mode_t[unit] = param;
}

void glMatrixMode(GLenum mode) { state.matrix_mode = mode; }
void glLoadIdentity() { gles::CurrentStack().Top() = EsMatrix::Identity(); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { gles::MultiplyCurrentMatrix(EsMatrix::Translation(x, y, z)); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { gles::MultiplyCurrentMatrix(EsMatrix::Scaling(x, y, z)); }
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    gles::MultiplyCurrentMatrix(EsMatrix::Rotation(angle, x, y, z));
}
void glMultMatrixd(const GLdouble* m) { gles::MultiplyCurrentMatrix(EsMatrix::FromDoubles(m)); }
void glPushMatrix() { gles::CurrentStack().Push(); }
void glPopMatrix() { gles::CurrentStack().Pop(); }

// GLES 2 reads RGBA bytes only; other layouts are made from them here.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
    if (type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != GL_RGBA) || width <= 0 || height <= 0) return;
    gles::DrawHeld();
    const size_t texels = static_cast<size_t>(width) * height;
    state.read_buffer.resize(texels * 4);
    es.PixelStorei(GL_PACK_ALIGNMENT, 4);
    es.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, state.read_buffer.data());
    es.PixelStorei(GL_PACK_ALIGNMENT, state.pack_alignment);
    const size_t channels = format == GL_RGB ? 3 : 4;
    const size_t align = static_cast<size_t>(state.pack_alignment);
    const size_t row = (static_cast<size_t>(width) * channels + align - 1) / align * align;
    for (GLsizei j = 0; j < height; ++j) {
        uint8_t* out = static_cast<uint8_t*>(pixels) + row * j;
        const uint8_t* in = state.read_buffer.data() + static_cast<size_t>(width) * 4 * j;
        for (GLsizei i = 0; i < width; ++i) std::memcpy(out + i * channels, in + i * 4, channels);
    }
}
