// The sprite techniques. One source, three programs (and a lighter fourth): GLSpriteRender compiles it with one of
// TECH_TEXT, TECH_COMPLEX (Complex, ComplexBG, ComplexOvr) and TECH_TILE (Tile, TileOvr, TileOvrBG)
// defined, and each technique of a kind draws with its kind's program and two uniforms:
// g_overlay (ComplexOvr, TileOvr, TileOvrBG) reads the overlay of the instance record and
// g_flatNormal (ComplexBG, TileOvrBG) writes a flat normal. A fourth program, TECH_COMPLEX with
// TECH_UPRIGHT, draws the complex batches with no turned record and no overlay, placing each quad as
// simply as text is placed. A software driver compiles every
// program for the CPU at its first draw, so fewer programs make a shorter first frame; one
// program for all kinds would make every vertex pay for every kind's placing, which the driver
// runs for eight vertices at once, branches and all.
// Every record reaches the programs in one layout (TEXCOORD1..4, COLOR): the driver also builds
// its vertex fetch once per layout. The words a record does not have are zero, but for the complex
// kinds' TEXCOORD4.zw: the cosine and sine of the record's rotation, which GLSpriteRender works out
// once per record as it writes the stream (a software driver would work them out for every corner).
// An upright complex record (rotation 0) reaches the stream with its pivot folded into its position:
// (x, y) is its top-left corner and its origin is zero.
// Every program draws the unit quad once per instance record and writes the three G-buffer targets
// (layout: render/GBuffer.h), each with the coverage in alpha:
//   reflected = texel * instance colour * (1 - luminance)
//   normal    = the normal map's texel, mirrored with the sprite (when g_normalFlipOK) and turned
//               with its rotation
//   emitted   = texel * instance colour * luminance, the luminance map's texel
// ComplexOvr lays its overlay pattern over the frame by the pattern's alpha: colour, normal and
// luminance alike. The tile overlays (TileOvr, TileOvrBG) modulate the base cell instead: its
// colour and coverage are multiplied by each overlay cell's texels, so an opaque white cell changes
// nothing, a crack stage darkens the tile along its cracks and a blend mask cuts the lent edge to
// the mask's shape. An overlay at cell (0, 0) is no overlay. Normal and luminance stay the base's.
// The background kinds (ComplexBG, TileOvrBG) write a flat normal: the back layer carries no
// surface relief, so lights wash over it evenly. Text takes its colour from the instance and only
// the coverage from the texture (glyph textures are alpha-only). Additive batches (g_additive)
// are blended (ONE, ONE) and add only emitted light, weighted by coverage, so a fading sprite adds
// less light rather than a hard-edged rectangle, and the surface under it stays as it was.
// The HUD layer (g_direct) is drawn onto the lit picture itself, one target: every sprite shows as
// the lighting would show it at full light (reflected plus emitted, its whole colour), and an
// additive one adds its colour weighted by coverage.

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition;  // unit quad corner, which is also its texture corner
// Location 1 holds the corner again as a texture coordinate; it is not read, so a software driver
// does not fetch it for every corner.
layout(location = 2) in vec4 iTexCoord1;
layout(location = 3) in vec4 iTexCoord2;
layout(location = 4) in vec4 iTexCoord3;
layout(location = 5) in vec4 iTexCoord4;
layout(location = 6) in vec4 iColour;    // ARGB word, read as normalised BGRA bytes

uniform mat4 g_ViewProj;
// The batch's depth: later batches lie nearer, so a depth buffer of what later opaque sprites
// cover hides the earlier fragments there before they are shaded (render/SpriteOccluders.h).
uniform float g_depth;
// Tile kinds: (texture width, cell size 32, 1 / texture width, 1 / texture height).
uniform vec4 tileSheetParam;
uniform bool g_overlay;

