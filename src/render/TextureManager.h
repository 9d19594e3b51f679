#pragma once
// Every texture the game draws with, named by the NameHash of its name: image files from
// "./images/" (the name is the file name without its last extension) and textures created empty
// in memory for code that fills them (the glyph atlas, the world map's pages). A texture may have
// a companion normal map and luminance map. Registration only queues work; textures are created at
// the start of the next frame (`update`). Owned by the renderer; GUI thread only.

#include "core/NameHash.h"

#include <string_view>

class TextureManager
{
public:
    // What `findTexture` answers for a name that was never registered.
    static constexpr NameHash kNoTexture = NameHash(0xFFFFFFFFu);

    virtual ~TextureManager() = default;

    // Queues every file texture whose file changed on disk since it was last read.
    virtual void reloadChangedFiles() = 0;
    // Registers an image with its normal-map and luminance-map images (file names in "./images/")
    // and queues all three; returns the image's hash. Registering a known name again queues a
    // reload and keeps its path.
    virtual NameHash registerTexture(std::string_view file, std::string_view normalFile, std::string_view lumFile) = 0;
    virtual void setNormalMap(NameHash texture, std::string_view file) = 0;
    virtual void setLumMap(NameHash texture, std::string_view file) = 0;
    // An empty in-memory texture: one alpha byte per texel when `alphaOnly`, else 32-bit ARGB.
    // Its normal map is "defnormal".
    virtual NameHash createTexture(std::string_view name, int width, int height, bool alphaOnly) = 0;
    // The hash of `name` when it is registered, else kNoTexture.
    virtual NameHash findTexture(std::string_view name) = 0;
    // The texture's size; an unregistered hash leaves both outputs untouched.
    virtual void getTextureSize(NameHash texture, int* width, int* height) = 0;
    // Once per frame, before anything is drawn: polls the change watcher and creates or reloads
    // every queued texture.
    virtual void update() { }
};
