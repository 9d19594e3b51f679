#pragma once
// The "Configure Object" dialog: one row per editor property of an object, each row's control
// starting from the property's default (a new object) or from the member it edits (an object placed
// before); OK writes every row into its member, Cancel writes nothing. OK while a row holds what it
// refuses (a script name that is not a plain name) writes nothing either: the row is marked, the
// dialog's status line says why, and the dialog stays open. Made by its caller for one
// modal run and destroyed afterwards; it never outlives the object its rows point into. GUI thread
// only.

#include "editor/designer/CfgWindow.h"
#include "editor/designer/ObjPicker.h"
#include "objects/PropertyDescriptor.h"

#include <wx/clntdata.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class wxSpinCtrl;
class wxStaticText;

class ObjCfgWin : public CfgWindow
{
public:
    static constexpr const char* kTitle = "Configure Object";
    static constexpr int kWidth = 378;
    static constexpr int kHeight = 338;
    static constexpr int kChoiceMinWidth = 180;
    // The modal results.
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = -1;
    // The object image sheet's cells: 32 x 32 pixels, 32 to a row.
    static constexpr int kCellSide = 32;
    static constexpr int kCellsPerRow = 32;

    // The picker of one 32 x 32 cell of "images/objects.png" behind an image row's "P" button: a
    // double click ends it with the cell's number, counted row by row. A child of the dialog, kept
    // hidden after its run until the dialog goes.
    class Picker : public ObjPicker
    {
    public:
        static constexpr int kWidth = 1061;
        static constexpr int kHeight = 605;

        explicit Picker(ObjCfgWin* parent);
        // The cell a double click chose; empty when the run ended any other way (its frame's close
        // box, Escape).
        std::optional<int32_t> pickedCell() const { return picked; }
        // The cell under the image pixel (x, y).
        static int32_t cellAt(int x, int y) { return x / kCellSide + kCellsPerRow * (y / kCellSide); }

    protected:
        void onImageDoubleClick(wxMouseEvent& event) override;

    private:
        std::optional<int32_t> picked;
    };

    // Ties an image row's "P" button to the spin control it fills; the button owns it.
    class MyClientData : public wxClientData
    {
    public:
        explicit MyClientData(wxSpinCtrl* control)
            : spin(control)
        {
        }
        wxSpinCtrl* spin;
    };

    // The empty dialog. `parent` may be null.
    explicit ObjCfgWin(wxWindow* parent = nullptr);
    ~ObjCfgWin() override;

    // Shows `typeName` as the object's name and builds one row per descriptor, taking the list over
    // (the caller's is left empty). With `useCurrentValues` the rows start from the members, else
    // from the defaults. On OK the rows' values are exchanged into `*valuesOut` when it is given.
    void buildPropertyRows(std::vector<PropertyDescriptor>& properties, const char* typeName, bool useCurrentValues,
        std::vector<PropertyValue>* valuesOut);

    // What the rows hold, for the caller and the tests.
    const std::vector<PropertyDescriptor>& rows() const { return properties; }
    const std::vector<PropertyValue>& rowValues() const { return values; }
    // The input control of row `index` (null for a custom row or an index past the rows).
    wxWindow* rowControl(size_t index) const { return index < controls.size() ? controls[index] : nullptr; }
    wxStaticText* rowLabel(size_t index) const { return index < labels.size() ? labels[index] : nullptr; }
    // Why row `index` is marked (a value it cannot show, a pick it refused), or empty.
    std::string rowMark(size_t index) const { return index < marks.size() ? marks[index] : std::string(); }
    wxWindow* panel() const;
    // The line above the buttons: why the last OK wrote nothing, or empty.
    std::string statusText() const;

protected:
    void onOk(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onPickButton(wxCommandEvent& event);

private:
    // The control of one row, appended to `controls` (null for a custom row).
    wxWindow* makeControl(size_t index, wxSizer* row, bool useCurrentValues);
    // What row `index`'s control holds now.
    PropertyValue readControl(size_t index) const;
    // Shows on the row that its control cannot hold what it was meant to (its label turns red and
    // tells why in its tool tip); the reason also goes to the log.
    void markRow(size_t index, const std::string& reason);
    size_t rowOfSpin(const wxSpinCtrl* spin) const;

    std::vector<PropertyDescriptor> properties;
    std::vector<PropertyValue>* valuesOut = nullptr;
    std::vector<PropertyValue> values;
    std::vector<wxWindow*> controls;
    std::vector<wxStaticText*> labels;
    std::vector<std::string> marks;
    std::string typeName;
    wxStaticText* statusLine = nullptr;
};
