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

void PlayViewScene::drawPlayView() { drawFrame(640, 360); }
