#pragma once
// The G-buffer the frame draws sprites and lines into before lighting: three 1280x720 RGBA8
// colour targets bound together as draw buffers 0, 1 and 2 of one framebuffer, cleared to 0 at
// the start of every frame. Rows are stored bottom-up as GL does; every pass draws with a
// projection whose y grows downward (top 0, bottom 720), so nothing needs flipping until a
// capture is written. Blending is the writer's business; alpha is coverage in every target.
//
//   target 0, colour:    rgb = the sprite's colour after tinting (not premultiplied), a = coverage
//   target 1, normal:    rgb = surface normal * 0.5 + 0.5 (a flat surface facing the viewer is
//                        (0.5, 0.5, 1.0)), a = coverage
//   target 2, luminance: rgb = light the surface gives off by itself (0 = lit only by the ambient
//                        and the lights, 1 = full colour whatever the lighting), a = coverage
//
// The ambient pass composes colour * min(ambient + luminance, 1); the light passes add
// colour * light terms computed from the normal.

constexpr int kGBufferTargets = 3;
constexpr int kGBufferColour = 0;
constexpr int kGBufferNormal = 1;
constexpr int kGBufferLuminance = 2;
