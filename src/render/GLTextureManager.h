#pragma once
// The texture manager on OpenGL: textures from PNG files in the image folder (with their normal
// and luminance companions) and empty in-memory textures. Registration queues work for the start
// of the next frame (`update`). A texture made for the first time is not made there but deferred:
// it is made the first time it is asked for (`getTexture`, `getTextureSize`), which may be in the
// middle of a frame, or else by later frames, which decode the deferred files on helper threads and
// upload a few megabytes of them each, so the first frame makes only what it draws and the rest
// arrives without a long frame. Reloads and re-registrations of a texture load in the frame's
// `update`. Files written while the game runs are reloaded: an inotify watch on the image folder
// is polled every frame with a zero timeout, and files whose modification time advanced are queued
// again. A failed reload keeps the old texture; a file missing at its first load gets a visible
// 32x32 placeholder. Owned by the renderer; all calls on the GUI thread, with the GL context current
// for `update`, `getTexture` and `getTextureSize`.

#include "platform/DirectoryWatcher.h"
#include "platform/gl/GLTexture.h"
#include "render/ImageDecodeQueue.h"
#include "render/SpriteOccluders.h"
#include "render/TexelSteps.h"
#include "render/TextureManager.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class GLTextureManager : public TextureManager
{
public:
    // The side of the placeholder given to an image that cannot be loaded.
    static constexpr int kPlaceholderSize = 32;
    // Texel bytes of deferred textures a frame makes before it stops for this frame (it makes one
    // at least): a 1024x1024 sheet.
    static constexpr size_t kDeferredBytesPerFrame = size_t(4) << 20;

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

    // The GL texture, or null until the next `update` (or when never registered). A deferred
    // texture is made now, leaving the active unit's texture binding as it was.
    GLTexture* getTexture(NameHash texture);
    // Hands a deferred texture's file, and its companions', to the decoding helpers now, so that
    // a draw that will make several textures decodes them side by side (and beside whatever else
    // the GL thread does first) rather than one after another as each is asked for. Cheap when
    // nothing is deferred.
    void prefetch(NameHash texture);
    // The linked companion's hash; 0 when there is none.
    NameHash normalMapOf(NameHash texture) const;
    NameHash lumMapOf(NameHash texture) const;

    // Which texels of a file texture have full alpha, worked out when its image was loaded; null
    // for a texture not made yet, a placeholder or an in-memory texture (its texels are written
    // elsewhere), so nothing drawn with it is taken to hide what lies under it.
    const TextureOpacity* opacityOf(NameHash texture) const;
    // Where neighbouring texels of a file texture differ, worked out when its image was loaded;
    // null when opacityOf is.
    const TexelSteps* stepsOf(NameHash texture) const;

    // Counts every change of the texels of the manager's textures (a texture made, reloaded,
    // replaced by a placeholder or released): a picture drawn from them is stale once it moves.
    // In-memory textures are written elsewhere and do not count.
    uint64_t contentGeneration() const;
    // Whether the texture is an in-memory one (createTexture): its texels are written by its user,
    // unseen by the manager.
    bool writtenElsewhere(NameHash texture) const;

    // Hashes waiting for the next `update`, in order (duplicates kept).
    size_t pendingCount() const;
    // Textures deferred and not made yet.
    size_t deferredCount() const;
    // The image files whose textures were made, in the order of their first making.
    std::vector<std::string> filesMade() const;
    // Drops every GL texture; for the owner to call with the context current before it goes.
    void releaseTextures();

private:
    struct TextureEntry
    {
        // The image folder + file name for file textures, empty for in-memory textures.
        std::string path;
        std::unique_ptr<GLTexture> texture;
        // The loaded image's opacity (file textures only).
        std::unique_ptr<TextureOpacity> opacity;
        std::unique_ptr<TexelSteps> steps;
        // The texture is the placeholder of a file that could not be loaded yet.
        bool placeholder = false;
        // Nanoseconds since the epoch of the file's last modification; 0 until known.
        int64_t lastWrite = 0;
        int width = 0;
        int height = 0;
        GLTexture::Format format = GLTexture::Format::Rgba8;
        // Waiting to be made on first use or by a later frame, its file decoding under `ticket`
        // once a frame has handed it to the helpers.
        bool deferred = false;
        ImageDecodeQueue::Ticket ticket = ImageDecodeQueue::kNoTicket;
    };

    // The name of an image file: the file name without its last extension.
    static std::string_view textureName(std::string_view file);
    NameHash queueFile(std::string_view file);
    void linkCompanion(std::unordered_map<NameHash, NameHash>& links, NameHash texture, std::string_view file);
    void defer(NameHash hash, TextureEntry& entry);
    void undefer(NameHash hash, TextureEntry& entry);
    void makeDeferred(NameHash hash, TextureEntry& entry);
    void submitDeferred(NameHash hash);
    void advanceDeferred();
    void loadNow(const std::vector<NameHash>& hashes);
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
    // Deferred textures in the order deferred.
    std::vector<NameHash> deferred_;
    std::vector<std::string> filesMade_;
    uint64_t contentGeneration_ = 0;
    ImageDecodeQueue decoder_;
    mutable std::recursive_mutex lock_;
};
