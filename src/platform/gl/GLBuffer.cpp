/*
 * Wraps GL buffer and vertex array names, each made on the first create call and deleted with its
 * object. A buffer gets its storage from create, after which write can replace parts of it without
 * changing its size. A vertex array then records, per attribute, which buffer it reads and how.
 * Apart from the bind calls and floatAttribute, which leaves its vertex array bound, the methods
 * put back or clear the bindings they use.
 */
#include "platform/gl/GLBuffer.h"

#include "platform/gl/GLHeaders.h"

namespace {

GLenum target(GLBuffer::Kind kind)
{
    return kind == GLBuffer::Kind::Indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

} // namespace

GLBuffer::~GLBuffer()
{
    if (id_ != 0) {
        GLuint name = id_;
        glDeleteBuffers(1, &name);
    }
}

bool GLBuffer::create(Kind kind, size_t bytes, std::span<const uint8_t> data, bool dynamic)
{
    // Fewer data bytes than storage is allowed: 16 bytes into 64 leaves the other 48 undefined
    // until written.
    if (bytes == 0 || (!data.empty() && data.size() > bytes))
        return false;
    if (id_ == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        id_ = name;
    }
    kind_ = kind;
    size_ = bytes;
    // Index buffers bind through the vertex array; leave whatever array is bound untouched.
    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glBindVertexArray(0);
    glBindBuffer(target(kind), id_);
    glBufferData(target(kind), GLsizeiptr(bytes), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (!data.empty())
        glBufferSubData(target(kind), 0, GLsizeiptr(data.size()), data.data());
    glBindBuffer(target(kind), 0);
    glBindVertexArray(GLuint(previousArray));
    return true;
}

bool GLBuffer::write(size_t offset, std::span<const uint8_t> data)
{
    // Testing the offset first keeps the subtraction from wrapping. With size 100 and offset 90,
    // 10 bytes fit and 11 are refused.
    if (id_ == 0 || offset > size_ || data.size() > size_ - offset)
        return false;
    // This target is not part of vertex array state, so even an index buffer can be written
    // without altering the bound array.
    glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(data.size()), data.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return true;
}

void GLBuffer::bind() const { glBindBuffer(target(kind_), id_); }

GLVertexArray::~GLVertexArray()
{
    if (id_ != 0) {
        GLuint name = id_;
        glDeleteVertexArrays(1, &name);
    }
}

bool GLVertexArray::create()
{
    if (id_ == 0) {
        GLuint name = 0;
        glGenVertexArrays(1, &name);
        id_ = name;
    }
    return id_ != 0;
}

void GLVertexArray::bind() const { glBindVertexArray(id_); }

void GLVertexArray::floatAttribute(const GLBuffer& buffer, int location, int components, size_t stride, size_t offset,
    int divisor, bool normalisedBytes)
{
    glBindVertexArray(id_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id());
    glEnableVertexAttribArray(GLuint(location));
    // The attribute captures the buffer bound to GL_ARRAY_BUFFER at this call, so clearing that
    // binding afterwards does not detach it.
    glVertexAttribPointer(GLuint(location), components, normalisedBytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
        normalisedBytes ? GL_TRUE : GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(GLuint(location), GLuint(divisor));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
