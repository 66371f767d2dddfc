/*
 * One macro list of GLES functions generates the whole call table: EsApi expands it into a typed
 * pointer per function, and LoadEsApi expands it again into a lookup per function. Each pointer
 * begins at a NoContext stub of its own signature, so a call through `es` before loading does
 * nothing instead of jumping through null. LoadEsApi swaps the stubs for the found functions one
 * by one and then starts the layer's state, which itself needs a filled table and a current
 * context. Code in the layer then calls the driver as es.BindTexture(...).
 */
#pragma once
// The GLES 2 functions the GL 1.1 layer stands on, reached through pointers
// filled by name: many share a name with the GL 1.1 functions the layer
// itself defines, so they cannot be linked directly.
#include <GL/gl.h>
#include <GL/glext.h>

// Each entry hands X the return type, the name without its gl prefix, and the parameter list in
// its own parentheses, which keep the commas inside from splitting it into further macro
// arguments. The BlendFunc entry thus becomes the member es.BlendFunc and a lookup of
// "glBlendFunc". A new entry here is enough to get the member, its stub and its lookup, but it
// also becomes required: LoadEsApi fails when the name is not found. The types must match the real
// function exactly, since the found pointer is cast to them with no check.
#define TARNWICK_ES_FUNCTIONS(X)                                                                              \
    X(void, ActiveTexture, (GLenum texture))                                                                  \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                    \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                           \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                       \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                     \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor))                                                      \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                     \
    X(void, Clear, (GLbitfield mask))                                                                         \
    X(void, ClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                            \
    X(void, ClearDepthf, (GLfloat depth))                                                                     \
    X(void, CompileShader, (GLuint shader))                                                                   \
    X(void, CopyTexImage2D,                                                                                   \
      (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,    \
       GLint border))                                                                                         \
    X(GLuint, CreateProgram, (void))                                                                          \
    X(GLuint, CreateShader, (GLenum type))                                                                    \
    X(void, DepthFunc, (GLenum func))                                                                         \
    X(void, Disable, (GLenum cap))                                                                            \
    X(void, DisableVertexAttribArray, (GLuint index))                                                         \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                            \
    X(void, Enable, (GLenum cap))                                                                             \
    X(void, EnableVertexAttribArray, (GLuint index))                                                          \
    X(void, Finish, (void))                                                                                   \
    X(void, Flush, (void))                                                                                    \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                        \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                      \
    X(void, GetFloatv, (GLenum pname, GLfloat * data))                                                        \
    X(void, GetIntegerv, (GLenum pname, GLint * data))                                                        \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei size, GLsizei * length, GLchar * log))                \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                     \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei * length, GLchar * log))                  \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                       \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                        \
    X(void, LineWidth, (GLfloat width))                                                                       \
    X(void, LinkProgram, (GLuint program))                                                                    \
    X(void, PixelStorei, (GLenum pname, GLint param))                                                         \
    X(void, ReadPixels,                                                                                       \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels))            \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                                       \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))   \
    X(void, TexImage2D,                                                                                       \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,         \
       GLenum format, GLenum type, const void* pixels))                                                       \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                        \
    X(void, TexSubImage2D,                                                                                    \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,               \
       GLenum format, GLenum type, const void* pixels))                                                       \
    X(void, Uniform1f, (GLint location, GLfloat v0))                                                          \
    X(void, Uniform1i, (GLint location, GLint v0))                                                            \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))     \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))     \
    X(void, UseProgram, (GLuint program))                                                                     \
    X(void, VertexAttribPointer,                                                                              \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))     \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))

// What a GL call does with no context current: nothing, answering zero.
template <typename Function>
struct NoContext;
// Takes a function pointer type apart into its return type and parameters, so one template makes
// the stub for every signature in the list. For CreateShader, R is GLuint and Args is GLenum; a
// (void) list such as CreateProgram's gives empty Args. The primary template has no body, so a
// type that is not such a pointer stops the build.
template <typename R, typename... Args>
struct NoContext<R (*)(Args...)> {
    // R() is zero for a number type and is also valid for void, so one body serves both:
    // CreateProgram answers 0, and Clear just returns. The arguments are ignored, so results
    // passed back through pointers are not written: after a stubbed GenTextures the caller's
    // variable holds what it held before, and has to be initialised to be read.
    static R Call(Args...) { return R(); }
};

// The initialisers are constant addresses, so `es` holds its stubs before any global's constructor
// runs, whichever file that is in.
struct EsApi {
// For Clear this expands to void(*Clear)(GLbitfield mask), initialised with the stub for that same
// type.
#define TARNWICK_ES_POINTER(ret, name, args) ret(*name) args = NoContext<ret(*) args>::Call;
    TARNWICK_ES_FUNCTIONS(TARNWICK_ES_POINTER)
#undef TARNWICK_ES_POINTER
};

// The table the layer calls through; filled once by LoadEsApi.
extern EsApi es;

// Fills the table with `lookup("glName")` for each function and makes the
// layer's own objects in the current context; false, naming the first
// function missing in `missing`, when one is not found.
bool LoadEsApi(void* (*lookup)(const char* name), const char** missing);
