// The lighting techniques: gTechnique picks the ambient pass (0, "ambient_pass"), an arc light
// (1, "normal_mapping") or instanced point lights (2, "inst_normal_mapping"). Each technique is its
// own program, compiled with LIGHT_TECHNIQUE defined to its number, so the compiler drops the
// other techniques' code: a software driver runs every branch a uniform could choose, texture
// reads included, for every pixel. The ambient pass draws through the point lights' vertex layout.
// Every technique reads the G-buffer texel under its pixel (layout: render/GBuffer.h) and its
// output is added to the composed image:
//   ambient: reflected * min(gLightColor, 1) + emitted, over the whole image;
//   a light: reflected * colour * fan shade * diffuse * falloff * gAtten.x, over its geometry.
// A light sits gLightPos.z pixels in front of the picture, at (x, y) in screen pixels (y down).
// Diffuse is the cosine between the surface normal and the direction to the light, so a flat
// surface is lit most right under the light and a surface facing the light brightest; the falloff
// is (1 - distance / radius)^2 across the picture plane, 0 from the radius on.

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

flat out vec4 vLight;
flat out vec3 vLightColour;
out vec3 vShade;

void main()
{
    vLight = gLightPos;
    vLightColour = gLightColor;
    vShade = vec3(1.0);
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
        vLight = iLight;
        vLightColour = iColour.rgb;
    }
    vShade = aColour.rgb;
    gl_Position = gWvpXf * vec4(position, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D gColorTexture;
uniform sampler2D gGBufferTexture;
uniform sampler2D gGBuffer2Texture;
uniform vec3 gLightColor;
uniform vec3 gAtten;
// Rows of the G-buffer, to turn GL's bottom-up rows into screen y.
uniform float gScreenRows;

flat in vec4 vLight;
flat in vec3 vLightColour;
in vec3 vShade;
out vec4 fragColour;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec3 reflected = texelFetch(gColorTexture, texel, 0).rgb;
    if (gTechnique == kAmbient) {
        vec3 emitted = texelFetch(gGBuffer2Texture, texel, 0).rgb;
        fragColour = vec4(reflected * min(gLightColor, vec3(1.0)) + emitted, 1.0);
        return;
    }
    // This pixel's centre in screen pixels, y down, as the sprite render places texels.
    vec2 pixel = vec2(gl_FragCoord.x - 0.5, gScreenRows - gl_FragCoord.y - 0.5);
    vec3 toLight = vec3(vLight.xy - pixel, vLight.z);
    float across = length(toLight.xy);
    float falloff = max(1.0 - across / vLight.w, 0.0);
    // The stored normal is weighted by coverage; divide it out before decoding. Where nothing was
    // drawn the reflected colour is 0 and so is the light.
    vec4 weighted = texelFetch(gGBufferTexture, texel, 0);
    vec3 normal = weighted.rgb * (2.0 / max(weighted.a, 1.0 / 255.0)) - 1.0;
    float length2 = dot(normal, normal);
    normal = length2 > 1e-6 ? normal * inversesqrt(length2) : vec3(0.0, 0.0, 1.0);
    float reach2 = dot(toLight, toLight);
    float diffuse = reach2 > 1e-8 ? max(dot(normal, toLight), 0.0) * inversesqrt(reach2) : 1.0;
    // A radius of 0 or less lights nothing.
    float shade = vLight.w > 0.0 ? diffuse * falloff * falloff * gAtten.x : 0.0;
    fragColour = vec4(reflected * vLightColour * vShade * shade, 0.0);
}
#endif
