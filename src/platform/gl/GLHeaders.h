#pragma once
// The one way into the OpenGL API: libepoxy resolves every entry point at run time for whichever
// context is current (GLX on the canvas, EGL without a window). Must come before any toolkit GL
// header.

#include <epoxy/gl.h>
