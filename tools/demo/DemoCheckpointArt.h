#pragma once
// The demo pictures of the checkpoint post: the two styles' post and glow on the "objects" texture
// (a stone foot, a shaft and a crystal head; the glow a halo round the head), and on the "effects"
// texture the seven frames of the shock's crackle and the six of the charred smoke, at the pixel
// rectangles the post cuts.

#include "DemoSpriteImage.h"

// The posts and glows (x 32..223, y 128..170 of the 1024 x 1024 "objects" texture).
void paintDemoCheckpointPosts(DemoSpriteImage& objects);
// Over the posts' rectangle of the luminance companion: the crystals lit, the rest dark.
void paintDemoCheckpointGlow(DemoSpriteImage& objectsLum);
// The shock frames (x 0..223, y 0..31) and the smoke frames (x 224..415, y 0..63) of the 512 x 512
// "effects" texture.
void paintDemoCheckpointEffects(DemoSpriteImage& effects);
