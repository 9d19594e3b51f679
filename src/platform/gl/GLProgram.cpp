/*
 * Turns one GLSL text into a linked program and sets its uniforms by name. A build drops the
 * previous program and its cached locations first, compiles both stages, links them, and stores
 * the new name in id_ once the link has succeeded. A failed build therefore leaves id_ at 0 and
 * the reason in error_. The setters make the program current before writing, because glUniform
 * calls act on the current program.
 */
#include "platform/gl/GLProgram.h"

#include "platform/gl/EmbeddedShaders.h"
#include "platform/gl/GLHeaders.h"

#include <vector>

namespace {

GLuint compileStage(
    GLenum stage, const char* define, std::string_view name, std::string_view source, std::string& error)
{
    const std::string header = std::string("#version 330 core\n#define ") + define + "\n#line 1\n";
    const char* parts[2] = {header.c_str(), source.data()};
    // Explicit lengths are needed because a string_view need not end in a null character.
    const GLint lengths[2] = {GLint(header.size()), GLint(source.size())};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so an empty log still reads as a terminated string.
    std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    error = std::string(name) + " (" + define + "): " + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLProgram::~GLProgram() { release(); }

void GLProgram::release()
{
    if (id_ != 0)
        glDeleteProgram(id_);
    id_ = 0;
    uniforms_.clear();
}

bool GLProgram::buildEmbedded(std::string_view name)
{
    const auto source = findEmbeddedShader(name);
    if (!source) {
        release();
        error_ = "no embedded program named " + std::string(name);
        return false;
    }
    return build(name, *source);
}

bool GLProgram::build(std::string_view name, std::string_view source)
{
    release();
    error_.clear();
    const GLuint vs = compileStage(GL_VERTEX_SHADER, "VERTEX_SHADER", name, source, error_);
    if (vs == 0)
        return false;
    const GLuint fs = compileStage(GL_FRAGMENT_SHADER, "FRAGMENT_SHADER", name, source, error_);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are attached, so this marks them for deletion and GL frees them together with
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error_ = std::string(name) + " (link): " + log.data();
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void GLProgram::use() const { glUseProgram(id_); }

int GLProgram::uniform(const std::string& name)
{
    const auto found = uniforms_.find(name);
    if (found != uniforms_.end())
        return found->second;
    const int location = id_ != 0 ? glGetUniformLocation(id_, name.c_str()) : -1;
    // A missing name is cached as -1 too, sparing later calls the driver query. Entries made
    // before a build don't outlast it, since release() clears the map.
    uniforms_.emplace(name, location);
    return location;
}

void GLProgram::set(const std::string& name, int value)
{
    use();
    glUniform1i(uniform(name), value);
}
void GLProgram::set(const std::string& name, float value)
{
    use();
    glUniform1f(uniform(name), value);
}
void GLProgram::set(const std::string& name, float x, float y, float z)
{
    use();
    glUniform3f(uniform(name), x, y, z);
}
void GLProgram::set(const std::string& name, float x, float y, float z, float w)
{
    use();
    glUniform4f(uniform(name), x, y, z, w);
}
void GLProgram::set(const std::string& name, const Matrix4& value)
{
    use();
    // GL_FALSE means no transposing: Matrix4 is already column-major.
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, value.m.data());
}

void GLProgram::setTexture(const std::string& name, int unit, uint32_t texture)
{
    use();
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(uniform(name), unit);
    // Unit 0 becomes active again so that later glBindTexture calls don't replace the texture just
    // bound to another unit.
    glActiveTexture(GL_TEXTURE0);
}
