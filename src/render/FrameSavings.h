#pragma once
// The frame's drawing savings that can be turned off: each draws less for the same picture, and
// every one is on in the game. With one turned off the frame draws that part the plain way,
// drawing everything it is given, so a test can compare the two pictures and a benchmark can set
// the saving against the plain frame in the same run on the same machine. A saving is a switch
// here only while a test draws its plain side; the others are simply how the frame draws (the
// kept pictures' quiet bottom and refills in parts, moved sprites counted by their texel steps:
// KeptPictures). Held by the renderer (GLRenderer::Options, GLRenderer::setFrameSavings) and
// handed to the parts that draw.

struct FrameSavings
{
    // What an opaque sprite drawn later in the frame covers entirely (background layers behind
    // solid ground, for one) is not shaded.
    bool skipHidden = true;
    // The same, found before anything is drawn: the complex sprites behind later opaque ones
    // (background layers behind solid ground, above all) are cut to the parts that show, so the
    // hidden parts are neither rasterised nor blended.
    bool trimHidden = true;
    // With trimHidden: a large sprite that is not opaque whole hides what lies under the parts of
    // its frame that are (a backdrop layer's solid ground and pillars hide the layers behind it),
    // and a sprite hides the sprites drawn before it in its own batch as it does those of earlier
    // batches (a backdrop's far sky and its nearer layer share a texture and a batch).
    bool opaqueParts = true;
    // A complex sprite that lays nothing (its colour's alpha is zero, or so is every texel's it
    // samples) is dropped as the frame's sprites come in: it is neither drawn nor counted as a
    // change where it moves (particles whose frame is all transparent, for one).
    bool dropClearSprites = true;
    // The tile layers and crusts are drawn once per chunk of the map, kept, and drawn again only
    // where cells change. A kept chunk laid as it is hides what lies under its opaque cells, as
    // the cells do.
    bool cacheTileChunks = true;
    // The ambient and the point lights are one pass over tiles of the screen: every pixel reads
    // the G-buffer once and adds up only the lights that reach its tile, instead of being read and
    // blended once for each light whose circle covers it.
    bool tiledLights = true;
    // A tile of the tiled pass that one or two lights reach is lit by a program that adds only
    // their terms, not four: most lit tiles hold one light.
    bool lightTermsByCount = true;
    // Neighbouring tiles of the tiled pass that one and the same list of lights reaches are drawn as
    // one larger quad: the same pixels get the same terms, in fewer quads for the driver to set up
    // and rasterise (a lit area is mostly runs of tiles under the same lights, an unlit one all).
    bool joinLightTiles = true;
    // The G-buffer is kept from frame to frame and only the part where the scene's sprites
    // changed (moved, animated, appeared, went) is cleared and drawn again; still ground,
    // backdrop and kept tile chunks are not drawn again while the view stays where it is. The
    // layer's quiet bottom is kept apart, a kept tile chunk drawn afresh is drawn again only where
    // its sprites differ, and a sprite that only moved counts only where its texels step
    // (GLSpriteRender's kept pictures).
    bool redrawChangesOnly = true;
    // The lit picture is kept from frame to frame and lit again only where it can differ: where the
    // G-buffer was drawn again and where a light moved, came, went or changed. With it the framed
    // picture (the lit picture with the HUD laid over it) is kept too and made again only where
    // the lit picture or the HUD changed, then copied onto the back buffer or scaled onto it.
    bool relightChangesOnly = true;
    // The HUD is drawn into a picture of its own, kept from frame to frame and drawn again only
    // where its sprites or texts changed, then laid over the lit picture on the rectangles it
    // covers.
    bool keepHud = true;
    // The picture scaled onto a display of another size than its own (full screen) is kept at
    // the display's size and scaled again only where the lit picture or the HUD changed, then
    // copied to the back buffer; when most of it changed, it is scaled whole straight onto the back
    // buffer.
    bool keepScaledPicture = true;

    // Every saving off: the frame drawn the plain way.
    static constexpr FrameSavings none()
    {
        return {.skipHidden = false,
            .trimHidden = false,
            .opaqueParts = false,
            .dropClearSprites = false,
            .cacheTileChunks = false,
            .tiledLights = false,
            .lightTermsByCount = false,
            .joinLightTiles = false,
            .redrawChangesOnly = false,
            .relightChangesOnly = false,
            .keepHud = false,
            .keepScaledPicture = false};
    }
    friend bool operator==(const FrameSavings&, const FrameSavings&) = default;
};
