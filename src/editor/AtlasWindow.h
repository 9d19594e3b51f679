#pragma once
// The sprite atlas view: a modal dialog showing a sprite sheet's image unscaled, in which the
// designer points at one sprite and confirms it. The sprite under the mouse and the selected one
// are outlined; the answer is the selected sprite's id (the name hash of its image name, the key of
// the sheet's rectangle table). Made by its caller for one modal run and destroyed afterwards; GUI
// thread only.

#include "core/QuadTree.h"
#include "editor/designer/SpriteAtlasDialog.h"

#include <wx/bitmap.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxDC;

class AtlasWindow : public SpriteAtlasDialog
{
public:
    static constexpr int kWidth = 776;
    static constexpr int kHeight = 670;
    // The sprite index: leaves of side 8 or less never split; a larger one splits at 8 items.
    static constexpr int32_t kIndexMinSide = 8;
    static constexpr int32_t kIndexCapacity = 8;

    using SpriteName = uint32_t;

    // Reads the sheet `sheetName` from the sprite registry and its picture from "images/" +
    // `sheetName` + ".png" in the working folder (an unreadable picture shows the rectangles on
    // white, with a warning in the log).
    AtlasWindow(wxWindow* parent, const std::string& sheetName);

    // The modal result: the selected sprite after OK or a double click on it, 0 after Cancel.
    // Closing the dialog from its frame or with Escape is a Cancel.
    static constexpr int kCancelled = 0;

    // What the run picked: the selected sprite when it ended through OK or a double click, else 0.
    // Callers read this rather than the modal result, which the toolkit's own close paths set to
    // codes of theirs that look like ids.
    uint32_t pickedSprite() const { return confirmed ? selected : 0; }

    uint32_t selectedSprite() const { return selected; }
    uint32_t hoveredSprite() const { return hovered; }
    // The first sprite whose rectangle holds the image pixel (x, y), edges included, or 0.
    uint32_t spriteAt(int32_t x, int32_t y) const;
    // The rectangle around a sprite that the highlight fills and outlines: one pixel beyond its
    // left and top edges and two beyond its right and bottom ones.
    wxRect highlightRect(uint32_t id) const;
    wxWindow* atlasCanvas() const;

protected:
    void onCanvasEraseBackground(wxEraseEvent& event) override;
    void onCanvasDoubleClick(wxMouseEvent& event) override;
    void onCanvasLeftDown(wxMouseEvent& event) override;
    void onCanvasMotion(wxMouseEvent& event) override;
    void onCanvasPaint(wxPaintEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void paint(wxDC& dc);
    // Ends the run with `id` as the pick.
    void finish(uint32_t id);

    uint32_t selected = 0;
    uint32_t hovered = 0;
    std::string sheetName;
    std::shared_ptr<QuadTree<SpriteName>> spriteIndex;
    wxBitmap atlasImage;
    bool confirmed = false;
};
