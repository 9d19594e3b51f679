/*
 * Prepares textures and a camera, then draws queued sprites with their glyphs uploaded first.
 */
#include "support/PlayViewScene.h"

#include "render/FreetypeRenderer.h"

bool PlayViewScene::startPlayView()
{
    if (!start())
        return false;
    textures.createTexture("dynafont", 1024, 1024, true);
    textures.registerTexture("objects.png", "objectsnormal.png", "objectslum.png");
    textures.registerTexture("hud.png", "defnormal.png", "hudlum.png");
    textures.registerTexture("font.png", "defnormal.png", "nonormal.png");
    textures.update();
    objectsImage = loadImage(images + "objects.png");
    camera.setZoom(BasicCamera::kZoomIn, 2);
    // Half of the 640 x 360 that drawPlayView passes to drawFrame.
    camera.setCentre(320, 180);
    // Reached only once start() has succeeded, so a failed start installs nothing.
    installed.emplace(renderer);
    return true;
}

void PlayViewScene::drawPlayView()
{
    fontRenderer().uploadGlyphs();
    drawFrame(640, 360);
}
