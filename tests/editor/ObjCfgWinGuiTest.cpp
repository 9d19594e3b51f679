// The "Configure Object" dialog as the editor opens it through the object registry, driven
// through the X server: for every kind of row, an object of a kind that has such a row is
// configured, the row's control is changed with real input, and OK must write the object's field
// while Cancel leaves every field as it was. The picture rows' selectors and the image picker are
// worked the same way, and every object kind opens its dialog.
#include "editor/ObjCfgWin.h"

#include "editor/AtlasWindow.h"
#include "editor/ObjectDialogService.h"
#include "editor/PropertySelectors.h"

#include "core/NameHash.h"
#include "objects/AnimeDeco.h"
#include "objects/GameObject.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/StaticDeco.h"
#include "render/SpriteRegistry.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "support/ObjectStage.h"
#include "support/ScopedAnimationSet.h"
#include "support/ToolkitPump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace WindowDriver;
using ModalDriver::whenModalOf;

namespace {

ObjectTypeRegistry& registry() { return ObjectTypeRegistry::instance(); }

size_t rowIndex(const ObjCfgWin& dialog, const std::string& label)
{
    // The first row with the label wins. When none has it, the failure is recorded and row 0 is
    // returned, so the caller goes on with the wrong row; read the "no row" message before any
    // that follow it.
    for (size_t i = 0; i < dialog.rows().size(); ++i)
        if (label == dialog.rows()[i].label)
            return i;
    ADD_FAILURE() << "no row \"" << label << "\"";
    return 0;
}

// The row's member as the object's own rows read it now.
PropertyValue memberOf(Objects::GameObject& object, const std::string& label)
{
    // Asked anew on each call, so a read after OK sees the object's present state. `row` points
    // into this vector, which therefore has to live until the value has been taken.
    std::vector<PropertyDescriptor> rows = object.editorProperties();
    const PropertyDescriptor* row = findProperty(rows, label);
    if (!row) {
        ADD_FAILURE() << "no row \"" << label << "\"";
        return {};
    }
    return initialPropertyValue(*row, true);
}

// Waits until the dialog is no longer modal, so it suits only clicks that are expected to close
// it. Where OK is to be refused, the test clicks the button itself and waits for the status text.
// A label other than "OK" presses Cancel.
void pressButton(wxDialog& dialog, const char* label)
{
    const int id = std::string(label) == "OK" ? wxID_OK : wxID_CANCEL;
    click(dialog.FindWindow(id), wxDefaultPosition, [&] { return !dialog.IsModal(); });
}

// One step up with the spin control's "+" button, at its right end.
void stepUp(wxDialog&, wxSpinCtrl* spin)
{
    // Expects exactly one more than before, so the value must be below the row's upper limit: at
    // the limit the button would change nothing and the check would fail.
    const int before = spin->GetValue();
    const wxSize size = spin->GetSize();
    EXPECT_TRUE(click(spin, wxPoint(size.x - 18, size.y / 2), [&] { return spin->GetValue() == before + 1; }));
}

// Replaces the text control's text by typing `text` (lower-case letters and digits).
void typeInto(wxDialog& dialog, wxTextCtrl* field, const std::string& text)
{
    // The click gives the field the keyboard focus, then Ctrl+A and Delete clear it, so old text
    // cannot mix with the new. The keys arrive through the event loop, hence the wait at the end
    // for the whole text. Text longer than the field's limit would never match.
    click(field);
    typeKey(&dialog, 'A', wxMOD_CONTROL);
    typeKey(&dialog, WXK_DELETE);
    for (const char c : text)
        typeKey(&dialog, c);
    EXPECT_TRUE(pumpToolkitUntil([&] { return field->GetValue() == text; })) << field->GetValue();
}

void choose(wxDialog& dialog, wxComboBox* combo, const std::string& label)
{
    EXPECT_TRUE(chooseFromList(&dialog, combo, label))
        << "chose " << combo->GetSelection() << " of " << combo->GetCount() << " for " << label;
}

// Grows the dialog (by its resizable border, at the screen's top left) until every row is in
// sight, as a person does before working rows below its edge.
void showAllRows(ObjCfgWin& dialog)
{
    // The difference is negative where the panel has room to spare, and max() keeps that from
    // shrinking the dialog. A content of 300 x 900 in a view of 320 x 500 gives -20 and 400, so
    // the dialog grows by 20 and 420.
    wxWindow* panel = dialog.panel();
    const wxSize missing = panel->GetVirtualSize() - panel->GetClientSize();
    dialog.Move(0, 0);
    dialog.SetSize(dialog.GetSize() + wxSize(std::max(missing.x, 0) + 20, std::max(missing.y, 0) + 20));
    dialog.Layout();
    // The new size takes effect through the window system, so the loop runs for a while before
    // positions of rows are used for clicks.
    pumpFor(300);
}

template <typename Control> Control* rowControl(ObjCfgWin& dialog, const std::string& label)
{
    // Gives null when the row has no control, as custom rows do, or one of another type. The
    // failure is recorded, but a function that returns a value cannot use ASSERT, so the caller
    // still receives the null.
    auto* control = dynamic_cast<Control*>(dialog.rowControl(rowIndex(dialog, label)));
    EXPECT_NE(control, nullptr) << label;
    return control;
}

// Supplies a small stage, two animation packs and the dialog service, and runs each configuration
// through the registry as the editor does. Both packs hold "walk", so a change of pack can be seen
// to keep that name; "jump" is in the second alone.
class ObjectConfiguration : public ::testing::Test
{
protected:
    std::shared_ptr<Objects::GameObject> make(const char* kind)
    {
        std::shared_ptr<Objects::GameObject> object;
        // The object comes back through the last argument and stays null when the kind refuses the
        // placement, so callers that go on to use it check for null first.
        EXPECT_TRUE(registry().create(stage.world, registry().typeByName(kind), 3, 4, object)) << kind;
        return object;
    }
    // Configures `object` with the dialog worked by `change` and ended with `button`.
    int32_t configure(const char* kind, std::shared_ptr<Objects::GameObject>& object,
        const std::function<void(ObjCfgWin&)>& change, const char* button)
    {
        // Has to be arranged before editInEditor, which returns only when the dialog has ended.
        // The work is done from inside that call, so capturing the arguments by reference is
        // sound: they are alive until it returns.
        whenModalOf<ObjCfgWin>([&](ObjCfgWin& dialog) {
            showAllRows(dialog);
            change(dialog);
            pressButton(dialog, button);
        });
        return registry().editInEditor(registry().typeByName(kind), object, nullptr);
    }

