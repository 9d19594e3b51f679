#include "support/PlayViewScene.h"

bool PlayViewScene::startPlayView()
{
    if (!start())
        return false;
    textures.registerTexture("objects.png", "objectsnormal.png", "objectslum.png");
    textures.registerTexture("hud.png", "defnormal.png", "hudlum.png");
    textures.registerTexture("font.png", "defnormal.png", "nonormal.png");
    textures.update();
    objectsImage = loadImage(images + "objects.png");
    camera.setZoom(BasicCamera::kZoomIn, 2);
    camera.setCentre(320, 180);
    installed.emplace(renderer);
    return true;
}

void PlayViewScene::drawPlayView()
{
    render.swapBuffers();
    render.setView(0, 0, 640, 360);
    gbuffer.bindForDrawing();
    gbuffer.clear(0, 0, 0, 0);
    render.draw(1);
    for (int t = 0; t < 3; ++t)
        targets[t] = gbuffer.readRgbaTopDown(t);
}
