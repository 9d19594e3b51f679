// The designer's files in the developer build's editor, started on a copy of op01, by real mouse
// and key events: the window title names the file a save writes and marks a map that differs
// from it; a save past the process's file-size limit fails and the editor goes on; every way that
// lets the map go asks about an unsaved map in the editor's own box, answered with a click on its
// buttons; an undo past an Open goes back to the first file, which a save then writes. The
// desktop's file choosers are answered by typing a path into them.
#include "app/GameCore.h"
#include "core/FileUtil.h"
#include "tiles/TileDefs.h"

#include "support/EditorByHand.h"
#include "support/ModalDriver.h"
#include "support/NativeDialogAnswer.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace WindowDriver;

namespace {

constexpr int kFileMenu = 0;
constexpr int kQuitItem = 5;

Bytes bytesOf(const std::string& path)
{
    std::optional<Bytes> bytes = readWholeFile(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or(Bytes());
}

class UnsavedMap : public EditorByHand
{
protected:
    bool startOnNewMap() const override { return false; }
    void SetUp() override
    {
        // The file-size signal back to its default before the program starts: only the program's
        // own start-up may make a write past the limit fail instead of ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        EditorByHand::SetUp();
        if (HasFatalFailure())
            return;
        dirt = tileTypeByName("dirt");
        ASSERT_NE(dirt, 0);
        tools->selectTileType(dirt);
        focusAsWindowManager(gMainFrame);
        moveToCell(10, 5);
        typeKey('1');
        ASSERT_EQ(tools->page(), MapToolWin::BlocksPage);
        ASSERT_EQ(tools->layer(), MapToolWin::ForeLayer);
    }

    // A click of dirt into a cell of the view that holds none: an edit by hand.
    void paintACell()
    {
        for (int row = 2; row < 10; ++row) {
            for (int col = 2; col < 18; ++col) {
                if (editor->tiles().tileAt(col, row).type == dirt)
                    continue;
                moveToCell(col, row);
                button(true);
                button(false);
                ASSERT_EQ(editor->tiles().tileAt(col, row).type, dirt);
                frames(2);
                return;
            }
        }
        FAIL() << "no cell without dirt in the view";
    }
    // Whether the title the editor set and the game window's own title name `shown`.
    static bool titleReads(MapEditor* editor, const std::string& shown)
    {
        return editor->shownTitle() == shown && gMainFrame
            && gMainFrame->GetTitle().utf8_string().ends_with(" - " + shown);
    }
    // The question about unsaved changes, answered with a click on the button labelled `answer`
    // when it comes; its text is kept.
    struct Question
    {
        bool asked = false;
        std::string text;
    };
    std::shared_ptr<Question> answerSaveQuestion(const char* answer)
    {
        auto question = std::make_shared<Question>();
        ModalDriver::whenModalOf<wxGenericMessageDialog>([question, answer](wxGenericMessageDialog& box) {
            question->asked = true;
            question->text = box.GetMessage().utf8_string();
            wxButton* button = findByLabel<wxButton>(&box, answer);
            ASSERT_NE(button, nullptr) << answer;
            EXPECT_TRUE(WindowDriver::click(button, wxDefaultPosition, [&] { return !box.IsModal(); })) << answer;
        });
        return question;
    }

    uint16_t dirt = 0;
};

// The title through an edit, a save that fails at the file-size limit and one that does not,
// Save As of a name without an extension, a Save As that fails, a new map and an undo past it; at
// the end the map is its file and the close box closes the program without a question.
TEST_F(UnsavedMap, TheTitleNamesTheFileASaveWritesAndMarksAnUnsavedMap)
{
    frames(2);
    EXPECT_TRUE(titleReads(editor, "op01.dat")) << editor->shownTitle();
    const Bytes onDisk = bytesOf(level);
    paintACell();
    EXPECT_TRUE(titleReads(editor, "*op01.dat")) << editor->shownTitle();

    // F2 under a file-size limit smaller than the level: the save fails, the program goes on, the
    // file is as it was and no temporary is left beside it.
    ASSERT_GT(editor->levelBytes().size(), 8u * 1024u);
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    typeKey(WXK_F2);
    const std::string shown = editor->message();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_EQ(shown, "SAVE FAILED!");
    EXPECT_EQ(bytesOf(level), onDisk) << "the old file is as it was";
    for (const auto& entry : std::filesystem::directory_iterator(levels.path()))
        EXPECT_EQ(entry.path().filename(), "op01.dat") << "nothing but the level is left in its folder";
    EXPECT_TRUE(titleReads(editor, "*op01.dat")) << editor->shownTitle();

    typeKey(WXK_F2);
    EXPECT_EQ(editor->message(), "SAVED!");
    EXPECT_EQ(bytesOf(level), editor->levelBytes());
    EXPECT_TRUE(titleReads(editor, "op01.dat")) << editor->shownTitle();

    // F3, "mystage" typed into the desktop's file chooser: saved as mystage.dat, which Open lists.
    const std::string typed = levels.file("mystage");
    {
        const NativeDialogAnswer named("Save map file", typed);
        typeKey(WXK_F3);
        EXPECT_TRUE(pumpToolkitUntil([&] { return named.answered() && editor->currentMapPath() == typed + ".dat"; }))
            << editor->currentMapPath();
    }
    frames(2);
    EXPECT_TRUE(isRegularFile(typed + ".dat"));
    EXPECT_FALSE(std::filesystem::exists(typed));
    EXPECT_TRUE(titleReads(editor, "mystage.dat")) << editor->shownTitle();

    // A Save As that fails keeps the map's file: the title names it, and F2 writes there.
    paintACell();
    {
        const NativeDialogAnswer named("Save map file", "/proc/kestrune-stage.dat");
        typeKey(WXK_F3);
        EXPECT_TRUE(pumpToolkitUntil([&] { return named.answered() && editor->message() == "SAVE FAILED!"; }));
    }
    frames(2);
    EXPECT_EQ(editor->currentMapPath(), typed + ".dat");
    EXPECT_TRUE(titleReads(editor, "*mystage.dat")) << editor->shownTitle();
    typeKey(WXK_F2);
    EXPECT_EQ(bytesOf(typed + ".dat"), editor->levelBytes());
    EXPECT_TRUE(titleReads(editor, "mystage.dat")) << editor->shownTitle();

    // F1 on a saved map asks nothing; the title names the new map's file, and Ctrl+Z goes back.
    typeKey(WXK_F1);
    EXPECT_EQ(editor->currentMapPath(), MapEditor::kNewMapPath);
    EXPECT_TRUE(titleReads(editor, "tempMap.dat")) << editor->shownTitle();
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->currentMapPath(), typed + ".dat");
    EXPECT_TRUE(titleReads(editor, "mystage.dat")) << editor->shownTitle();

    // The map is its file: the close box closes without a question. A box of the test's own then
    // takes the armed answer, so that none is left for another test.
    struct Watch
    {
        bool closed = false;
        bool askedBeforeClosing = false;
    };
    const auto watch = std::make_shared<Watch>();
    ModalDriver::whenModalOf<wxGenericMessageDialog>([watch](wxGenericMessageDialog& box) {
        watch->askedBeforeClosing = !watch->closed;
        box.EndModal(wxID_CANCEL);
    });
    askToClose(gMainFrame);
    pump();
    EXPECT_EQ(gMainFrame, nullptr) << "closed";
    watch->closed = true;
    wxGenericMessageDialog spare(nullptr, "spare");
    spare.ShowModal();
    EXPECT_FALSE(watch->askedBeforeClosing);
}

// The fault as a designer met it, edit a stage, F4 another, Ctrl+Z, F2: the undo goes back past the
// Open to the first stage's map and file, and each file keeps its own map. Then an edited map: F1
// asks, and Discard lets it go (Ctrl+Z has it back, with its file); File > Quit asks, and Cancel
// keeps the program; the close box asks, and Save writes the map before the program closes.
TEST_F(UnsavedMap, UndoPastAnOpenAndEveryWayOutAskAboutTheMapInHand)
{
    const std::string other = levels.file("other.dat");
    ASSERT_TRUE(copyFileAtomically(std::string(std::getenv("KESTRUNE_DATA_DIR")) + "/levels/w1.dat", other));
    const Bytes otherFile = bytesOf(other);
    const Bytes onDisk = bytesOf(level);
    paintACell();
    Bytes edited = editor->levelBytes();
    ASSERT_NE(edited, onDisk);

    auto question = answerSaveQuestion("&Discard");
    {
        const NativeDialogAnswer chosen("Open Map file", other);
        typeKey(WXK_F4);
        EXPECT_TRUE(pumpToolkitUntil([&] { return chosen.answered() && editor->currentMapPath() == other; }));
    }
    EXPECT_TRUE(question->asked);
    EXPECT_EQ(question->text, "Save changes to op01.dat?");
    frames(2);
    EXPECT_TRUE(titleReads(editor, "other.dat")) << editor->shownTitle();
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->currentMapPath(), level);
    EXPECT_EQ(editor->levelBytes(), edited);
    EXPECT_TRUE(titleReads(editor, "*op01.dat")) << editor->shownTitle();
    typeKey(WXK_F2);
    EXPECT_EQ(bytesOf(level), edited);
    EXPECT_EQ(bytesOf(other), otherFile) << "the opened file did not take the first stage's map";

