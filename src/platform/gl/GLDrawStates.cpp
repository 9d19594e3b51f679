/*
 * Turns the GL state in force at a draw into a text key and collects the distinct keys while a
 * recording is live. The key is built by querying GL for the program, vertex array, target
 * formats, write mask, blending, depth and stencil tests, and then the textures behind the
 * program's samplers. A file-wide pointer links the free function note to the live recording, so
 * drawing code needs no reference to it. The queries leave GL state as they found it, the active
 * texture unit being restored at the end.
 */
#include "platform/gl/GLDrawStates.h"

#include "platform/gl/GLHeaders.h"

#include <array>

namespace GLDrawStates {
namespace {
// Null while nothing records; it does not own the recording, whose constructor and destructor set
// and clear it.
Recording* live = nullptr;

// A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4. Zero and
// negatives are ruled out first.
bool powerOfTwo(GLint n) { return n > 0 && (n & (n - 1)) == 0; }

void add(std::string& key, const char* name, GLint value)
{
    key += name;
    key += '=';
    key += std::to_string(value);
    key += ' ';
}

void addInts(std::string& key, const char* name, GLenum what, int count)
{
    // Four slots bound the state that may be asked for: GL writes as many values as the state has,
    // whatever count says.
    std::array<GLint, 4> v {};
    glGetIntegerv(what, v.data());
    key += name;
    key += '=';
    for (int i = 0; i < count; ++i) {
        key += std::to_string(v[size_t(i)]);
        key += i + 1 < count ? "," : " ";
    }
}

GLint integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// The formats of the draw framebuffer's enabled colour targets and of its depth buffer.
void addTarget(std::string& key)
{
    const GLint framebuffer = integer(GL_DRAW_FRAMEBUFFER_BINDING);
    key += framebuffer == 0 ? "target=default " : "target=fbo ";
    const GLint drawBuffers = integer(GL_MAX_DRAW_BUFFERS);
    for (GLint i = 0; i < drawBuffers; ++i) {
        const GLint buffer = integer(GLenum(GL_DRAW_BUFFER0 + i));
        // A disabled slot has no attachment to query and adds nothing, so the index in "draw0",
        // "draw1" shows which slots are in use.
        if (buffer == GL_NONE)
            continue;
        // On a framebuffer object the draw buffer value is itself the attachment's enum; the
        // default framebuffer must be asked by buffer name instead.
        const GLenum attachment = framebuffer == 0 ? GL_BACK_LEFT : GLenum(buffer);
        std::array<GLint, 5> bits {};
        // The red, green, blue and alpha size enums are consecutive, so adding c steps through
        // them.
        for (size_t c = 0; c < 4; ++c)
            glGetFramebufferAttachmentParameteriv(
                GL_DRAW_FRAMEBUFFER, attachment, GLenum(GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE + c), &bits[c]);
        glGetFramebufferAttachmentParameteriv(
            GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &bits[4]);
        key += "draw" + std::to_string(i) + "=";
        for (GLint b : bits)
            key += std::to_string(b) + ",";
        key += ' ';
    }
    const GLenum depthAttachment = framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(
        GL_DRAW_FRAMEBUFFER, depthAttachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    GLint depthBits = 0;
    // Asking for the depth size of an absent attachment is a GL error, so the count stays 0 in
    // that case.
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(
            GL_DRAW_FRAMEBUFFER, depthAttachment, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    add(key, "depthBits", depthBits);
}

// Each sampler the program reads: its unit's texture's format and size class, and the filters
// and wrapping it is read with.
void addTextures(std::string& key, GLuint program)
{
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    // The loop switches texture units to read their bindings; this one is made active again
    // afterwards.
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    for (GLint u = 0; u < uniforms; ++u) {
        std::array<char, 64> name {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(u), GLsizei(name.size()), nullptr, &size, &type, name.data());
        if (type != GL_SAMPLER_2D)
            continue;
        GLint unit = 0;
        // A sampler uniform's value is the texture unit it reads from, which leads from the
        // program to the bound texture.
        glGetUniformiv(program, glGetUniformLocation(program, name.data()), &unit);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        const GLint texture = integer(GL_TEXTURE_BINDING_2D);
        GLint format = 0, width = 0, height = 0;
        if (texture != 0) {
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        }
        // A sampler object bound to the unit overrides the texture's own filters and wrapping, so
        // its parameters are the ones that count.
        const GLint sampler = integer(GL_SAMPLER_BINDING);
        std::array<GLint, 4> sampling {};
        const std::array<GLenum, 4> params {
            GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
        for (size_t p = 0; p < params.size(); ++p) {
            if (sampler != 0)
                glGetSamplerParameteriv(GLuint(sampler), params[p], &sampling[p]);
            else if (texture != 0)
                glGetTexParameteriv(GL_TEXTURE_2D, params[p], &sampling[p]);
        }
        // Only the size class enters the key, so textures differing just in exact size can share
        // one. A 256 x 100 texture gives "potxnpot", an empty unit "nonexnone".
        key += std::string(name.data()) + "@" + std::to_string(unit) + "=" + std::to_string(format) + ","
            + (texture == 0 ? "none" : (powerOfTwo(width) ? "pot" : "npot")) + "x"
            + (texture == 0 ? "none" : (powerOfTwo(height) ? "pot" : "npot"));
        for (GLint s : sampling)
            key += "," + std::to_string(s);
        key += ' ';
    }
    glActiveTexture(GLenum(active));
}
}

std::string current()
{
    std::string key;
    const GLint program = integer(GL_CURRENT_PROGRAM);
    add(key, "program", program);
    add(key, "vertexArray", integer(GL_VERTEX_ARRAY_BINDING));
    addTarget(key);
    std::array<GLint, 4> mask {};
    glGetIntegerv(GL_COLOR_WRITEMASK, mask.data());
    addInts(key, "colourMask", GL_COLOR_WRITEMASK, 4);
    // With all four channels masked off, blending is recorded as 0 and its factors are left out,
    // so such draws do not split into several keys.
    const bool blend = glIsEnabled(GL_BLEND) == GL_TRUE && (mask[0] || mask[1] || mask[2] || mask[3]);
    add(key, "blend", blend);
    if (blend) {
        add(key, "srcRgb", integer(GL_BLEND_SRC_RGB));
        add(key, "dstRgb", integer(GL_BLEND_DST_RGB));
        add(key, "srcAlpha", integer(GL_BLEND_SRC_ALPHA));
        add(key, "dstAlpha", integer(GL_BLEND_DST_ALPHA));
        add(key, "equationRgb", integer(GL_BLEND_EQUATION_RGB));
        add(key, "equationAlpha", integer(GL_BLEND_EQUATION_ALPHA));
    }
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    add(key, "depthTest", depthTest);
    if (depthTest) {
        add(key, "depthFunc", integer(GL_DEPTH_FUNC));
        add(key, "depthWrite", integer(GL_DEPTH_WRITEMASK));
    }
    add(key, "stencil", glIsEnabled(GL_STENCIL_TEST) == GL_TRUE);
    if (program != 0)
        addTextures(key, GLuint(program));
    return key;
}

void note(std::string_view part)
{
    // The set drops repeats, so a recording grows with distinct combinations and not with draws.
    // The costly current() runs only when something records.
    if (live != nullptr)
        live->keys_.insert(std::string(part) + ": " + current());
}

Recording::Recording() { live = this; }

Recording::~Recording()
{
    // A recording that has since been replaced must not switch off its successor.
    if (live == this)
        live = nullptr;
}
}
