// Lays kept pictures onto the G-buffer: each rectangle of a kept block samples the block's three
// pictures texel for texel and writes them to the matching targets. The pictures already hold
// coverage-weighted sums (render/GBuffer.h), so the blend is premultiplied "over" (ONE,
// ONE_MINUS_SRC_ALPHA) on every target, which gives the sums the block's sprites would have given.

#ifdef VERTEX_SHADER
// xy: the corner relative to the view in world pixels; zw: its place in the pictures.
layout(location = 0) in vec4 aCorner;

uniform mat4 g_ViewProj;

out vec2 vUv;

void main()
{
    vUv = aCorner.zw;
    gl_Position = g_ViewProj * vec4(aCorner.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
in vec2 vUv;

uniform sampler2D gKeptColour;
uniform sampler2D gKeptNormal;
uniform sampler2D gKeptLuminance;

layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outLuminance;

void main()
{
    outColour = texture(gKeptColour, vUv);
    outNormal = texture(gKeptNormal, vUv);
    outLuminance = texture(gKeptLuminance, vUv);
}
#endif
