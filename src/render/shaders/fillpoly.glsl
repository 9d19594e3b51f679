// Filled polygons and lines of the line render (technique "Main"): positions in world pixels
// transformed by g_ViewProj, each vertex with its ARGB colour. The editor's handles must read the
// same whatever the lighting, so they write a flat normal and full luminance into the G-buffer:
// nothing reflected, all of the colour emitted (layout: render/GBuffer.h).

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour; // ARGB word, read as normalised BGRA bytes

uniform mat4 g_ViewProj;

out vec4 vColour;

void main()
{
    vColour = aColour;
    gl_Position = g_ViewProj * vec4(aPosition, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
in vec4 vColour;

layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outLuminance;

void main()
{
    outColour = vec4(0.0, 0.0, 0.0, vColour.a);
    outNormal = vec4(0.5, 0.5, 1.0, vColour.a);
    outLuminance = vColour;
}
#endif
