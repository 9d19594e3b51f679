// The last pass of the frame: the composed 1280x720 image drawn over the viewport, which the frame
// sets to the letterbox rectangle of the back buffer. The sampler's filter (set by the frame) makes
// it smooth in screen mode and texel-exact in a window. A drawn triangle rather than a framebuffer
// blit, so the window's back buffer may be of any kind (multisampled ones refuse scaled blits).

#ifdef VERTEX_SHADER
out vec2 vUv;

void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
in vec2 vUv;
out vec4 fragColour;

uniform sampler2D gComposedImage;

void main()
{
    fragColour = vec4(texture(gComposedImage, vUv).rgb, 1.0);
}
#endif
