#pragma once
// What the world's HUD pass needs of the menus' HUD helpers, which sit in the layer above: the HUD
// icons and the item notices. The menus code implements it and installs it at start-up; until then,
// and in tests that do not care, the base answers by drawing nothing. GUI thread only.
// Minimal form: nothing implements it yet; the HUD helpers come with the menus code.

#include "core/Current.h"

#include <cstdint>

class HudServices
{
public:
    virtual ~HudServices() = default;
    // HUD icon `icon` of the HUD sheet at (x, y) of the 640 x 360 view, tinted.
    virtual void drawHudIcon(int32_t icon, float x, float y, uint32_t colour)
    {
        (void)icon, (void)x, (void)y, (void)colour;
    }
    // The notices of items just found.
    virtual void drawItemNotices() { }
};

// The stand-in is a shared base that draws nothing.
template <> HudServices& Current<HudServices>::standIn();

// The installed services (`Current<HudServices>::Scope`), or the base.
inline HudServices& hudServices() { return Current<HudServices>::get(); }