    ObjectDialogService dialogs;
    // Rock under the objects' cell (3, 4), for the kinds that hang from or stand on a tile.
    ObjectStage stage {R"(
        ........
        ........
        ........
        ........
        ........
        ########
    )"};
    ScopedAnimationSet packOne {"cfg_pack_one", {{"idle", true}, {"walk", true}}};
    ScopedAnimationSet packTwo {"cfg_pack_two", {{"run", true}, {"walk", true}, {"jump", false}}};
};

// One line of the table below. `change` is run twice on the same object, first for Cancel and then
// for OK, so it has to work from the object's starting state both times. `check` is run only after
// OK.
struct RowCase
{
    const char* kind;
    const char* label;
    int32_t descriptorKind;
    std::function<void(ObjCfgWin&)> change;
    std::function<void(Objects::GameObject&)> check;
};

// Cancel is tried before OK with the same change, so a write that slips through Cancel shows as a
// difference before OK can hide it. The table at the end must have covered nine different row
// kinds.
TEST_F(ObjectConfiguration, EveryKindOfRowWritesItsFieldOnOkAndNothingOnCancel)
{
    ScopedAnimationSet critters {"critter", {{"hop", true}, {"crawl", true}, {"fly", true}}};
    const std::vector<RowCase> cases = {
        {"deco_top", "Will Fall", PropBool,
            [](ObjCfgWin& d) {
                auto* box = rowControl<wxCheckBox>(d, "Will Fall");
                // Waits for the box to be ticked, so the new object must start with it unticked.
                click(box, wxDefaultPosition, [&] { return box->GetValue(); });
            },
            [](Objects::GameObject& o) { EXPECT_EQ(memberOf(o, "Will Fall").number, 1); }},
        {"checkpoint", "Style", PropInt32, [](ObjCfgWin& d) { stepUp(d, rowControl<wxSpinCtrl>(d, "Style")); },
            [](Objects::GameObject& o) { EXPECT_EQ(memberOf(o, "Style").number, 1); }},
        {"deco_top", "Render ID", PropImage,
            [](ObjCfgWin& d) {
                // Arranged before the "P" button is clicked, because the picker is modal and opens
                // inside the handling of that click.
                whenModalOf<ObjCfgWin::Picker>([](ObjCfgWin::Picker& picker) {
                    wxStaticBitmap* image = nullptr;
                    for (wxWindow* window : descendants(&picker))
                        if (auto* found = dynamic_cast<wxStaticBitmap*>(window))
                            image = found;
                    ASSERT_NE(image, nullptr);
                    // Cells are 32 pixels wide, so (70, 40) lies in column 70 / 32 = 2 and row 40
                    // / 32 = 1. With 32 cells to a row that is number 2 + 32 = 34, which the row's
                    // spin control must show afterwards.
                    doubleClick(image, wxPoint(70, 40), [&] { return !picker.IsModal(); });
                });
                auto* spin = rowControl<wxSpinCtrl>(d, "Render ID");
                click(findByLabel<wxButton>(&d, "P"), wxDefaultPosition, [&] { return spin->GetValue() == 34; });
            },
            [](Objects::GameObject& o) { EXPECT_EQ(memberOf(o, "Render ID").number, 2 + 32 * 1); }},
        {"light_point", "Start (Deg, 0 is right)", PropInt16,
            [](ObjCfgWin& d) { stepUp(d, rowControl<wxSpinCtrl>(d, "Start (Deg, 0 is right)")); },
            [](Objects::GameObject& o) { EXPECT_EQ(memberOf(o, "Start (Deg, 0 is right)").number, 1); }},
        {"checkpoint", "Flag", PropString,
            [](ObjCfgWin& d) { typeInto(d, rowControl<wxTextCtrl>(d, "Flag"), "gate7"); },
            [](Objects::GameObject& o) { EXPECT_EQ(memberOf(o, "Flag").text, "gate7"); }},
        {"deco_top", "X offset", PropByte, [](ObjCfgWin& d) { stepUp(d, rowControl<wxSpinCtrl>(d, "X offset")); },
            [](Objects::GameObject& o) { EXPECT_EQ(memberOf(o, "X offset").number, 1); }},
        {"lore", "Style", PropChoice,
            [](ObjCfgWin& d) {
                // Takes the label from the row itself, so the test does not depend on the names of
                // the choices. At least two are needed, as the second is the one chosen.
                const PropertyDescriptor& row = d.rows()[rowIndex(d, "Style")];
                ASSERT_GE(row.choices.size(), 2u);
                choose(d, rowControl<wxComboBox>(d, "Style"), row.choices[1].label);
            },
            [](Objects::GameObject& o) {
                std::vector<PropertyDescriptor> rows = o.editorProperties();
                const PropertyDescriptor* row = findProperty(rows, "Style");
                ASSERT_NE(row, nullptr);
                // Compares with the choice's value and not with its position, because a choice may
                // carry any number. Reading through `target` looks at the object's own member.
                EXPECT_EQ(*static_cast<int32_t*>(row->target), row->choices[1].value);
            }},
        {"critter_back", "Animation Name", PropChoiceString,
            [](ObjCfgWin& d) { choose(d, rowControl<wxComboBox>(d, "Animation Name"), "fly"); },
            [](Objects::GameObject& o) {
                std::vector<PropertyDescriptor> rows = o.editorProperties();
                const PropertyDescriptor* row = findProperty(rows, "Animation Name");
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(*static_cast<std::string*>(row->target), "fly");
            }},
        {"deco_anime_back", "Animation", PropCustom,
            [](ObjCfgWin& d) {
                // A custom row has no single control that rowControl could return, so its selector
                // is fetched from the descriptor and asked for its lists.
                auto* selector = dynamic_cast<AnimationSelector*>(d.rows()[rowIndex(d, "Animation")].custom.get());
                ASSERT_NE(selector, nullptr);
                // The pack comes first because the animation list shows the names of the chosen
                // pack: "jump" is not offered until "cfg_pack_two" is chosen.
                choose(d, selector->packList(), "cfg_pack_two");
                choose(d, selector->animationList(), "jump");
            },
            [](Objects::GameObject& o) {
                auto& deco = dynamic_cast<AnimeDeco&>(o);
                EXPECT_EQ(deco.packName, "cfg_pack_two");
                EXPECT_EQ(deco.animationName, "jump");
            }},
        {"deco_static_back", "Image", PropCustom,
            [](ObjCfgWin& d) {
                auto* selector = dynamic_cast<SpritepackSelector*>(d.rows()[rowIndex(d, "Image")].custom.get());
                ASSERT_NE(selector, nullptr);
                choose(d, selector->packList(), "cfg_pack_two");
                whenModalOf<AtlasWindow>([](AtlasWindow& atlas) {
                    // Waits until a sprite is selected before OK is pressed, otherwise OK could
                    // close the atlas with nothing picked.
                    click(atlas.atlasCanvas(), wxPoint(40, 10), [&] { return atlas.selectedSprite() != 0; });
                    pressButton(atlas, "OK");
                });
                click(selector->pickImageButton(), wxDefaultPosition,
                    [&] { return selector->chosenImage() == NameHash("cfg_pack_two_picture1").value; });
            },
            [](Objects::GameObject& o) {
                // A cast to a reference throws when the object is of another class, so there is no
                // null to check.
                auto& deco = dynamic_cast<StaticDeco&>(o);
                EXPECT_EQ(deco.sheetName, "cfg_pack_two");
                EXPECT_EQ(deco.imageId, NameHash("cfg_pack_two_picture1").value) << "the sprite at (40, 10)";
            }},
    };
    std::vector<int32_t> kindsSeen;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " \"" + c.label + "\"");
        // A new object for each case keeps the change made by one from being the starting state of
        // another.
        std::shared_ptr<Objects::GameObject> object = make(c.kind);
        ASSERT_NE(object, nullptr);
        {
            std::vector<PropertyDescriptor> rows = object->editorProperties();
            const PropertyDescriptor* row = findProperty(rows, c.label);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->kind, c.descriptorKind);
            kindsSeen.push_back(row->kind);
        }
        // Compares the stored form of the whole object, so a Cancel that wrote some field other
        // than the row's own would be noticed as well.
        const Bytes before = objectBlob(*object);
        EXPECT_EQ(configure(c.kind, object, c.change, "Cancel"), ObjectTypeRegistry::kEditorCancelled);
        EXPECT_EQ(objectBlob(*object), before) << "Cancel writes nothing";
        EXPECT_EQ(configure(c.kind, object, c.change, "OK"), ObjectTypeRegistry::kEditorDone);
        c.check(*object);
    }
    // unique() removes only equal neighbours, so the kinds are sorted first. The ten cases leave
    // nine kinds, because the animation row and the image row are both PropCustom.
    std::sort(kindsSeen.begin(), kindsSeen.end());
    kindsSeen.erase(std::unique(kindsSeen.begin(), kindsSeen.end()), kindsSeen.end());
    EXPECT_EQ(kindsSeen.size(), 9u) << "every kind of row";
}

