// The developer build's editor with files that something else has too: another editor saves the
// level between the designer's opening and saving it, and the designer, asked by the toolkit's
// own message box, answers with the keys through the X server; a layout file that places the
// tool window far off every display.
#include "core/FileUtil.h"
#include "editor/MapEditor.h"

#include "support/EditorByHand.h"
#include "support/NativeDialogAnswer.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/notebook.h>

#include <filesystem>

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

class EditorLayoutOffScreen : public DeveloperEditorWithTools
{
protected:
    // Places at the ends of 32 bits, a size larger than any display and one a few pixels high, as
    // a damaged file holds them; a place past 2^31 is no setting at all.
    void prepareHome() override
    {
        DeveloperEditorWithTools::prepareHome();
        const std::string folder = home.documents() + "/Kestrune/Editor";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(writeFileAtomically(folder + "/LevelEditor.ini",
            std::string_view("GameWinX=-300000\nGameWinY=2000000000\nToolWinX=2147483647\n"
                             "ToolWinY=-2147483648\nToolWinW=999999\nToolWinH=5\nGameWinX=4294967296\n")));
    }
};

TEST_F(EditorLayoutOffScreen, WindowsPlacedPastTheDisplayAreKeptOnItAndAnswerTheMouse)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    for (wxWindow* window : {static_cast<wxWindow*>(tools), static_cast<wxWindow*>(gMainFrame)}) {
        const wxRect placed = window->GetScreenRect();
        EXPECT_TRUE(screen.Contains(placed))
            << "placed at " << placed.x << ", " << placed.y << " size " << placed.width << " x " << placed.height;
    }
    // A click on one of the tool window's tabs reaches it.
    int region = -1;
    wxNotebook* pages = WindowDriver::notebookWithPage(tools, "Region", &region);
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(WindowDriver::clickTab(pages, region));
    EXPECT_EQ(pages->GetSelection(), region);
}

} // namespace
