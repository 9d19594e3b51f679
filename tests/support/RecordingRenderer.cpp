#include "support/RecordingRenderer.h"

#include "core/NameHash.h"

#include <algorithm>

void RecordingTextureManager::registerTexture(uint32_t* outHash, const char* file, const char* normalFile,
                                              const char* lumFile)
{
    std::string name(file);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    *outHash = NameHash(name).value;
    calls.push_back(std::string("register ") + file + " " + normalFile + " " + lumFile);
}

void RecordingTextureManager::setNormalMap(uint32_t hash, const char* file)
{
    calls.push_back("normal " + std::to_string(hash) + " " + file);
}

void RecordingTextureManager::setLumMap(uint32_t hash, const char* file)
{
    calls.push_back("lum " + std::to_string(hash) + " " + file);
}

void RecordingTextureManager::createTexture(uint32_t* outHash, const char* name, int width, int height,
                                            bool alphaOnly)
{
    *outHash = NameHash(name).value;
    calls.push_back(std::string("create ") + name + " " + std::to_string(width) + "x" + std::to_string(height) +
                    (alphaOnly ? " alpha" : " colour"));
}

RecordingRenderer::RecordingRenderer()
{
    gRenderer = this;
    gEngineRenderer = this;
}

RecordingRenderer::~RecordingRenderer()
{
    if (gRenderer == this)
        gRenderer = nullptr;
    if (gEngineRenderer == this)
        gEngineRenderer = nullptr;
}

void RecordingRenderer::resetDevice()
{
    calls.push_back("resetDevice");
    appliedScreenMode = screenMode;
}

int RecordingRenderer::count(const std::string& call) const
{
    return int(std::count(calls.begin(), calls.end(), call));
}
