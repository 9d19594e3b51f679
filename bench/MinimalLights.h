/*
 * Uploads a list of lights to GL buffers once, then redraws them from those buffers each frame, as
 * a floor to hold the real lighting's time against. Arc lights become triangle fans joined in one
 * vertex buffer; the other visible lights become instance records, grouped by radius into three
 * tiers that each have their own circle mesh. Drawing goes through one program, whose uMode
 * uniform picks how the vertex stage places its input. Build has to return true before the first
 * draw, and runs once per object because the fan count adds to its earlier value.
 */
#pragma once
// The least that drawing a frame's lights can cost, for the benchmarks that time the lighting: the
// same geometry as DeferredLighting draws (a full-screen triangle, each tier's circle mesh in one
// instanced draw, each arc light's fan) with a minimal additive program that reads the G-buffer's
// reflected colour under each pixel and adds it times the light's colour. The GL context that
// builds it must be current for every call.

#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Matrix4.h"
#include "render/DeferredLighting.h"
#include "render/LightMeshTier.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

// In mode 0 the corners come from gl_VertexID alone: 0, 1 and 2 give (0,0), (2,0) and (0,2), so
// clip positions (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole screen. The texel is
// fetched at the fragment's own pixel, so the reflected texture must line up with the target pixel
// for pixel. Alpha 0 leaves the target's alpha unchanged under additive blending.
inline constexpr const char* kMinimalLightsSource = R"(
#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 iLight;
layout(location = 4) in vec4 iColour;
uniform mat4 uProjection;
uniform int uMode; // 0 full screen, 1 instanced circle, 2 fan vertex
out vec3 vColour;
void main()
{
    if (uMode == 0) {
        vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
        gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
        vColour = vec3(0.1);
        return;
    }
    vec2 p = uMode == 1 ? iLight.xy + aPosition.xy * iColour.w : aPosition.xy;
    vColour = uMode == 1 ? iColour.rgb : aColour.rgb;
    gl_Position = uProjection * vec4(p, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
in vec3 vColour;
uniform sampler2D uReflected;
out vec4 fragColour;
void main() { fragColour = vec4(texelFetch(uReflected, ivec2(gl_FragCoord.xy), 0).rgb * vColour, 0.0); }
#endif
)";

// The same circles and fans, drawn additively over the G-buffer's colour.
struct MinimalLights
{
    GLProgram program;
    GLVertexArray emptyArray, fanArray;
    // Indexed by tier, like the arrays below.
    std::array<GLVertexArray, 3> meshArrays;
    std::array<GLBuffer, 3> meshVertices, meshIndices, instances;
    std::array<int, 3> counts {}, indexCounts {};
    GLBuffer fans;
    int fanCount = 0;

    bool build(const std::vector<RenderLight>& lights)
    {
        if (!program.build("minimal lights", kMinimalLightsSource) || !emptyArray.create() || !fanArray.create())
            return false;
        std::array<std::vector<LightInstance>, 3> tiers;
        std::vector<LightVertex> fanVertices;
        for (const RenderLight& light : lights) {
            if (light.kind == RenderLight::kArc) {
                const ArcFan fan = DeferredLighting::makeArcFan(light);
                // Fans lie end to end, kVertices each, which is how draw finds where one starts.
                fanVertices.insert(fanVertices.end(), fan.vertices.begin(), fan.vertices.end());
                ++fanCount;
            } else if (DeferredLighting::isVisible(light)) {
                tiers[size_t(LightMeshTier::forRadius(light.radius))].push_back(DeferredLighting::makeInstance(light));
            }
        }
        auto bytes = [](const auto& v) {
            return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(v[0]));
        };
        for (size_t t = 0; t < 3; ++t) {
            const CircleMesh mesh = DeferredLighting::makeCircleMesh(LightMeshTier::table()[t].segments);
            counts[t] = int(tiers[t].size());
            indexCounts[t] = int(mesh.indices.size());
            // A tier without lights still asks for 32 bytes, one record of two vec4s, so its
            // buffer is never zero-sized.
            if (!meshVertices[t].create(GLBuffer::Kind::Vertices, bytes(mesh.vertices).size(), bytes(mesh.vertices))
                || !meshIndices[t].create(GLBuffer::Kind::Indices, bytes(mesh.indices).size(), bytes(mesh.indices))
                || !instances[t].create(
                    GLBuffer::Kind::Vertices, std::max<size_t>(bytes(tiers[t]).size(), 32), bytes(tiers[t]))
                || !meshArrays[t].create())
                return false;
            meshArrays[t].floatAttribute(meshVertices[t], 0, 3, sizeof(LightVertex), 0);
            meshArrays[t].floatAttribute(instances[t], 3, 4, sizeof(LightInstance), 0, 1);
            meshArrays[t].floatAttribute(instances[t], 4, 4, sizeof(LightInstance), 16, 1);
            // The index buffer binding is stored in the bound vertex array, so the array is bound
            // first and released afterwards, before a later index bind can change it.
            meshArrays[t].bind();
            meshIndices[t].bind();
            glBindVertexArray(0);
        }
        if (!fans.create(GLBuffer::Kind::Vertices, std::max<size_t>(bytes(fanVertices).size(), 24), bytes(fanVertices)))
            return false;
        fanArray.floatAttribute(fans, 0, 3, sizeof(LightVertex), 0);
        fanArray.floatAttribute(fans, 2, 4, sizeof(LightVertex), 20, 0, true);
        return true;
    }

    void draw(const Matrix4& projection, uint32_t reflected)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        program.setTexture("uReflected", 0, reflected);
        program.set("uProjection", projection);
        program.set("uMode", 0);
        emptyArray.bind();
        glDrawArrays(GL_TRIANGLES, 0, 3);
        program.set("uMode", 2);
        fanArray.bind();
        // Each fan shares its own first vertex, so each needs its own call; fan 2 starts at vertex
        // 2 * kVertices.
        for (int i = 0; i < fanCount; ++i)
            glDrawArrays(GL_TRIANGLE_FAN, i * ArcFan::kVertices, ArcFan::kVertices);
        program.set("uMode", 1);
        for (size_t t = 0; t < 3; ++t)
            if (counts[t] > 0) {
                meshArrays[t].bind();
                // The null pointer is offset 0 into the index buffer recorded in the tier's array;
                // indices must be 16-bit.
                glDrawElementsInstanced(GL_TRIANGLES, indexCounts[t], GL_UNSIGNED_SHORT, nullptr, counts[t]);
            }
        glBindVertexArray(0);
    }
};
