#pragma once
// The G-buffer the frame draws sprites and lines into before lighting: three 1280x720 RGBA8
// colour targets bound together as draw buffers 0, 1 and 2 of one framebuffer, cleared to 0 at
// the start of every frame. Rows are stored bottom-up as GL does; every pass draws with a
// projection whose y grows downward (top 0, bottom 720), so nothing needs flipping until a
// capture is written.
//
// Every target holds coverage-weighted sums: a writer outputs straight values with its coverage in
// alpha, and `useGBufferBlend` lays them over what is there, so rgb is the value times the
// coverage (premultiplied) and alpha the coverage, in all three targets alike. The lighting
// divides by the coverage where it needs the value itself (the normal).
//
//   target 0, reflected: rgb = the part of the sprite's colour (after tinting) that light falls
//                        on and bounces back: colour * (1 - luminance); a = coverage
//   target 1, normal:    rgb = surface normal * 0.5 + 0.5, with x to the right, y down the screen
//                        and z toward the viewer (a flat surface is (0.5, 0.5, 1.0)); a = coverage
//   target 2, emitted:   rgb = light the surface gives off by itself: colour * luminance, plus
//                        everything additive sprites add; a = coverage
//
// Luminance 1 therefore shows the full colour whatever the lighting, 0 shows only what the
// ambient and the lights make of it. Additive sprites are pure emitted light: they add to target
// 2 only, leaving the surface under them (its coverage, normal and reflected colour) as it was.
// The ambient pass composes reflected * min(ambient, 1) + emitted; each light adds reflected *
// its term from the normal. A frame that stretches its image composes it onto target 2 itself
// (the emitted light is already there, so the ambient pass reads only target 0); from then until
// the next frame's clear, target 2 holds the composed image.

constexpr int kGBufferTargets = 3;
constexpr int kGBufferColour = 0;
constexpr int kGBufferNormal = 1;
constexpr int kGBufferLuminance = 2;

// Sets the blend state that every G-buffer writer uses: coverage-weighted "over" for ordinary
// drawing (colour by source alpha, coverage by one, so alpha is never squared where sprites
// overlap), plain sums for additive drawing. Needs the GL context.
void useGBufferBlend(bool additive);
// The state the renderer leaves behind for the next pass: straight alpha blending.
void restoreDefaultBlend();
