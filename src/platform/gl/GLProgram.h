#pragma once
// A linked GLSL program (the stand-in for one effect technique): vertex and fragment stages from
// one embedded source, uniforms looked up by name once and cached. The creating GL context must
// be current for every call. GUI thread only.

#include "platform/gl/Matrix4.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class GLProgram
{
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles `source` twice, with VERTEX_SHADER and with FRAGMENT_SHADER defined after a
    // "#version 330 core" line, and links them. On failure `error()` holds the compiler's log.
    [[nodiscard]] bool build(std::string_view name, std::string_view source);
    // The same from the embedded program `name`.
    [[nodiscard]] bool buildEmbedded(std::string_view name);

    void use() const;
    // -1 when the program has no active uniform of that name (setting it is then a no-op).
    int uniform(const std::string& name);
    // The setters make the program current (GL 3.3 has no direct uniform access).
    void set(const std::string& name, int value);
    void set(const std::string& name, float value);
    void set(const std::string& name, float x, float y, float z);
    void set(const std::string& name, float x, float y, float z, float w);
    void set(const std::string& name, const Matrix4& value);
    // Binds `texture` to texture unit `unit` and points the sampler uniform at it.
    void setTexture(const std::string& name, int unit, uint32_t texture);

    uint32_t id() const { return id_; }
    const std::string& error() const { return error_; }

private:
    void release();

    uint32_t id_ = 0;
    std::string error_;
    std::unordered_map<std::string, int> uniforms_;
};
