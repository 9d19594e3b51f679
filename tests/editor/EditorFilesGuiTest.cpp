// The developer build's editor on its level file when something else has the file too: another
// editor saves it between the designer's opening and saving it, and the designer, asked by the
// toolkit's own message box, answers with the keys through the X server.
#include "core/FileUtil.h"
#include "editor/MapEditor.h"

#include "support/EditorByHand.h"
#include "support/NativeDialogAnswer.h"

#include <gtest/gtest.h>

namespace {

class EditorFileOnDisk : public EditorByHand
{
protected:
    bool startOnNewMap() const override { return false; }

    // F2 in the game window with `answer` armed for the box the save may ask with.
    void saveAnswering(int key)
    {
        const NativeDialogAnswer answer("File changed on disk", "", key);
        typeKey(WXK_F2);
        waitFor([&] { return !editor->message().empty(); });
        asked = answer.answered();
    }

    bool asked = false;
};

TEST_F(EditorFileOnDisk, ASecondEditorsSaveIsNoticedAndOverwrittenOnlyWhenTheDesignerSaysSo)
{
    ASSERT_EQ(editor->currentMapPath(), level);
    // The first save asks nothing: the file is the one the editor opened.
    editor->showMessage("");
    saveAnswering(WXK_ESCAPE);
    EXPECT_FALSE(asked);
    EXPECT_EQ(editor->message(), "SAVED!");
    const Bytes ours = readWholeFile(level).value();

    // Another editor opens the same file, changes it and saves it.
    {
        MapEditor other;
        ASSERT_TRUE(other.loadLevel(level.c_str()));
        other.resizeStage(other.tiles().width() + 3, other.tiles().height(), false, false);
        ASSERT_TRUE(other.saveAndReport());
    }
    const Bytes theirs = readWholeFile(level).value();
    ASSERT_NE(theirs, ours);

    // Escape: no. The other editor's file stays.
    editor->showMessage("");
    saveAnswering(WXK_ESCAPE);
    EXPECT_TRUE(asked);
    EXPECT_EQ(editor->message(), "NOT SAVED!");
    EXPECT_EQ(readWholeFile(level).value(), theirs);

    // Return: OK. The designer's map goes over it.
    editor->showMessage("");
    saveAnswering(WXK_RETURN);
    EXPECT_TRUE(asked);
    EXPECT_EQ(editor->message(), "SAVED!");
    EXPECT_EQ(readWholeFile(level).value(), editor->levelBytes());
}

} // namespace
