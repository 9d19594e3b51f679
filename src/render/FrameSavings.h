#pragma once
// The frame's drawing savings: each draws less for the same picture, and every one is on in the
// game. With one turned off the frame draws that part the plain way, drawing everything it is
// given, so a benchmark can set the saving against the plain frame in the same run on the same
// machine, and a test can compare the two pictures. Held by the renderer (GLRenderer::Options,
// GLRenderer::setFrameSavings) and handed to the parts that draw.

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
    // backdrop and kept tile chunks are not drawn again while the view stays where it is.
    bool redrawChangesOnly = true;
    // With redrawChangesOnly: the first batches of the scene, which changed little for a while
    // (backdrop, kept tile chunks, still sprites), are kept apart in a G-buffer of their own, drawn
    // again only where they change. A changed part of the G-buffer is copied from it and only the
    // batches above it are drawn over, so a pixel they do not touch costs a copy, not every layer.
    bool keepQuietBottom = true;
    // With redrawChangesOnly: a kept tile chunk drawn afresh (a cell of it changed, a tile moves in
    // it) is drawn again only where its sprites differ from the ones its picture holds.
    bool refillChangesOnly = true;
    // With redrawChangesOnly: a sprite that only moved (upright, unmirrored, the same frame and
    // colour) counts as changed only on the bands where the texel under a pixel can differ between
    // its two places (the steps between unequal texel rows and columns, and its edges), not over
    // its whole rectangle: a translucent body whose texel rows repeat, bobbing by less than a
    // texel, is drawn again on a few rows.
    bool movedByTexelSteps = true;
    // With movedByTexelSteps: such a band is drawn again on the pixels whose centres it holds (and
    // a rounding's hair round them), not on every pixel it touches and one more on each side: a
    // step that moved by a hundredth of a pixel passed no pixel centre in most frames, and is
    // then no change at all.
    bool movedBandsByPixelCentres = true;
    // With refillChangesOnly: the parts of a kept picture to draw again that lie out of the view
    // are left as they are, noted, and drawn on a later frame whose view shows them (a chunk
    // reaching past the view's edge with an animated tile in its hidden part, for one).
    bool refillInViewOnly = true;
    // With redrawChangesOnly: this frame's batches are matched to the last draw's over the whole of
    // both lists, the same batches with the same records first, so that sprites or particles coming
    // and going (a batch of the same sheet split in two by a sprite drawn between, bursts of many
    // batches) count only themselves and the batches after them still meet their partners.
    bool matchWholeLists = true;
    // With redrawChangesOnly: a kept tile chunk drawn afresh whose covered cells changed counts only
    // the pixels that one of the two frames lays and the other does not, not every rectangle of its
    // cells that is not in both (a cell coming or going cuts the chunk's rows into other ones).
    bool laidPixelsOnly = true;
    // With keepQuietBottom: when the bottom's bound moves up, its picture is kept and extended (its
    // batches drawn again where they changed, then the batches up to the new bound over all of
    // it) instead of being drawn whole from the first batch (the backdrop, above all).
    bool extendQuietBottom = true;
    // The lit picture is kept from frame to frame and lit again only where it can differ: where the
    // G-buffer was drawn again and where a light moved, came, went or changed. With it the framed
    // picture (the lit picture with the HUD laid over it) is kept too and made again only where
    // the lit picture or the HUD changed, then copied onto the back buffer or scaled onto it.
    bool relightChangesOnly = true;
    // With relightChangesOnly, while the G-buffer is drawn again in parts frame after frame: the
    // parts drawn again are read back and compared with a copy of what they held, and only the
    // lighting's tiles whose bytes differ are lit again for them (a translucent body that bobs by
    // less than its texels' steps, or a sprite drawn afresh as it was, changes no byte). Taken
    // only where the driver draws on the CPU (GLRenderer::drawsOnTheCpu).
    bool relightChangedPixelsOnly = true;
    // With relightChangesOnly and tiledLights: where the G-buffer changed, the tiled pass lights
    // only the changed pixels themselves (its quads cut to them), not every whole tile they touch;
    // a tile that a changed light reaches is still lit whole. A change a row or two high (a
    // translucent body's texel step) relights those rows, not a 32-pixel band.
    bool relightExactChanges = true;
    // With relightExactChanges: a point light that changed (moved, flickered, came, went) is lit
    // again only over the pixels its term can reach, its circle's square where it was and where it
    // is, not over every whole tile its circle meets; elsewhere in those tiles its term adds
    // exactly nothing. A tile whose other pixels' sums change with its lights (another program for
    // its count of lights, or an unchanged light moved to another quad of four) is still lit whole.
    bool relightLightSquaresOnly = true;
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
            .keepQuietBottom = false,
            .refillChangesOnly = false,
            .movedByTexelSteps = false,
            .movedBandsByPixelCentres = false,
            .refillInViewOnly = false,
            .matchWholeLists = false,
            .laidPixelsOnly = false,
            .extendQuietBottom = false,
            .relightChangesOnly = false,
            .relightChangedPixelsOnly = false,
            .relightExactChanges = false,
            .relightLightSquaresOnly = false,
            .keepHud = false,
            .keepScaledPicture = false};
    }
    friend bool operator==(const FrameSavings&, const FrameSavings&) = default;
};
