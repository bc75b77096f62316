/*
 * Gives the platform code its GL entry points and ties the lifetime of GL objects to C++ scope. A
 * single macro list names the functions; it is expanded here to declare the pointers, and in
 * gl.cpp to define and load them, so the three can't drift apart. Name holds one object id and
 * calls its deleter through a function pointer, with an alias for each kind of object.
 * load_functions comes first, then the make_ functions and build_program hand out owners, and
 * these must be emptied or destroyed while the context that made their objects is current.
 */
#pragma once
// The OpenGL 3.3 core functions the desktop player uses, loaded through SDL once a context is
// current, and move-only owners for GL object names. Internal to engine/platform.

#include "engine/core/outcome.hpp"

#include <GL/glcorearb.h>

#include <string>
#include <string_view>
#include <utility>

namespace engine::gl {

// One line per function: its pointer type and its name without the "gl" prefix.
#define LONGSHOT_GL_FUNCTIONS(X)                                              \
    X(PFNGLGETERRORPROC, GetError)                                            \
    X(PFNGLGETSTRINGPROC, GetString)                                          \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                      \
    X(PFNGLCLEARPROC, Clear)                                                  \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                        \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                        \
    X(PFNGLENABLEPROC, Enable)                                                \
    X(PFNGLDISABLEPROC, Disable)                                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
    X(PFNGLCULLFACEPROC, CullFace)                                            \
    X(PFNGLFRONTFACEPROC, FrontFace)                                          \
    X(PFNGLVIEWPORTPROC, Viewport)                                            \
    X(PFNGLSCISSORPROC, Scissor)                                              \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                        \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                        \
    X(PFNGLFINISHPROC, Finish)                                                \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                      \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                      \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
    X(PFNGLTEXIMAGE3DPROC, TexImage3D)                                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                        \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                        \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)              \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)            \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                      \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                        \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                    \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                  \
    X(PFNGLCREATESHADERPROC, CreateShader)                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                          \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                          \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                          \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                          \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                          \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                        \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                        \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                        \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                            \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// Declares the pointers inside engine::gl without the prefix, so a call reads
// gl::BindTexture(...). A further function needs just one more row in the list above, as long as
// its pointer type comes from glcorearb.h.
#define LONGSHOT_GL_DECLARE(type, name) extern type name;
LONGSHOT_GL_FUNCTIONS(LONGSHOT_GL_DECLARE)
#undef LONGSHOT_GL_DECLARE

/// Loads every function through the current context's loader; the message names the first one
/// missing, empty when all are there.
std::string load_functions(void* (*get_proc_address)(const char* name));

/// Owns one GL object name and deletes it with `Delete` when it goes.
template <void (*&Delete)(GLuint)>
class Name {
public:
    // An empty owner holds 0, which GL never hands out as a new name, so 0 can stand for "nothing
    // owned".
    Name() = default;
    // Takes over the id. It is explicit so that a plain integer doesn't silently become an owner,
    // and an id must not be given to two Names, or it would be deleted twice.
    explicit Name(GLuint id) : id_(id) {}
    // The source is left at 0, so its destructor deletes nothing.
    Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    // Frees the object held so far, then takes the other's. With 3 here and 7 in `o`, texture 3 is
    // deleted, this holds 7 and `o` holds 0.
    Name& operator=(Name&& o) noexcept {
        // Without this check, moving a Name onto itself would delete its object and leave it
        // empty.
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    // A copy would hold the same id, and the second destructor would delete a name that GL may
    // have handed out again by then.
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    ~Name() { reset(); }

    // Lends the id for GL calls; ownership stays here, so the caller must not delete it or keep it
    // beyond this Name's life.
    GLuint get() const { return id_; }
    // Explicit, so that a Name can be tested in a condition but does not turn into a number in
    // arithmetic or comparisons.
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        // The check also lets an empty Name be destroyed before load_functions has run, when the
        // GL pointer behind `Delete` is still null.
        if (id_) Delete(id_);
        // Cleared so that a second reset, or the destructor after a reset, does nothing.
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

// The plural GL deleters, wrapped to delete one name.
inline void (*delete_texture)(GLuint) = [](GLuint id) { DeleteTextures(1, &id); };
// These are inline variables because Name takes its deleter by reference: with one shared object
// for the whole program, Name<delete_buffer> is the same type in each source file. The GL pointer
// is read when the lambda runs, not when it is set up, so initialising these before loading is
// fine.
inline void (*delete_buffer)(GLuint) = [](GLuint id) { DeleteBuffers(1, &id); };
inline void (*delete_vertex_array)(GLuint) = [](GLuint id) { DeleteVertexArrays(1, &id); };
inline void (*delete_framebuffer)(GLuint) = [](GLuint id) { DeleteFramebuffers(1, &id); };
// Programs are deleted one at a time in GL, so no count or address is passed.
inline void (*delete_program)(GLuint) = [](GLuint id) { DeleteProgram(id); };

using TextureName = Name<delete_texture>;
using BufferName = Name<delete_buffer>;
using VertexArrayName = Name<delete_vertex_array>;
using FramebufferName = Name<delete_framebuffer>;
using ProgramName = Name<delete_program>;

// The make_ functions return a fresh name without storage or settings; the caller binds it and
// fills it in. Dropping the result deletes the name at once.
TextureName make_texture();
BufferName make_buffer();
VertexArrayName make_vertex_array();
// A new framebuffer has no attachments and can't be drawn into until some are added.
FramebufferName make_framebuffer();

/// A linked program, or the compiler's or linker's message naming `what`.
Outcome<ProgramName> build_program(std::string_view what, std::string_view vertex_source,
                           std::string_view fragment_source);

/// `source` with `defines` (lines such as "#define LIT 1\n") after its first line, where the
/// version must stay.
std::string with_defines(std::string_view source, std::string_view defines);

/// A uniform's location in `program` (-1 when the compiler dropped it).
inline GLint uniform(const ProgramName& program, const char* name) {
    // GL ignores the Uniform calls for location -1, so a value can be set without checking whether
    // the uniform survived. The program must have linked; locations belong to that one program and
    // have to be asked for again after building another.
    return GetUniformLocation(program.get(), name);
}

}  // namespace engine::gl
