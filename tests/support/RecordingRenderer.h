#pragma once
// A renderer double that draws nothing and records every call, with a texture manager that
// records its registrations. Installing it makes it gRenderer for the object's lifetime.

#include "render/GameRenderer.h"
#include "render/TextureManager.h"

#include <string>
#include <vector>

class RecordingTextureManager : public TextureManager
{
public:
    std::vector<std::string> calls;

    void reloadChangedFiles() override { calls.push_back("reloadChangedFiles"); }
    void registerTexture(uint32_t* outHash, const char* file, const char* normalFile, const char* lumFile) override;
    void setNormalMap(uint32_t hash, const char* file) override;
    void setLumMap(uint32_t hash, const char* file) override;
    void createTexture(uint32_t* outHash, const char* name, int width, int height, bool alphaOnly) override;
};

class RecordingRenderer : public GameRenderer
{
public:
    RecordingRenderer();
    ~RecordingRenderer() override;

    std::vector<std::string> calls;
    std::vector<CaptureRequest> captures;
    RecordingTextureManager textures;
    bool screenMode = false;
    bool appliedScreenMode = false;

    void renderFrame() override { calls.push_back("renderFrame"); }
    void prepareForLoading() override { calls.push_back("prepareForLoading"); }
    bool needsDeviceReset() override { return screenMode != appliedScreenMode; }
    void resetDevice() override;
    void setScreenMode(bool on) override { screenMode = on; }
    bool getScreenMode() override { return screenMode; }
    void onLogicThreadStart() override { calls.push_back("onLogicThreadStart"); }
    void clearSprites() override { calls.push_back("clearSprites"); }
    TextureManager* getTextureManager() override { return &textures; }
    void requestCapture(const CaptureRequest& request) override { captures.push_back(request); }

    // How many times `call` was recorded.
    int count(const std::string& call) const;
};
