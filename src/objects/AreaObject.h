#pragma once
// The rectangle of cells that triggers, interactive spots and zones watch: the object's cell is
// its top-left corner, and the world's index and the editor see the whole rectangle. AreaTrigger
// adds the entering rule every trigger shares: a hook on the first tick something is inside and
// one on every tick inside. Owned by the world's object list; GUI thread only.
// The members are the stored "width" and "height"; they are named apart from the size operations.

#include "objects/GameObject.h"

#include <cstdint>

class AreaObject : public Objects::GameObject
{
public:
    AreaObject(int32_t col, int32_t row, int32_t width, int32_t height);

    // The width and the height, in that order.
    SerialFieldList fields() override;
    bool occupies(int32_t atCol, int32_t atRow) override { return covers(atCol, atRow); }
    void getSize(int32_t& outWidth, int32_t& outHeight) override
    {
        outWidth = areaWidth;
        outHeight = areaHeight;
    }
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }

    // The cell lies in [col, col + width) x [row, row + height); nothing does for a size of 0 or
    // less. Exact for every stored size (no overflow).
    bool covers(int32_t atCol, int32_t atRow) const;
    // The size lies within 1..most cells either way; otherwise a warning names `what` ("A waterfall"),
    // its cell and its size, and the answer is false (a load check).
    bool sizeWithin(const char* what, int32_t most) const;
    // The player of the holding world stands in the area.
    bool coversPlayer() const;
    // The editor's "Width" and "Height" rows: 1 to `most` cells, 1 for a new object.
    PropertyDescriptor widthProperty(int32_t most) { return sizeRow("Width", areaWidth, most); }
    PropertyDescriptor heightProperty(int32_t most) { return sizeRow("Height", areaHeight, most); }

    int32_t areaWidth;
    int32_t areaHeight;

private:
    static PropertyDescriptor sizeRow(const char* label, int32_t& size, int32_t most)
    {
        return numberProperty(PropInt32, label, 1, most, &size, 1);
    }
};

class AreaTrigger : public AreaObject
{
public:
    using AreaObject::AreaObject;

    // The first tick something is inside (again), then every tick it is inside, that first one
    // included.
    virtual void onEnter() { }
    virtual void whileInside() { }

    // Inside on the last tick; 0 after every load and restore (the object is made anew).
    uint8_t inside = 0;

protected:
    // This tick's answer: onEnter when newly inside, whileInside while inside, and `inside` kept.
    void notice(bool isInside);
};
