// Lays the kept HUD picture onto the lit picture, texel for texel, over the rectangles the HUD
// covers. The picture holds the HUD's colour weighted by its coverage and the coverage in alpha
// (premultiplied), so the blend (ONE, ONE_MINUS_SRC_ALPHA) gives the pixels the HUD's sprites
// would have given drawn straight onto the lit picture; where it holds nothing the lit picture
// stays as it is.

#ifdef VERTEX_SHADER
// A corner of a covered rectangle in target pixels, rows from the top.
layout(location = 0) in vec2 aCorner;

uniform vec2 gTargetSize;

out vec2 vUv;

void main()
{
    vec2 place = aCorner / gTargetSize;
    // The picture's rows count from the bottom, as GL's do.
    vUv = vec2(place.x, 1.0 - place.y);
    gl_Position = vec4(place.x * 2.0 - 1.0, 1.0 - place.y * 2.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
in vec2 vUv;

uniform sampler2D gHud;

out vec4 fragColour;

void main()
{
    fragColour = texture(gHud, vUv);
}
#endif
