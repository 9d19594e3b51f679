// The lighting techniques: gTechnique picks the ambient pass (0, "ambient_pass"), an arc light
// (1, "normal_mapping") or instanced point lights (2, "inst_normal_mapping"). Each technique is its
// own program, compiled with LIGHT_TECHNIQUE defined to its number, so the compiler drops the
// other techniques' code: a software driver runs every branch a uniform could choose, texture
// reads included, for every pixel. The ambient pass draws through the point lights' vertex layout.
// Every technique reads the G-buffer texel under its pixel (layout: render/GBuffer.h) through a
// nearest sampler at the texel's centre, and its output is added to the composed image:
//   ambient: reflected * min(gLightColor, 1) + emitted, over the whole image; built with
//            EMITTED_IN_TARGET defined, it draws onto the emitted target itself and adds only
//            reflected * min(gLightColor, 1) to it;
//   a light: reflected * colour * gAtten.x * fan shade * diffuse * falloff, over its geometry.
// A light sits gLightPos.z pixels in front of the picture, at (x, y) in screen pixels (y down).
// Diffuse is the cosine between the surface normal and the direction to the light, so a flat
// surface is lit most right under the light and a surface facing the light brightest; the falloff
// is (1 - distance / radius)^2 across the picture plane, 0 from the radius on.
//
// Per pixel a light costs two texture reads and little else: what is the same over a light (its
// colour times the multiplier, 1 / radius, a radius of 0 or less lighting nothing) is worked out
// per vertex and handed on flat, and only arc lights carry the interpolated fan shade.

const int kAmbient = 0;
const int kArc = 1;
const int kPoint = 2;
#ifdef LIGHT_TECHNIQUE
const int gTechnique = LIGHT_TECHNIQUE;
#else
uniform int gTechnique; // built without the define: every technique, chosen when drawing
#endif

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColour; // ARGB word, read as normalised BGRA bytes
layout(location = 3) in vec4 iLight;  // point lights: x, y, height, radius
layout(location = 4) in vec4 iColour; // point lights: red, green, blue (0 to 1), radius / cos(pi / 64)

uniform mat4 gWvpXf;
uniform vec4 gLightPos;
uniform vec3 gLightColor;
uniform vec3 gAtten;
uniform float gScreenRows;

// The light's x + 1/2 and y + 1/2 - the G-buffer's rows, so that the direction across the picture
// from a pixel to the light is vLight.xy + (-gl_FragCoord.x, gl_FragCoord.y); then its height and
// 1 / radius (0 for a radius of 0 or less).
flat out vec4 vLight;
// The colour times the multiplier; 0 for a radius of 0 or less.
flat out vec3 vLightColour;
#if !defined(LIGHT_TECHNIQUE) || LIGHT_TECHNIQUE == 1
out vec3 vShade;
#endif

// Hands a light on to the pixels: a radius of 0 or less lights nothing.
void passLight(vec4 light, vec3 colour)
{
    bool lights = light.w > 0.0;
    vLight = vec4(light.x + 0.5, light.y + 0.5 - gScreenRows, light.z, lights ? 1.0 / light.w : 0.0);
    vLightColour = lights ? colour * gAtten.x : vec3(0.0);
}

void main()
{
    passLight(gLightPos, gLightColor);
#if !defined(LIGHT_TECHNIQUE) || LIGHT_TECHNIQUE == 1
    vShade = aColour.rgb;
#endif
    if (gTechnique == kAmbient) {
        // Three vertices covering the viewport: (-1,-1), (3,-1), (-1,3). No attribute is read.
        vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
        gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
        return;
    }
    vec2 position = aPosition.xy;
    if (gTechnique == kPoint) {
        // The unit circle mesh scaled past the radius, so its straight edges stay outside the circle.
        position = iLight.xy + aPosition.xy * iColour.w;
        passLight(iLight, iColour.rgb);
    }
    gl_Position = gWvpXf * vec4(position, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D gColorTexture;
uniform sampler2D gGBufferTexture;
uniform sampler2D gGBuffer2Texture;
uniform vec3 gLightColor;
// 1 / the G-buffer's width and height: a pixel's centre is its texel's.
uniform vec2 gTexelSize;
// Rows of the G-buffer, to turn GL's bottom-up rows into screen y.
uniform float gScreenRows;

flat in vec4 vLight;
flat in vec3 vLightColour;
#if !defined(LIGHT_TECHNIQUE) || LIGHT_TECHNIQUE == 1
in vec3 vShade;
#endif
out vec4 fragColour;

void main()
{
    vec2 texel = gl_FragCoord.xy * gTexelSize;
    vec3 reflected = texture(gColorTexture, texel).rgb;
    if (gTechnique == kAmbient) {
#ifdef EMITTED_IN_TARGET
        fragColour = vec4(reflected * min(gLightColor, vec3(1.0)), 1.0);
#else
        vec3 emitted = texture(gGBuffer2Texture, texel).rgb;
        fragColour = vec4(reflected * min(gLightColor, vec3(1.0)) + emitted, 1.0);
#endif
        return;
    }
    // From this pixel's centre to the light across the picture, in screen pixels with y down (the
    // sprite render places texels so): the light's (x, y) - (fragment x - 1/2, rows - fragment y - 1/2).
    vec2 across = vLight.xy + vec2(-gl_FragCoord.x, gl_FragCoord.y);
    float across2 = dot(across, across);
    float falloff = max(1.0 - sqrt(across2) * vLight.w, 0.0);
    // The stored normal is weighted by its coverage a: rgb = (n * 0.5 + 0.5) * a, so
    // 2 * rgb - a = n * a, which points where n does. Where it is 0 (nothing drawn, or a normal
    // of length 0) the tiny z added makes it face the viewer; anywhere else it is lost in rounding.
    vec4 weighted = texture(gGBufferTexture, texel);
    vec3 normal = weighted.rgb * 2.0 - (weighted.a - vec3(0.0, 0.0, 1e-9));
    float reach2 = across2 + vLight.z * vLight.z;
    // One inverse square root normalises both the normal and the direction to the light.
    float diffuse = reach2 > 1e-8
        ? max(dot(normal, vec3(across, vLight.z)), 0.0) * inversesqrt(dot(normal, normal) * reach2)
        : 1.0;
    vec3 light = vLightColour * (diffuse * falloff * falloff);
#if !defined(LIGHT_TECHNIQUE) || LIGHT_TECHNIQUE == 1
    light *= vShade;
#endif
    fragColour = vec4(reflected * light, 0.0);
}
#endif
