#pragma once
// The texture manager on OpenGL: textures from PNG files in the image folder (with their normal
// and luminance companions) and empty in-memory textures, created in one batch at the start of
// every frame from a queue that registration fills. Files written while the game runs are
// reloaded: an inotify watch on the image folder is polled every frame with a zero timeout, and
// files whose modification time advanced are queued again. A failed reload keeps the old texture;
// a file missing at its first load gets a visible 32x32 placeholder. Owned by the renderer; all
// calls on the GUI thread, with the GL context current for `update`, which reads and decodes the
// queued files on a few helper threads of its own before uploading them.

#include "platform/DirectoryWatcher.h"
#include "platform/PngImage.h"
#include "platform/gl/GLTexture.h"
#include "render/TextureManager.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// An image file read and decoded off the GL thread, waiting for its upload.
struct DecodedImage
{
    bool decoded = false;
    RgbaImage image;
    std::string error; // why it was not decoded
};

class GLTextureManager : public TextureManager
{
public:
    // The side of the placeholder given to an image that cannot be loaded.
    static constexpr int kPlaceholderSize = 32;

    // `imageFolder` is where registered file names are looked up ("./images/" in the game).
    // With `watch` set, the folder is watched for changes; a folder that cannot be watched ends
    // the program.
    explicit GLTextureManager(std::string imageFolder = "./images/", bool watch = true);
    ~GLTextureManager() override;

    void reloadChangedFiles() override;
    NameHash registerTexture(std::string_view file, std::string_view normalFile, std::string_view lumFile) override;
    void setNormalMap(NameHash texture, std::string_view file) override;
    void setLumMap(NameHash texture, std::string_view file) override;
    NameHash createTexture(std::string_view name, int width, int height, bool alphaOnly) override;
    NameHash findTexture(std::string_view name) override;
    void getTextureSize(NameHash texture, int* width, int* height) override;
    void update() override;

    // The GL texture, or null until the next `update` has created it (or when never registered).
    GLTexture* getTexture(NameHash texture);
    // The linked companion's hash; 0 when there is none.
    NameHash normalMapOf(NameHash texture) const;
    NameHash lumMapOf(NameHash texture) const;

    // Hashes waiting for the next `update`, in order (duplicates kept).
    size_t pendingCount() const;
    // Drops every GL texture; for the owner to call with the context current before it goes.
    void releaseTextures();

private:
    struct TextureEntry
    {
        // The image folder + file name for file textures, empty for in-memory textures.
        std::string path;
        std::unique_ptr<GLTexture> texture;
        // The texture is the placeholder of a file that could not be loaded yet.
        bool placeholder = false;
        // Nanoseconds since the epoch of the file's last modification; 0 until known.
        int64_t lastWrite = 0;
        int width = 0;
        int height = 0;
        GLTexture::Format format = GLTexture::Format::Rgba8;
    };

    // The name of an image file: the file name without its last extension.
    static std::string_view textureName(std::string_view file);
    NameHash queueFile(std::string_view file);
    void linkCompanion(std::unordered_map<NameHash, NameHash>& links, NameHash texture, std::string_view file);
    void loadEntry(NameHash hash, TextureEntry& entry, DecodedImage& decoded);
    void loadPlaceholder(TextureEntry& entry);
    void pollWatcher();

    std::string imageFolder_;
    bool watch_;
    DirectoryWatcher watcher_;
    // Set when the folder reported a change while textures were still queued; the scan runs once
    // the queue has been worked off, so no change is missed.
    bool scanOwed_ = false;
    std::deque<NameHash> pending_;
    std::unordered_map<NameHash, TextureEntry> textures_;
    std::unordered_map<NameHash, NameHash> normalMaps_;
    std::unordered_map<NameHash, NameHash> lumMaps_;
    mutable std::recursive_mutex lock_;
};