// A script name that the next load of the level would drop (not a plain name) is refused on OK:
// nothing is written, the row turns red and the line above the buttons says why, and the dialog
// stays; a plain name then goes through.
TEST_F(ObjectConfiguration, AScriptNameThatIsNotPlainIsRefusedWithAWord)
{
    // Must match the row's label letter for letter, as rowIndex and findProperty look it up by its
    // text.
    constexpr const char* kTalk = "Exectute Script on Talk";
    std::shared_ptr<Objects::GameObject> object = make("npc_archer");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(configure(
                  "npc_archer", object,
                  [&](ObjCfgWin& d) {
                      auto* field = rowControl<wxTextCtrl>(d, kTalk);
                      typeInto(d, field, "../x");
                      // Clicked directly, because pressButton would wait for a dialog that is
                      // meant to stay open. The status text is the sign that OK was handled.
                      click(d.FindWindow(wxID_OK), wxDefaultPosition, [&] { return !d.statusText().empty(); });
                      // Gives a dialog that was about to close after all the time to do so, before
                      // IsModal() is asked.
                      pumpFor(200);
                      EXPECT_TRUE(d.IsModal()) << "the dialog stays";
                      EXPECT_NE(d.statusText().find(kTalk), std::string::npos) << d.statusText();
                      EXPECT_NE(d.statusText().find("plain name"), std::string::npos) << d.statusText();
                      EXPECT_EQ(d.rowLabel(rowIndex(d, kTalk))->GetForegroundColour(), *wxRED);
                      EXPECT_NE(d.rowMark(rowIndex(d, kTalk)).find("../x"), std::string::npos);
                      // Read while the dialog is still open, so it shows that the refused OK left
                      // the member alone.
                      EXPECT_EQ(memberOf(*object, kTalk).text, "") << "nothing written";
                      // Spaces and dots are allowed in a plain name. configure() then presses OK
                      // itself once this function returns, and that press must end the dialog.
                      typeInto(d, field, "talk 1.b");
                  },
                  "OK"),
        ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(memberOf(*object, kTalk).text, "talk 1.b");
}

} // namespace

