// A picture of the frame made into a texture's mipmap chain on the GPU, in
// framebuffers of the layer's own: reading it back would have the page wait
// for the browser's GL to finish the frame so far, every frame.
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "platform/gl_es/api.h"
#include "platform/gl_es/state.h"
#include "platform/gl_proc.h"

namespace gles {
namespace {

const char kVertexShader[] = R"(
attribute vec4 position;
void main() { gl_Position = position; }
)";

// Texels and sums as whole numbers of 255ths, as the CPU holds them: each
// division has half a step of room before it rounds down, which no float
// error reaches. Without highp the sums would not be whole.
const char kFragmentShader[] = R"(
#ifndef GL_FRAGMENT_PRECISION_HIGH
#error no highp
#endif
precision highp float;
uniform sampler2D source;
uniform vec2 source_size;
uniform float rows;
uniform float side;

vec3 Texel(vec2 at) { return floor(texture2D(source, (at + 0.5) / source_size).rgb * 255.0 + 0.5); }

void main() {
    vec2 at = floor(gl_FragCoord.xy);
#if HALVE
    vec3 sum = Texel(2.0 * at) + Texel(2.0 * at + vec2(1, 0)) + Texel(2.0 * at + vec2(0, 1)) +
               Texel(2.0 * at + vec2(1, 1));
    vec3 value = floor((sum + 2.0) / 4.0);
#else
    float from = at.y * rows;
    float first = floor((from + 0.5) / side);
    float first_weight = min(rows, (first + 1.0) * side - from);
    float second_weight = rows - first_weight;
    vec3 a = Texel(vec2(at.x, first));
    vec3 b = second_weight > 0.0 ? Texel(vec2(at.x, first + 1.0)) : a;
    vec3 value = floor((first_weight * a + second_weight * b + 0.5) / rows);
#endif
    gl_FragColor = vec4(value / 255.0, 1.0);
}
)";

struct Capture {
    // Made for one picture size; a failure stays, and the caller reads back.
    GLsizei width = 0, height = 0;
    bool failed = false;
    GLuint stretch = 0, halve = 0;
    // The picture as copied, and two squares the levels are made in by turns.
    GLuint picture = 0;
    GLuint squares[2] = {}, framebuffers[2] = {};
};

Capture capture;

GLuint NearestTexture(GLenum format, GLsizei width, GLsizei height) {
    GLuint texture = 0;
    es.GenTextures(1, &texture);
    es.BindTexture(GL_TEXTURE_2D, texture);
    es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    es.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

// Sampling a source of source_width x source_height texels.
GLuint Program(const char* defines, GLsizei source_width, GLsizei source_height) {
    const char* failure = "";
    const GLuint id = BuildProgram(defines, kVertexShader, kFragmentShader, &failure);
    if (!id) return 0;
    es.UseProgram(id);
    es.Uniform1i(es.GetUniformLocation(id, "source"), 0);
    es.Uniform2f(es.GetUniformLocation(id, "source_size"), static_cast<float>(source_width),
                 static_cast<float>(source_height));
    es.Uniform1f(es.GetUniformLocation(id, "rows"), static_cast<float>(capture.height));
    es.Uniform1f(es.GetUniformLocation(id, "side"), static_cast<float>(capture.width));
    return id;
}

// Called between SuspendShowState and ResumeShowState, which rebind what this binds.
bool Make(GLsizei width, GLsizei height) {
    if (capture.width == width && capture.height == height) return !capture.failed;
    capture = Capture{};
    capture.width = width;
    capture.height = height;
    capture.failed = true;
    capture.stretch = Program("#define HALVE 0\n", width, height);
    capture.halve = capture.stretch ? Program("#define HALVE 1\n", width, width) : 0;
    if (!capture.halve) return false;
    capture.picture = NearestTexture(GL_RGB, width, height);
    es.GenFramebuffers(2, capture.framebuffers);
    for (int i = 0; i < 2; ++i) {
        capture.squares[i] = NearestTexture(GL_RGBA, width, width);
        es.BindFramebuffer(GL_FRAMEBUFFER, capture.framebuffers[i]);
        es.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, capture.squares[i], 0);
        if (es.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }
    capture.failed = false;
    return true;
}

// The pass into the square `into`, side x side of it, then copied into the
// target's `level`.
void Pass(GLuint target, int into, GLint level, GLsizei side) {
    static const Vertex quad[4] = {{{-1, -1, 0, 1}, {}, {}, {}},
                                   {{1, -1, 0, 1}, {}, {}, {}},
                                   {{-1, 1, 0, 1}, {}, {}, {}},
                                   {{1, 1, 0, 1}, {}, {}, {}}};
    es.BindFramebuffer(GL_FRAMEBUFFER, capture.framebuffers[into]);
    es.Viewport(0, 0, side, side);
    es.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    es.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    es.BindTexture(GL_TEXTURE_2D, target);
    es.CopyTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, 0, 0, side, side);
}

}  // namespace

void ForgetCapture() { capture = Capture{}; }

}  // namespace gles

bool CopyFrameToMipmaps(int x, int y, int width, int height) {
    using gles::capture;
    const GLuint target = gles::BoundTexture();
    if (target == 0 || width <= 0 || height <= 0 || height > width || (width & (width - 1)) != 0) return false;
    GLint defined = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &defined);
    if (defined != width) {
        for (GLint level = 0, side = width; side >= 1; ++level, side /= 2)
            glTexImage2D(GL_TEXTURE_2D, level, 3, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    }
    gles::SuspendShowState();
    es.ActiveTexture(GL_TEXTURE0);
    const bool made = gles::Make(width, height);
    if (made) {
        es.BindTexture(GL_TEXTURE_2D, capture.picture);
        es.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(gles::ShowFramebuffer()));
        es.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        es.UseProgram(capture.stretch);
        gles::Pass(target, 0, 0, width);
        es.UseProgram(capture.halve);
        for (GLint level = 1, side = width / 2; side >= 1; ++level, side /= 2) {
            es.BindTexture(GL_TEXTURE_2D, capture.squares[(level - 1) % 2]);
            gles::Pass(target, level % 2, level, side);
        }
    }
    gles::ResumeShowState();
    return made;
}
