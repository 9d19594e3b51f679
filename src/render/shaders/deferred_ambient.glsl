// The ambient pass of the deferred lighting: one triangle over the whole composed image, writing
// for every pixel the colour target lit by the ambient colour, plus what the luminance target says
// the surface gives off by itself. Layout of the targets: render/GBuffer.h.

#ifdef VERTEX_SHADER
out vec2 vUv;

void main()
{
    // Three vertices covering the viewport: (-1,-1), (3,-1), (-1,3).
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
in vec2 vUv;
out vec4 fragColour;

uniform sampler2D gColorTexture;
uniform sampler2D gGBufferTexture;
uniform sampler2D gGBuffer2Texture;
uniform vec3 gLightColor;

void main()
{
    vec4 colour = texture(gColorTexture, vUv);
    vec3 luminance = texture(gGBuffer2Texture, vUv).rgb;
    vec3 light = min(gLightColor + luminance, vec3(1.0));
    fragColour = vec4(colour.rgb * light, 1.0);
}
#endif
