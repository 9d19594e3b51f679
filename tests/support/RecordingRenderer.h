#pragma once
// A renderer double that draws nothing and records the calls the game controller and the main
// window make, with a texture manager that records its registrations and a sprite render that
// records every sprite. It is the current renderer for its lifetime.

#include "render/NullGameRenderer.h"
#include "render/TextureManager.h"
#include "support/RecordingSpriteRender.h"

#include <string>
#include <vector>

class RecordingTextureManager : public TextureManager
{
public:
    std::vector<std::string> calls;

    void reloadChangedFiles() override { calls.push_back("reloadChangedFiles"); }
    NameHash registerTexture(std::string_view file, std::string_view normalFile, std::string_view lumFile) override;
    void setNormalMap(NameHash texture, std::string_view file) override;
    void setLumMap(NameHash texture, std::string_view file) override;
    NameHash createTexture(std::string_view name, int width, int height, bool alphaOnly) override;
    NameHash findTexture(std::string_view name) override { return NameHash(name); }
    void getTextureSize(NameHash, int*, int*) override { }
};

class RecordingRenderer : public NullGameRenderer
{
public:
    RecordingRenderer();
    ~RecordingRenderer() override;

    std::vector<std::string> calls;
    std::vector<CaptureRequest> captures;
    std::vector<RenderLight> lights;
    RecordingTextureManager textures;
    RecordingSpriteRender sprites;

    void renderFrame() override { calls.push_back("renderFrame"); }
    void prepareForLoading() override { calls.push_back("prepareForLoading"); }
    void prepareForPlay() override { calls.push_back("prepareForPlay"); }
    void resetDevice() override;
    void onLogicThreadStart() override { calls.push_back("onLogicThreadStart"); }
    void clearSprites() override { calls.push_back("clearSprites"); }
    TextureManager* getTextureManager() override { return &textures; }
    SpriteRender* getSpriteRender() override { return &sprites; }
    void requestCapture(const CaptureRequest& request) override { captures.push_back(request); }
    void addLight(RenderLight light) override { lights.push_back(light); }

    // How many times `call` was recorded.
    int count(const std::string& call) const;

private:
    const Current<GameRenderer>::Scope installed {*this};
};
