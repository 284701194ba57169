/*
 * Compiles vertex and optional fragment shader text into one GL program object and hands it out as
 * an owning, move-only GlProgram. link() compiles each stage through compile(), which reports
 * failure as a zero name plus a stage-prefixed log. It then attaches the shaders, declares
 * transform-feedback outputs, links, and drops the shader objects straight away. Each failure path
 * deletes what was already created and returns an empty GlProgram with the driver text in the
 * caller's log. Moves hand the name over and leave 0 behind, and the destructor deletes only a
 * nonzero name.
 */
#include "render/gpu/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so data() points at real storage even when the driver reports a zero
    // length.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, text.data());
    // The written count excludes the terminating null, so this trims the null and any spare bytes;
    // a negative count clamps to an empty string.
    text.resize(static_cast<size_t>(std::max(written, 0)));
    return text;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    glGetProgramInfoLog(program, length, &written, text.data());
    text.resize(static_cast<size_t>(std::max(written, 0)));
    return text;
}

// A compiled shader, or 0 with the log filled.
GLuint compile(GLenum stage, std::string_view text, std::string& log) {
    GLuint shader = glCreateShader(stage);
    if (!shader) {
        log = "glCreateShader failed";
        return 0;
    }
    // The explicit length means the text need not be null-terminated, which a string_view does not
    // promise.
    const GLchar* source = text.data();
    const GLint length = static_cast<GLint>(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + shaderLog(shader);
        // The failed shader is deleted here, so the caller owns nothing when 0 comes back.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// Leaving 0 in the source keeps its destructor from deleting the program that now belongs here.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this check a self-move would delete the program and then keep its dead name.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

GlProgram GlProgram::link(std::string_view vertexText, std::string_view fragmentText, std::string& log,
                          const std::vector<std::string>& feedback) {
    // Cleared first so that a successful link returns with an empty log.
    log.clear();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexText, log);
    if (!vertex) return {};
    GLuint fragment = 0;
    // Empty text skips the stage; fragment then stays 0, and every later step guards on that.
    if (!fragmentText.empty()) {
        fragment = compile(GL_FRAGMENT_SHADER, fragmentText, log);
        if (!fragment) {
            glDeleteShader(vertex);
            return {};
        }
    }
    GLuint program = glCreateProgram();
    if (!program) {
        log = "glCreateProgram failed";
        glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return {};
    }
    glAttachShader(program, vertex);
    if (fragment) glAttachShader(program, fragment);
    // Varyings only take effect if declared before glLinkProgram; the pointers borrow from
    // `feedback`, which outlives this call.
    if (!feedback.empty()) {
        std::vector<const GLchar*> names;
        for (const std::string& name : feedback) names.push_back(name.c_str());
        glTransformFeedbackVaryings(program, static_cast<GLsizei>(names.size()), names.data(),
                                    GL_INTERLEAVED_ATTRIBS);
    }
    glLinkProgram(program);
    // The shaders are flagged for deletion and go with the program.
    glDetachShader(program, vertex);
    glDeleteShader(vertex);
    if (fragment) {
        glDetachShader(program, fragment);
        glDeleteShader(fragment);
    }
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The "link: " prefix sets this apart from the stage prefixes that compile() writes.
        log = "link: " + programLog(program);
        glDeleteProgram(program);
        return {};
    }
    // The private constructor gives the name to the returned value, which now deletes it.
    return GlProgram(program);
}
