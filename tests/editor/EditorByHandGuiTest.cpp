// The editor driven by hand (support/EditorByHand.h) puts the pointer where it says: a point of a
// cell lands in that cell as the editor picks it, near the cell's top edge and its bottom edge too
// (a crust's side is chosen a few pixels inside the edge).
#include "support/EditorByHand.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using PointerPlacement = EditorByHand;

TEST_F(PointerPlacement, APointOfACellIsPickedInThatCell)
{
    for (const int dy : {1, 3, 16, 29, 31}) {
        for (const int dx : {1, 16, 31}) {
            moveToCell(5, 4, dx, dy);
            EXPECT_EQ(editor->mouseCell, (std::array<int32_t, 2> {5, 4})) << "point " << dx << ", " << dy;
        }
    }
}

} // namespace
