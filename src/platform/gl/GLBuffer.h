#pragma once
// A GL buffer object (vertices, instance records or 16-bit indices) and a vertex array object that
// records attribute layouts. Own their GL names; the creating context must be current for every
// call. GUI thread only.

#include <cstddef>
#include <cstdint>
#include <span>

class GLBuffer
{
public:
    enum class Kind
    {
        Vertices,
        Indices,
    };

    GLBuffer() = default;
    ~GLBuffer();
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    // Storage of `bytes` bytes, filled from `data` when it is not empty. `dynamic` hints that the
    // contents are rewritten every frame.
    [[nodiscard]] bool create(Kind kind, size_t bytes, std::span<const uint8_t> data = {}, bool dynamic = false);
    // Writes `data` at `offset`; false when it does not fit.
    [[nodiscard]] bool write(size_t offset, std::span<const uint8_t> data);
    void bind() const;

    uint32_t id() const { return id_; }
    size_t size() const { return size_; }

private:
    uint32_t id_ = 0;
    Kind kind_ = Kind::Vertices;
    size_t size_ = 0;
};

class GLVertexArray
{
public:
    GLVertexArray() = default;
    ~GLVertexArray();
    GLVertexArray(const GLVertexArray&) = delete;
    GLVertexArray& operator=(const GLVertexArray&) = delete;

    [[nodiscard]] bool create();
    void bind() const;
    // Float attribute `location` of `components` floats (or normalised bytes when `bytes`), read from
    // `buffer` at `offset` with `stride`; `divisor` 1 makes it advance once per instance.
    void floatAttribute(const GLBuffer& buffer, int location, int components, size_t stride, size_t offset,
        int divisor = 0, bool normalisedBytes = false);

    uint32_t id() const { return id_; }

private:
    uint32_t id_ = 0;
};