    const Bytes saved = edited;
    paintACell();
    edited = editor->levelBytes();
    question = answerSaveQuestion("&Discard");
    typeKey(WXK_F1);
    EXPECT_TRUE(question->asked);
    EXPECT_EQ(editor->currentMapPath(), MapEditor::kNewMapPath);
    EXPECT_EQ(bytesOf(level), saved) << "discarded, not saved";
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->levelBytes(), edited);
    EXPECT_EQ(editor->currentMapPath(), level);
    EXPECT_TRUE(titleReads(editor, "*op01.dat")) << editor->shownTitle();

    question = answerSaveQuestion("&Cancel");
    focusAsWindowManager(tools);
    EXPECT_TRUE(chooseFromMenuBar(tools, kFileMenu, kQuitItem, [&] { return app->core().quitRequested(); }));
    frames(2);
    EXPECT_TRUE(question->asked);
    EXPECT_FALSE(app->core().quitRequested()) << "Cancel takes the quit back";
    ASSERT_NE(gMainFrame, nullptr);
    EXPECT_FALSE(gMainFrame->isClosing());
    frames(2);
    EXPECT_EQ(editor->levelBytes(), edited);
    EXPECT_EQ(bytesOf(level), saved);

    question = answerSaveQuestion("&Save");
    askToClose(gMainFrame);
    EXPECT_TRUE(question->asked);
    EXPECT_EQ(bytesOf(level), edited) << "saved before the program closed";
    pump();
    EXPECT_EQ(gMainFrame, nullptr) << "closed";
}

} // namespace
