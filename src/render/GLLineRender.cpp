/*
 * Turns the frame's submitted polygons and polylines into one vertex array on the CPU, uploads it
 * once and issues one draw call per shape. The queue base class supplies the lists; draw() reads
 * them under the lock, flattens them into staging and remembers where each shape starts. The
 * projection is worked out beforehand by the view setters from the render size, so a change of
 * size has to go through setScreenSize to reach it. createResources must have run before draw()
 * puts anything on the target.
 */
#include "render/GLLineRender.h"

#include "core/FatalError.h"
#include "platform/gl/GLDrawStates.h"
#include "platform/gl/GLHeaders.h"
#include "render/GBuffer.h"
#include "render/GLSpriteRender.h"

namespace {

// One draw call's slice of the shared vertex buffer; first and count are in vertices, not bytes.
struct Shape
{
    GLenum mode;
    GLint first;
    GLsizei count;
};

} // namespace

void GLLineRender::setView(float x, float y, float width, float height)
{
    viewProjection = targetProjection(x, y, width, height, renderWidth, renderHeight);
}

// The division is done in float, so parts of a pixel survive: 6400 becomes 50.0 and 64 becomes
// 0.5.
void GLLineRender::setViewOriginFixed(int x, int y)
{
    setView(static_cast<float>(x) / 128.0f, static_cast<float>(y) / 128.0f, static_cast<float>(renderWidth),
        static_cast<float>(renderHeight));
}

// A zero or negative size keeps the previous one, but the projection is still set back to the
// origin.
void GLLineRender::setScreenSize(int width, int height)
{
    if (width > 0 && height > 0) {
        renderWidth = width;
        renderHeight = height;
    }
    setView(0, 0, static_cast<float>(renderWidth), static_cast<float>(renderHeight));
}

void GLLineRender::onDeviceReset(int width, int height) { setScreenSize(width, height); }

void GLLineRender::createResources(int width, int height)
{
    onDeviceReset(width, height);
    // Built once; later calls just refresh the size and projection. The members are filled after
    // everything has succeeded, so a set program means the buffer and array exist too.
    if (!program) {
        auto built = std::make_unique<GLProgram>();
        if (!built->buildEmbedded("fillpoly"))
            fatalError("the polygon program: " + built->error());
        viewProjLocation = built->uniform("g_ViewProj");
        auto buffer = std::make_unique<GLBuffer>();
        auto array = std::make_unique<GLVertexArray>();
        if (!buffer->create(GLBuffer::Kind::Vertices, 4096, {}, true) || !array->create())
            fatalError("the line render's buffers cannot be created");
        program = std::move(built);
        vertices = std::move(buffer);
        vertexArray = std::move(array);
        vertexArray->floatAttribute(*vertices, 0, 3, sizeof(PolyVertex), 0);
        vertexArray->bind();
        // glVertexAttribPointer records whichever buffer is bound at the time, so the bind must
        // come first. GL_BGRA requires normalized unsigned bytes here, and reads the colour's
        // bytes as blue, green, red, alpha.
        glBindBuffer(GL_ARRAY_BUFFER, vertices->id());
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PolyVertex),
            reinterpret_cast<const void*>(offsetof(PolyVertex, colour)));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    setViewOriginFixed(0, 0);
}

void GLLineRender::draw(int)
{
    std::lock_guard guard(lock);
    // Cleared before the early returns, so a frame that draws nothing reports 0.
    shapes = 0;
    if (!program)
        return;

    // Polygons first, then polylines, each list in submission order. A polygon needs three
    // vertices and a polyline two; shorter ones draw nothing.
    staging.clear();
    std::vector<Shape> order;
    for (const auto& polygon : polygonsToDraw()) {
        if (polygon.vertices.size() < 3)
            continue;
        // The start index is taken before the vertices are appended. A 4-vertex polygon followed
        // by a 2-point line gives {fan, 0, 4} and {strip, 4, 2}.
        order.push_back({GL_TRIANGLE_FAN, GLint(staging.size()), GLsizei(polygon.vertices.size())});
        staging.insert(staging.end(), polygon.vertices.begin(), polygon.vertices.end());
    }
    for (const auto& line : polylinesToDraw()) {
        if (line.points.size() < 2)
            continue;
        order.push_back({GL_LINE_STRIP, GLint(staging.size()), GLsizei(line.points.size())});
        for (const auto& p : line.points)
            staging.push_back({p.x, p.y, p.z, line.colour});
    }
    if (order.empty())
        return;

    const size_t bytes = staging.size() * sizeof(PolyVertex);
    // Doubling keeps reallocations rare: from 4096 bytes, a frame needing 10000 goes to 16384.
    if (bytes > vertices->size()) {
        size_t grown = vertices->size();
        while (grown < bytes)
            grown *= 2;
        if (!vertices->create(GLBuffer::Kind::Vertices, grown, {}, true))
            return;
    }
    if (!vertices->write(0, {reinterpret_cast<const uint8_t*>(staging.data()), bytes}))
        return;

    program->use();
    glUniformMatrix4fv(viewProjLocation, 1, GL_FALSE, viewProjection.m.data());
    vertexArray->bind();
    glDisable(GL_DEPTH_TEST);
    // Without culling, a polygon shows whichever way its vertices wind.
    glDisable(GL_CULL_FACE);
    useGBufferBlend(false);
    glLineWidth(1.0f);
    for (const Shape& s : order) {
        GLDrawStates::note("lines");
        glDrawArrays(s.mode, s.first, s.count);
    }
    shapes = static_cast<int>(order.size());
    glBindVertexArray(0);
    glUseProgram(0);
    restoreDefaultBlend();
}
