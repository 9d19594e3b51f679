/*
 * Texture registrations are logged in the texture manager's own `calls`, apart from the renderer's
 * list, and are answered with hashes computed from the names alone. No file is opened.
 */
#include "support/RecordingRenderer.h"

#include <algorithm>

NameHash RecordingTextureManager::registerTexture(
    std::string_view file, std::string_view normalFile, std::string_view lumFile)
{
    calls.push_back("register " + std::string(file) + " " + std::string(normalFile) + " " + std::string(lumFile));
    // The hash leaves out the last extension: "rock.dds" gives the hash of "rock", which
    // findTexture("rock") also returns. Without a dot, rfind yields npos and substr keeps the
    // whole name.
    return NameHash(file.substr(0, file.rfind('.')));
}

void RecordingTextureManager::setNormalMap(NameHash texture, std::string_view file)
{
    calls.push_back("normal " + std::to_string(texture.value) + " " + std::string(file));
}

void RecordingTextureManager::setLumMap(NameHash texture, std::string_view file)
{
    calls.push_back("lum " + std::to_string(texture.value) + " " + std::string(file));
}

NameHash RecordingTextureManager::createTexture(std::string_view name, int width, int height, bool alphaOnly)
{
    calls.push_back("create " + std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height)
        + (alphaOnly ? " alpha" : " colour"));
    return NameHash(name);
}

RecordingRenderer::RecordingRenderer() = default;

RecordingRenderer::~RecordingRenderer() = default;

void RecordingRenderer::resetDevice()
{
    calls.push_back("resetDevice");
    NullGameRenderer::resetDevice();
}

int RecordingRenderer::count(const std::string& call) const
{
    // Compares whole strings, so a prefix of a recorded call counts nothing.
    return int(std::count(calls.begin(), calls.end(), call));
}
