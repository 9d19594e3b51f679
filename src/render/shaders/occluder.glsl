// The occluders of a sprite layer (render/SpriteOccluders.h): rectangles in view pixels, each
// vertex carrying the depth of the batch that hides what lies under it. Only the depth is written:
// the frame draws them with every colour channel masked, and the fragment stage does nothing.

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition; // x, y in view pixels; z the depth in clip space
uniform mat4 g_ViewProj;

void main()
{
    gl_Position = g_ViewProj * vec4(aPosition.xy, 0.0, 1.0);
    gl_Position.z = aPosition.z;
}
#endif

#ifdef FRAGMENT_SHADER
void main() { }
#endif
