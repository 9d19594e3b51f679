#pragma once
// The renders that own GPU resources. The renderer calls `createResources` once the GL context
// is current, and `onDeviceLost` / `onDeviceReset` around every reset of the presentation (screen
// mode, vsync). A GL context is never lost, so resources survive a reset; only size-dependent
// state needs rebuilding. `width` and `height` are always the 1280x720 render size.
//
// Minimal form: the frame's calls only; the sprite-render work may extend it.

class GLResettableRenderer
{
public:
    virtual ~GLResettableRenderer() = default;
    virtual void createResources(int width, int height) = 0;
    virtual void onDeviceReset(int width, int height) = 0;
    virtual void onDeviceLost() = 0;
};
