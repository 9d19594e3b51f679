/*
 * Pins what an object gets from the base class alone: one cell, valid, with no fields, properties
 * or widget, so that a derived class need override only what differs. It also checks that validity
 * on load follows isValid, and that a typed editor widget accepts only objects of its own class.
 */
#include "objects/GameObject.h"

#include "objects/GameObjectEditorWidget.h"
#include "objects/ObjectRecord.h"
#include "support/RecordingObject.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing, so only its type sets it apart from a plain GameObject.
class DoorLike : public Objects::GameObject
{
public:
    using GameObject::GameObject;
};

class DoorWidget : public Objects::GameObjectEditorWidget<DoorLike>
{
public:
    bool handleInput() override { return false; }
    void draw(float) override { }
};

} // namespace

TEST(GameObject, TheBaseIsOneValidCellWithoutFieldsPropertiesOrWidget)
{
    Objects::GameObject object(4, -2);
    EXPECT_EQ(object.col, 4);
    EXPECT_EQ(object.prevCol, 4);
    EXPECT_EQ(object.row, -2);
    EXPECT_EQ(object.prevRow, -2);
    EXPECT_FALSE(object.isRemoved());
    EXPECT_TRUE(object.occupies(4, -2));
    // The four direct neighbours: the area ends at its own cell on each side.
    for (auto [c, r] : {std::pair {5, -2}, std::pair {3, -2}, std::pair {4, -1}, std::pair {4, -3}})
        EXPECT_FALSE(object.occupies(c, r)) << c << "," << r;
    int32_t w = 0;
    int32_t h = 0;
    object.getSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(object.width(), 1);
    EXPECT_EQ(object.height(), 1);
    EXPECT_TRUE(object.editorProperties().empty());
    EXPECT_TRUE(object.isValid());
    EXPECT_TRUE(object.isValidOnLoad());
    EXPECT_TRUE(object.onDisturbed(3));
    EXPECT_FALSE(object.blocksCell(4, -2, 0xff));
    std::shared_ptr<Objects::BaseGameObjectEditorWidget> widget;
    EXPECT_FALSE(object.createEditorWidget(widget));
    EXPECT_EQ(widget, nullptr);

    const ObjectRecord record = makeObjectRecord(1, object);
    EXPECT_TRUE(record.blob.empty());
    Bytes bytes;
    writeObjectRecord(bytes, record);
    EXPECT_EQ(bytes.size(), ObjectRecord::kHeaderBytes) << "a base object's record has length 0";
}

TEST(GameObject, IsValidOnLoadFollowsIsValid)
{
    // The base is valid as it stands, so this needs a class whose isValid can fail; a number of -1
    // brings that about.
    RecordingObject object(0, 0, std::make_shared<std::vector<std::string>>());
    EXPECT_TRUE(object.isValidOnLoad());
    object.number = -1;
    EXPECT_FALSE(object.isValidOnLoad());
}

TEST(GameObjectEditorWidget, BindsOnlyObjectsOfItsClass)
{
    DoorWidget widget;
    auto door = std::make_shared<DoorLike>(1, 1);
    widget.bind(door);
    EXPECT_EQ(widget.object(), door);
    // Binding an object of another class must also drop the door bound before, not keep it.
    widget.bind(std::make_shared<Objects::GameObject>(1, 1));
    EXPECT_EQ(widget.object(), nullptr) << "another class leaves the widget unbound";
    EXPECT_FALSE(widget.claimsMouse());
    bool over = true;
    EXPECT_FALSE(widget.hitTest(&over));
}
