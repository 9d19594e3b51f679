// The lighting of every pixel in one pass over tiles of the screen (render/LightTiles.h): each
// tile's quad (or one quad over neighbouring tiles reached by the same lights) carries the lights
// that reach it, and each pixel reads the G-buffer once (layout:
// render/GBuffer.h) and adds up only those lights, with the same terms as the per-light passes of
// "deferred": reflected * colour * multiplier * diffuse * falloff. The lights ride on the quad as
// flat values and the program adds a fixed number of them (TILED_LIGHTS: 0, 1, 2 or 4; a quad with
// fewer carries lights of colour 0, whose terms add exactly nothing): a software driver then reads
// no light from memory per pixel and runs no loop, and a tile of one light pays for one term.
// Built with TILED_BASE, the quad lays reflected * ambient + emitted + its lights, written as is;
// with EMITTED_IN_TARGET as well, reflected * ambient + its lights, added onto the emitted target
// the pass draws onto; without TILED_BASE, its lights only, added onto what a base quad laid.

#ifdef VERTEX_SHADER
layout(location = 0) in vec2 aCorner; // unit quad corner
layout(location = 1) in vec4 iTile;   // x, y, width, height (screen pixels, y down)
#if TILED_LIGHTS > 0
// Per light: (x + 1/2, y + 1/2 - the G-buffer's rows, height, 1 / radius), then its colour times
// the multiplier.
layout(location = 2) in vec4 iPlace0;
layout(location = 3) in vec4 iColour0;
flat out vec4 vPlace[TILED_LIGHTS];
flat out vec3 vColour[TILED_LIGHTS];
#endif
#if TILED_LIGHTS > 1
layout(location = 4) in vec4 iPlace1;
layout(location = 5) in vec4 iColour1;
#endif
#if TILED_LIGHTS > 2
layout(location = 6) in vec4 iPlace2;
layout(location = 7) in vec4 iColour2;
layout(location = 8) in vec4 iPlace3;
layout(location = 9) in vec4 iColour3;
#endif

uniform vec2 gScreenSize;

void main()
{
    vec2 position = iTile.xy + aCorner * iTile.zw;
    gl_Position = vec4(position.x / gScreenSize.x * 2.0 - 1.0, 1.0 - position.y / gScreenSize.y * 2.0, 0.0, 1.0);
#if TILED_LIGHTS > 0
    vPlace[0] = iPlace0;
    vColour[0] = iColour0.rgb;
#endif
#if TILED_LIGHTS > 1
    vPlace[1] = iPlace1;
    vColour[1] = iColour1.rgb;
#endif
#if TILED_LIGHTS > 2
    vPlace[2] = iPlace2;
    vPlace[3] = iPlace3;
    vColour[2] = iColour2.rgb;
    vColour[3] = iColour3.rgb;
#endif
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D gColorTexture;
uniform sampler2D gGBufferTexture;
uniform sampler2D gGBuffer2Texture;
// 1 / the G-buffer's width and height: a pixel's centre is its texel's.
uniform vec2 gTexelSize;
// The ambient light, at most 1 a channel.
uniform vec3 gAmbient;
#if TILED_LIGHTS > 0
flat in vec4 vPlace[TILED_LIGHTS];
flat in vec3 vColour[TILED_LIGHTS];
#endif
out vec4 fragColour;

#if TILED_LIGHTS > 0
// One light's term at this pixel for a normal (weighted, see "deferred") of squared length normal2.
vec3 lightTerm(vec4 place, vec3 colour, vec3 normal, float normal2)
{
    vec2 across = place.xy + vec2(-gl_FragCoord.x, gl_FragCoord.y);
    float across2 = dot(across, across);
    float falloff = max(1.0 - sqrt(across2) * place.w, 0.0);
    float reach2 = across2 + place.z * place.z;
    float diffuse = reach2 > 1e-8 ? max(dot(normal, vec3(across, place.z)), 0.0) * inversesqrt(normal2 * reach2) : 1.0;
    return colour * (diffuse * falloff * falloff);
}
#endif

void main()
{
    vec2 texel = gl_FragCoord.xy * gTexelSize;
    vec3 reflected = texture(gColorTexture, texel).rgb;
    vec3 light = vec3(0.0);
#if TILED_LIGHTS > 0
    vec4 weighted = texture(gGBufferTexture, texel);
    vec3 normal = weighted.rgb * 2.0 - (weighted.a - vec3(0.0, 0.0, 1e-9));
    float normal2 = dot(normal, normal);
    light += lightTerm(vPlace[0], vColour[0], normal, normal2);
#endif
#if TILED_LIGHTS > 1
    light += lightTerm(vPlace[1], vColour[1], normal, normal2);
#endif
#if TILED_LIGHTS > 2
    light += lightTerm(vPlace[2], vColour[2], normal, normal2);
    light += lightTerm(vPlace[3], vColour[3], normal, normal2);
#endif
#if defined(TILED_BASE) && defined(EMITTED_IN_TARGET)
    fragColour = vec4(reflected * gAmbient + reflected * light, 1.0);
#elif defined(TILED_BASE)
    vec3 emitted = texture(gGBuffer2Texture, texel).rgb;
    fragColour = vec4(reflected * gAmbient + emitted + reflected * light, 1.0);
#else
    fragColour = vec4(reflected * light, 0.0);
#endif
}
#endif