namespace {

// Members of a made-up object, for rows whose edge cases no object kind shows.
struct Members
{
    // The starting values are picked against the rows made from them: 7 is the value of none of
    // the choices and 500 is above the number row's 100, while 5 fits the image row's 0 to 20.
    int32_t choice = 7;
    int32_t number = 500;
    int16_t image = 5;
    std::string shortText = "x";
    std::string anyText = "y";
};

// The rows point at the members of `m`, so `m` must outlive them and each dialog built from them.
// Every default differs from its member, so a control shows which of the two it was filled from.
std::vector<PropertyDescriptor> madeUpRows(Members& m)
{
    return {
        choiceProperty("Choice", &m.choice, 2, {{"one", 10}, {"two", 20}, {"three", 30}, {"beyond", 40}}),
        numberProperty(PropInt32, "Number", -5, 100, &m.number, 3),
        numberProperty(PropImage, "Image", 0, 20, &m.image, 9),
        textProperty("Short", 3, &m.shortText, ""),
        textProperty("Any", 0, &m.anyText, ""),
    };
}

// Builds the same rows twice, first from their defaults and then from the members. The second
// dialog is also run to the end, to see what is corrected, what is refused and what reaches both
// the members and the caller.
TEST_F(ObjectConfiguration, RowsStartFromDefaultsOrMembersAndRefuseWhatTheyCannotHold)
{
    Members m;
    std::vector<PropertyDescriptor> rows = madeUpRows(m);
    rows[0].max = 3; // the fourth choice is not offered
    {
        ObjCfgWin fresh;
        // `false` fills the controls from the rows' defaults. This dialog is never run, so it
        // writes nothing to `m`, and the second one starts from the untouched members.
        fresh.buildPropertyRows(rows, "made_up", false, nullptr);
        EXPECT_TRUE(rows.empty()) << "the dialog takes the rows over";
        auto* combo = dynamic_cast<wxComboBox*>(fresh.rowControl(0));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), 3u) << "the first `max` choices";
        EXPECT_EQ(combo->GetSelection(), 2) << "a default picks the choice by its index, whatever its value";
        EXPECT_EQ(dynamic_cast<wxSpinCtrl*>(fresh.rowControl(1))->GetValue(), 3);
        EXPECT_EQ(dynamic_cast<wxSpinCtrl*>(fresh.rowControl(2))->GetValue(), 9);
        EXPECT_TRUE(fresh.rowMark(0).empty());
    }
    // The members: 7 is no choice's value and 500 lies outside -5..100.
    rows = madeUpRows(m);
    // Opened before the second dialog is built, since the number outside the range is corrected
    // and reported while the rows are being made.
    LogCapture log;
    std::vector<PropertyValue> out;
    ObjCfgWin editing;
    editing.buildPropertyRows(rows, "made_up", true, &out);
    // No choice has the value 7, so nothing is selected and the row is marked, instead of some
    // choice being put in its place without a word.
    EXPECT_EQ(dynamic_cast<wxComboBox*>(editing.rowControl(0))->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(editing.rowMark(0).empty());
    // 500 is cut to the upper limit in the control only; the member changes when OK writes the
    // row, as the checks after the dialog show.
    EXPECT_EQ(dynamic_cast<wxSpinCtrl*>(editing.rowControl(1))->GetValue(), 100);
    EXPECT_NE(editing.rowMark(1).find("500"), std::string::npos) << editing.rowMark(1);
    EXPECT_EQ(editing.rowLabel(1)->GetForegroundColour(), *wxRED) << "the row is marked where a person sees it";
    EXPECT_TRUE(log.contains("500")) << "and in the log";

    const int result = ModalDriver::runModal(editing, [&](wxDialog& d) {
        // The picker closed from its frame picks nothing: the row keeps its number.
        whenModalOf<ObjCfgWin::Picker>([](ObjCfgWin::Picker& picker) { askToClose(&picker); });
        auto* image = dynamic_cast<wxSpinCtrl*>(editing.rowControl(2));
        showAllRows(editing);
        auto* pick = findByLabel<wxButton>(&d, "P");
        // There is no condition to wait for, because the right outcome is that nothing changes.
        // The pause after it gives the picker time to open, be closed and hand back its answer.
        click(pick);
        pumpFor(300);
        EXPECT_EQ(image->GetValue(), 5);
        // A cell outside the row's range (34 > 20) is refused and the row marked.
        whenModalOf<ObjCfgWin::Picker>([](ObjCfgWin::Picker& picker) {
            for (wxWindow* window : descendants(&picker))
                if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(window))
                    doubleClick(bitmap, wxPoint(70, 40), [&] { return !picker.IsModal(); });
        });
        // The mark is what can be waited for, as the refused cell leaves the number in the spin
        // control as it was. The same spot gave 34 in the test above, where the row's range
        // allowed it.
        click(pick, wxDefaultPosition, [&] { return !editing.rowMark(2).empty(); });
        EXPECT_EQ(image->GetValue(), 5);
        EXPECT_NE(editing.rowMark(2).find("34"), std::string::npos) << editing.rowMark(2);
        // A limit of 3 cuts, a limit of 0 is none.
        typeInto(d, rowControl<wxTextCtrl>(editing, "Short"), "abc");
        // Typed separately, because typeInto waits for the exact text and would wait in vain for
        // "abcd". The fourth letter is dropped at the limit of 3, which the member shows after OK.
        typeKey(&d, 'd');
        typeInto(d, rowControl<wxTextCtrl>(editing, "Any"), "abcdefghijklmnop");
        pressButton(d, "OK");
    });
    EXPECT_EQ(result, ObjCfgWin::kConfirmed);
    EXPECT_EQ(m.choice, 7) << "OK with no choice selected keeps the member";
    EXPECT_EQ(m.number, 100) << "clamped to the row's range, as the row said";
    EXPECT_EQ(m.image, 5);
    EXPECT_EQ(m.shortText, "abc");
    EXPECT_EQ(m.anyText, "abcdefghijklmnop");
    // There is one value for each of the five rows, in the rows' order. The list moves over to the
    // caller, so the dialog's own is empty afterwards.
    ASSERT_EQ(out.size(), 5u) << "the values were handed to the caller";
    EXPECT_EQ(out[1].number, 100);
    EXPECT_EQ(out[4].text, "abcdefghijklmnop");
    EXPECT_TRUE(editing.rowValues().empty()) << "exchanged, not copied";
}