// Outputs share vec4 slots where they can: a software driver sets up and interpolates every slot
// of every triangle, so two vec2 in one slot cost about half of two slots.
out vec4 vUvs;         // xy: the texture's; zw: the overlay's (ComplexOvr) or overlay A's (tiles)
out vec4 vColour;
#if !defined(TECH_UPRIGHT)
// xy: -1 on an axis whose texture extent is negative; zw: cos and sin of the rotation.
flat out vec4 vPlacing;
#endif
#if defined(TECH_TILE)
out vec2 vOverlayBUv;
flat out vec2 vOverlayOn; // 1 for overlay A and B when given, 0 for cell (0, 0) and no overlay
#endif

// Texture coordinates count v from the image's top; GL textures hold their rows from the bottom.
vec2 textureSpace(vec2 uv) { return vec2(uv.x, 1.0 - uv.y); }

void main()
{
    vec2 aTexCoord = aPosition.xy;
    vec2 position;
    vec2 uv;
    vColour = iColour;
    vUvs.zw = vec2(0.0);
#if defined(TECH_UPRIGHT)
    // A batch of complex records none of which is turned and none overlaid. An upright record
    // reaches the stream with its pivot folded into (x, y), the top-left corner, so only TEXCOORD1,
    // TEXCOORD2 and the colour are read; the mirror rides in vUvs.zw, which has no overlay here.
    position = iTexCoord1.xy + aPosition.xy * iTexCoord1.zw;
    uv = iTexCoord2.xy + aTexCoord * iTexCoord2.zw;
    vUvs.zw = vec2(iTexCoord2.z < 0.0 ? -1.0 : 1.0, iTexCoord2.w < 0.0 ? -1.0 : 1.0);
#elif defined(TECH_COMPLEX)
    // TEXCOORD1 (x, y, width, height), TEXCOORD2 (u, v, uSize, vSize), TEXCOORD3 (originX, originY,
    // -, rotation), TEXCOORD4.zw (cos and sin of the rotation): the quad sized by the frame, its
    // pivot on (x, y), turned about the pivot. (An upright record's origin is zero and (x, y) its
    // top-left corner: the same corners.)
    vec2 local = (aPosition.xy + iTexCoord3.xy) * iTexCoord1.zw;
    float c = iTexCoord4.z;
    float s = iTexCoord4.w;
    position = iTexCoord1.xy + vec2(c * local.x - s * local.y, s * local.x + c * local.y);
    uv = iTexCoord2.xy + aTexCoord * iTexCoord2.zw;
    vPlacing = vec4(iTexCoord2.z < 0.0 ? -1.0 : 1.0, iTexCoord2.w < 0.0 ? -1.0 : 1.0, c, s);
    // ComplexOvr: the overlay pattern starts at TEXCOORD4.xy and covers the frame's texel extent,
    // mirrored with the frame.
    vec2 along = mix(aTexCoord, 1.0 - aTexCoord, lessThan(iTexCoord2.zw, vec2(0.0)));
    vUvs.zw = textureSpace((g_overlay ? iTexCoord4.xy : vec2(0.0)) + along * abs(iTexCoord2.zw));
#elif defined(TECH_TILE)
    vPlacing = vec4(1.0, 1.0, 1.0, 0.0);
    // TEXCOORD1 (x, y, u, v): one cell of tileSheetParam.y pixels.
    position = iTexCoord1.xy + aPosition.xy * tileSheetParam.y;
    vec2 cell = aTexCoord * tileSheetParam.y * tileSheetParam.zw;
    uv = iTexCoord1.zw + cell;
    vec4 overlays = g_overlay ? iTexCoord2 : vec4(0.0);
    vUvs.zw = textureSpace(overlays.xy + cell);
    vOverlayBUv = textureSpace(overlays.zw + cell);
    vOverlayOn = vec2(any(notEqual(overlays.xy, vec2(0.0))) ? 1.0 : 0.0,
        any(notEqual(overlays.zw, vec2(0.0))) ? 1.0 : 0.0);
#else
    vPlacing = vec4(1.0, 1.0, 1.0, 0.0);
    // Text: TEXCOORD1 (x, y, width, height), TEXCOORD2 (u, v, uSize, vSize).
    position = iTexCoord1.xy + aPosition.xy * iTexCoord1.zw;
    uv = iTexCoord2.xy + aTexCoord * iTexCoord2.zw;
#endif
    vUvs.xy = textureSpace(uv);
    gl_Position = g_ViewProj * vec4(position, 0.0, 1.0);
    gl_Position.z = g_depth;
}
#endif

