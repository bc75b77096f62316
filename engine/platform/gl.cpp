/*
 * Holds the GL function pointers and turns shader text into linked programs. The pointers start
 * out null, so load_functions has to succeed in a current context before anything else here is
 * called. build_program compiles the two stages, links them and reports a failure as text with the
 * driver's log; the shader objects are released on each path, and the program belongs to its
 * ProgramName from creation on.
 */
#include "engine/platform/gl.hpp"

#include <vector>

namespace engine::gl {

#define LONGSHOT_GL_DEFINE(type, name) type name = nullptr;
LONGSHOT_GL_FUNCTIONS(LONGSHOT_GL_DEFINE)
#undef LONGSHOT_GL_DEFINE

std::string load_functions(void* (*get_proc_address)(const char* name)) {
// Stops at the first missing function: pointers earlier in the list are then set, while later ones
// have not been looked up.
#define LONGSHOT_GL_LOAD(type, name)                                           \
    name = reinterpret_cast<type>(get_proc_address("gl" #name));                \
    if (!name) return "the OpenGL function gl" #name " is missing";
    LONGSHOT_GL_FUNCTIONS(LONGSHOT_GL_LOAD)
#undef LONGSHOT_GL_LOAD
    return {};
}

// GenTextures only reserves a name; the texture takes its type from the first target it is bound
// to.
TextureName make_texture() {
    GLuint id = 0;
    GenTextures(1, &id);
    return TextureName(id);
}

BufferName make_buffer() {
    GLuint id = 0;
    GenBuffers(1, &id);
    return BufferName(id);
}

VertexArrayName make_vertex_array() {
    GLuint id = 0;
    GenVertexArrays(1, &id);
    return VertexArrayName(id);
}

FramebufferName make_framebuffer() {
    GLuint id = 0;
    GenFramebuffers(1, &id);
    return FramebufferName(id);
}

namespace {

std::string shader_log(GLuint shader) {
    GLint length = 0;
    GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero. At least one zeroed char is kept, so an
    // empty log still reads as an empty string.
    std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
    GetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

std::string program_log(GLuint program) {
    GLint length = 0;
    GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
    GetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

/// Compiles one stage; 0 with `error` filled when it does not compile.
GLuint compile(GLenum stage, std::string_view source, std::string& error) {
    const GLuint shader = CreateShader(stage);
    const GLchar* text = source.data();
    // A string_view need not end in a zero, so the length is passed along.
    const GLint length = GLint(source.size());
    ShaderSource(shader, 1, &text, &length);
    CompileShader(shader);
    GLint ok = GL_FALSE;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // The log goes with the shader object, so it is read before the delete.
    error = shader_log(shader);
    DeleteShader(shader);
    return 0;
}

}  // namespace

std::string with_defines(std::string_view source, std::string_view defines) {
    const std::size_t line_end = source.find('\n');
    // `split` is where the second line starts: 18 for a source opening with "#version 330 core\n".
    // Without a newline it is the whole source, and one is added so that the defines don't join
    // the version line.
    const std::size_t split = line_end == std::string_view::npos ? source.size() : line_end + 1;
    std::string out(source.substr(0, split));
    if (line_end == std::string_view::npos) out += '\n';
    out += defines;
    out += source.substr(split);
    return out;
}

Outcome<ProgramName> build_program(std::string_view what, std::string_view vertex_source,
                                   std::string_view fragment_source) {
    using Built = Outcome<ProgramName>;
    std::string error;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vs) return Built::failure(std::string(what) + " vertex shader: " + error);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
    if (!fs) {
        DeleteShader(vs);
        return Built::failure(std::string(what) + " fragment shader: " + error);
    }
    ProgramName program(CreateProgram());
    AttachShader(program.get(), vs);
    AttachShader(program.get(), fs);
    LinkProgram(program.get());
    // The program keeps the stages it linked; the shader objects can go.
    DeleteShader(vs);
    // Both are still attached, so GL only marks them and frees them along with the program.
    DeleteShader(fs);
    GLint ok = GL_FALSE;
    GetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return Built::failure(std::string(what) + " program: " + program_log(program.get()));
    return Built::success(std::move(program));
}

}  // namespace engine::gl