// Three rows are changed to values they could hold, so with OK they would be written: 20 for the
// choice, 6 for the image and the new text. The number is left alone and would have become 100.
TEST_F(ObjectConfiguration, CancelWritesNoRowEvenAfterItsControlsChanged)
{
    Members m;
    std::vector<PropertyDescriptor> rows = madeUpRows(m);
    ObjCfgWin dialog;
    dialog.buildPropertyRows(rows, "made_up", true, nullptr);
    const int result = ModalDriver::runModal(dialog, [&](wxDialog& d) {
        showAllRows(dialog);
        choose(d, rowControl<wxComboBox>(dialog, "Choice"), "two");
        stepUp(d, rowControl<wxSpinCtrl>(dialog, "Image"));
        typeInto(d, rowControl<wxTextCtrl>(dialog, "Any"), "changed");
        pressButton(d, "Cancel");
    });
    EXPECT_EQ(result, ObjCfgWin::kCancelled);
    EXPECT_EQ(m.choice, 7);
    EXPECT_EQ(m.number, 500) << "not even clamped";
    EXPECT_EQ(m.image, 5);
    EXPECT_EQ(m.anyText, "y");
}

TEST_F(ObjectConfiguration, ThePictureRowsChooseAmongPacksThatHoldAnimations)
{
    // An empty set, present while the dialogs below are open, so that its absence from the pack
    // lists means something.
    ScopedAnimationSet hollow {"cfg_pack_hollow", {}};
    std::shared_ptr<Objects::GameObject> object = make("deco_anime_back");
    auto& deco = dynamic_cast<AnimeDeco&>(*object);
    // Set before the dialog opens, so the checks inside it can tell whether the lists start from
    // the object's names.
    deco.packName = "cfg_pack_one";
    deco.animationName = "walk";
    std::string firstPack;
    EXPECT_EQ(configure(
                  "deco_anime_back", object,
                  [&](ObjCfgWin& d) {
                      auto* selector = dynamic_cast<AnimationSelector*>(d.rows()[0].custom.get());
                      ASSERT_NE(selector, nullptr);
                      EXPECT_EQ(selector->packList()->GetValue(), "cfg_pack_one");
                      EXPECT_EQ(selector->animationList()->GetValue(), "walk");
                      EXPECT_EQ(selector->packList()->FindString("cfg_pack_hollow"), wxNOT_FOUND)
                          << "a set without animations is not offered";
                      // The new pack has "walk" too: the row keeps it.
                      choose(d, selector->packList(), "cfg_pack_two");
                      EXPECT_EQ(selector->animationList()->GetValue(), "walk");
                      EXPECT_EQ(selector->animationList()->GetCount(), 3u);
                      // Kept for the next part of the test, which has to know the first pack. It
                      // is read from the list because other packs than the test's may stand before
                      // them.
                      firstPack = selector->packList()->GetString(0).utf8_string();
                  },
                  "OK"),
        ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(deco.packName, "cfg_pack_two");
    EXPECT_EQ(deco.animationName, "walk");

    // A pack the lists do not hold opens on the first one, and OK writes that.
    deco.packName = "cfg_pack_missing";
    // Nothing is changed in the dialog, so the name written by OK is the one the list opened with.
    EXPECT_EQ(configure(
                  "deco_anime_back", object, [](ObjCfgWin&) {}, "OK"),
        ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(deco.packName, firstPack);

    // The image row: a cancelled atlas and another pack keep the image picked before.
    std::shared_ptr<Objects::GameObject> still = make("deco_static_back");
    auto& picture = dynamic_cast<StaticDeco&>(*still);
    picture.sheetName = "cfg_pack_one";
    // A number that is easy to recognise afterwards. It has to come through the closed atlas, the
    // change of pack and OK unchanged.
    picture.imageId = 1234;
    EXPECT_EQ(configure(
                  "deco_static_back", still,
                  [](ObjCfgWin& d) {
                      auto* selector = dynamic_cast<SpritepackSelector*>(d.rows()[0].custom.get());
                      ASSERT_NE(selector, nullptr);
                      EXPECT_EQ(selector->packList()->FindString("cfg_pack_hollow"), wxNOT_FOUND);
                      whenModalOf<AtlasWindow>([](AtlasWindow& atlas) {
                          // A sprite is selected before the atlas is closed from its frame. That
                          // makes the case a real one: the selection exists and still must not
                          // reach the row.
                          click(atlas.atlasCanvas(), wxPoint(10, 10), [&] { return atlas.selectedSprite() != 0; });
                          askToClose(&atlas);
                      });
                      click(selector->pickImageButton());
                      // The chosen image is expected to stay the same and cannot be waited for, so
                      // a fixed pause lets the atlas open and close.
                      pumpFor(300);
                      choose(d, selector->packList(), "cfg_pack_two");
                      EXPECT_EQ(selector->chosenImage(), 1234u);
                  },
                  "OK"),
        ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(picture.sheetName, "cfg_pack_two");
    EXPECT_EQ(picture.imageId, 1234u);
}

// Every kind the registry makes opens its dialog on a new object (the rows' defaults) and on the
// same object again (its members), and OK keeps it a valid object.
TEST_F(ObjectConfiguration, EveryObjectKindOpensItsDialog)
{
    int opened = 0;
    int made = 0;
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind) {
        // Some numbers have no factory behind them; those are skipped and not counted. The others
        // are compared at the end with the registry's own count.
        if (!registry().hasFactory(kind))
            continue;
        SCOPED_TRACE(objectTypeNames[kind]);
        ++made;
        // Made by the factory directly, past the check that may refuse a placement, so the number
        // of rows is known for each kind. The probe also takes the place of an object that
        // createInEditor did not deliver.
        std::shared_ptr<Objects::GameObject> probe = registry().factoryOf(kind)(stage.world, 3, 4);
        ASSERT_NE(probe, nullptr);
        probe->attachTo(stage.world);
        const size_t rowCount = probe->editorProperties().size();
        std::shared_ptr<Objects::GameObject> placed;
        // The first pass creates an object through the editor's path and the second edits that
        // object, or the probe when the first pass left none.
        for (int pass = 0; pass < 2; ++pass) {
            bool shown = false;
            // A kind without rows is expected to show no dialog, so nothing is arranged for it and
            // `shown` has to stay false.
            if (rowCount > 0)
                whenModalOf<ObjCfgWin>([&](ObjCfgWin& d) {
                    shown = true;
                    EXPECT_EQ(d.rows().size(), rowCount);
                    // The two sides must agree for each row: custom rows have no control of their
                    // own and all the others have one.
                    for (size_t i = 0; i < d.rows().size(); ++i)
                        EXPECT_EQ(d.rowControl(i) == nullptr, d.rows()[i].kind == PropCustom) << d.rows()[i].label;
                    pressButton(d, "OK");
                });
            // A kind that refuses a bare placement (it wants content of a stage, a door's target)
            // is edited as made.
            const int32_t answer = pass == 0 ? registry().createInEditor(stage.world, 3, 4, kind, placed, nullptr)
                                             : registry().editInEditor(kind, placed ? placed : probe, nullptr);
            EXPECT_EQ(shown, rowCount > 0);
            // Only a cancelled answer is wrong here. The first pass may also end in a refusal, for
            // kinds that cannot stand on a bare stage.
            EXPECT_NE(answer, ObjectTypeRegistry::kEditorCancelled);
            // Counts dialogs and not kinds, so a kind with rows adds two, one for each pass.
            opened += shown ? 1 : 0;
        }
    }
    EXPECT_EQ(made, registry().registeredCount()) << "every kind the registry makes was opened";
    // Shows that the checks inside the dialogs ran at least once, which they would not if no kind
    // had any rows.
    EXPECT_GT(opened, 0);
}

} // namespace