#ifdef FRAGMENT_SHADER
in vec4 vUvs;
in vec4 vColour;
#if !defined(TECH_UPRIGHT)
flat in vec4 vPlacing;
#endif
#if defined(TECH_TILE)
in vec2 vOverlayBUv;
flat in vec2 vOverlayOn;
#endif

uniform sampler2D ColorTexture;
uniform sampler2D NormalTexture;
uniform sampler2D LumTexture;
uniform bool g_normalFlipOK;
uniform bool g_additive;
uniform bool g_overlay;
uniform bool g_flatNormal; // the background kinds' flat normal
uniform bool g_direct; // onto the lit picture, not the G-buffer

layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outLuminance;

void main()
{
    vec2 uv = vUvs.xy;
#if defined(TECH_UPRIGHT)
    vec2 mirror = vUvs.zw;
    vec2 turn = vec2(1.0, 0.0);
#else
    vec2 mirror = vPlacing.xy;
    vec2 turn = vPlacing.zw;
#endif
    vec4 texel = texture(ColorTexture, uv);
    vec3 normal = texture(NormalTexture, uv).rgb;
    vec3 luminance = texture(LumTexture, uv).rgb;
#if defined(TECH_COMPLEX) && !defined(TECH_UPRIGHT)
    if (g_overlay) {
        vec4 overlay = texture(ColorTexture, vUvs.zw);
        texel.rgb = mix(texel.rgb, overlay.rgb, overlay.a);
        normal = mix(normal, texture(NormalTexture, vUvs.zw).rgb, overlay.a);
        luminance = mix(luminance, texture(LumTexture, vUvs.zw).rgb, overlay.a);
    }
#elif defined(TECH_TILE)
    if (vOverlayOn.x != 0.0)
        texel *= texture(ColorTexture, vUvs.zw);
    if (vOverlayOn.y != 0.0)
        texel *= texture(ColorTexture, vOverlayBUv);
#endif

#ifdef TECH_TEXT
    vec4 colour = vec4(vColour.rgb, texel.a * vColour.a);
#else
    vec4 colour = texel * vColour;
#endif
    // A mirrored sprite's surface faces the other way along the mirrored axis; a turned sprite's
    // surface turns with it (the same rotation as its corners, y down the screen).
    if (g_normalFlipOK)
        normal.xy = mix(normal.xy, 1.0 - normal.xy, lessThan(mirror, vec2(0.0)));
    if (turn.y != 0.0) {
        vec2 n = normal.xy * 2.0 - 1.0;
        normal.xy = vec2(turn.x * n.x - turn.y * n.y, turn.y * n.x + turn.x * n.y) * 0.5 + 0.5;
    }
    if (g_flatNormal)
        normal = vec3(0.5, 0.5, 1.0);
    float coverage = colour.a;
    if (g_direct) {
        outColour = g_additive ? vec4(colour.rgb * coverage, 0.0) : vec4(colour.rgb, coverage);
        outNormal = vec4(0.0);
        outLuminance = vec4(0.0);
    } else if (g_additive) {
        // Blended (ONE, ONE): only light is added; coverage, normal and reflected colour stay.
        outColour = vec4(0.0);
        outNormal = vec4(0.0);
        outLuminance = vec4(colour.rgb * coverage, 0.0);
    } else {
        // Straight values; the blend weights them by coverage (render/GBuffer.h).
        outColour = vec4(colour.rgb * (1.0 - luminance), coverage);
        outNormal = vec4(normal, coverage);
        outLuminance = vec4(colour.rgb * luminance, coverage);
    }
}
#endif
