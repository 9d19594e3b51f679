/*
 * Keeps a table of textures by name hash, turns image files or in-memory requests into GL
 * textures, and reloads files that change on disk. Registration only queues a hash; update() then
 * marks never-made entries deferred, and loads queued reloads at once. A deferred texture is made
 * either by its first getTexture or getTextureSize call or by a later update(), within a per-frame
 * byte budget, with helper threads decoding files ahead. Every load ends in loadEntry, which puts
 * a placeholder where no image can be had. Methods holding lock_ call others that take it again,
 * so it must be a recursive mutex.
 */
#include "render/GLTextureManager.h"

#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "platform/gl/GLHeaders.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include <unistd.h>

namespace {

// Magenta and black squares of 8 texels, magenta at the top-left corner: unmistakable wherever a
// missing image is drawn. Rows from the bottom, as GL takes them.
std::vector<uint8_t> placeholderPixels(int side)
{
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The row is flipped because y counts from the bottom. With side 16, the top row y =
            // 15 at x = 0 gives 0 + 0, magenta; the bottom row y = 0 gives 0 + 1, black.
            const bool magenta = ((x / 8) + ((side - 1 - y) / 8)) % 2 == 0;
            uint8_t* p = &pixels[(size_t(y) * size_t(side) + size_t(x)) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return pixels;
}

} // namespace

// The folder always ends in a slash unless it is empty, so "images" becomes "images/". File paths
// are made by plain joining, and loadEntry cuts the same length off again to get the name. A
// folder that cannot be watched ends the program.
GLTextureManager::GLTextureManager(std::string imageFolder, bool watch)
    : imageFolder_(std::move(imageFolder))
    , watch_(watch)
{
    if (!imageFolder_.empty() && imageFolder_.back() != '/')
        imageFolder_ += '/';
    if (watch_) {
        // The folder is watched by its absolute path, so a later change of directory keeps it.
        std::string folder = imageFolder_;
        if (folder.empty() || folder[0] != '/') {
            std::array<char, 4096> cwd {};
            if (::getcwd(cwd.data(), cwd.size()) != nullptr)
                folder = std::string(cwd.data()) + "/" + folder;
        }
        if (!watcher_.arm(folder))
            fatalError("the image folder " + folder + " cannot be watched for changes: " + std::strerror(errno));
    }
}

GLTextureManager::~GLTextureManager() = default;

// Frees the GL textures but keeps the entries, with their paths, sizes and links. Nothing is
// queued here: an entry that is not deferred answers null from getTexture until it is registered
// again or its file's time changes, and an update() has then deferred it.
void GLTextureManager::releaseTextures()
{
    std::lock_guard guard(lock_);
    for (auto& [hash, entry] : textures_)
        entry.texture.reset();
    ++contentGeneration_;
}

uint64_t GLTextureManager::contentGeneration() const
{
    std::lock_guard guard(lock_);
    return contentGeneration_;
}

// An empty path is the mark of an in-memory texture throughout this class; an unknown hash answers
// false.
bool GLTextureManager::writtenElsewhere(NameHash texture) const
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    return found != textures_.end() && found->second.path.empty();
}

// Cuts from the last dot on: "grass.day.png" gives "grass.day". Files that differ only in
// extension therefore share one hash and one entry.
std::string_view GLTextureManager::textureName(std::string_view file)
{
    const size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? file : file.substr(0, dot);
}

// Needs lock_ held by the caller. An existing entry keeps its path, so registering a known name
// again queues a reload from the first path given, and a name made by createTexture stays an
// in-memory texture.
NameHash GLTextureManager::queueFile(std::string_view file)
{
    const NameHash hash(textureName(file));
    pending_.push_back(hash);
    if (textures_.find(hash) == textures_.end())
        textures_[hash].path = imageFolder_ + std::string(file);
    return hash;
}

NameHash GLTextureManager::registerTexture(std::string_view file, std::string_view normalFile, std::string_view lumFile)
{
    std::lock_guard guard(lock_);
    const NameHash hash = queueFile(file);
    setNormalMap(hash, normalFile);
    setLumMap(hash, lumFile);
    return hash;
}

// The companion is queued as a texture of its own, so it is deferred, loaded and reloaded like any
// other. Erasing a link leaves the companion's own entry in the table.
void GLTextureManager::linkCompanion(
    std::unordered_map<NameHash, NameHash>& links, NameHash texture, std::string_view file)
{
    std::lock_guard guard(lock_);
    // No file means no companion (the sprite render then binds none).
    if (file.empty())
        links.erase(texture);
    else
        links[texture] = queueFile(file);
}

void GLTextureManager::setNormalMap(NameHash texture, std::string_view file)
{
    linkCompanion(normalMaps_, texture, file);
}

void GLTextureManager::setLumMap(NameHash texture, std::string_view file) { linkCompanion(lumMaps_, texture, file); }

// Only records the size and format; the GL texture is made later, through the same queue as files.
// Reusing a known name clears its path, so file scans pass over it, and if it already has a
// texture the next update() creates a new one at the new size.
NameHash GLTextureManager::createTexture(std::string_view name, int width, int height, bool alphaOnly)
{
    std::lock_guard guard(lock_);
    const NameHash hash(name);
    pending_.push_back(hash);
    auto& entry = textures_[hash];
    entry.path.clear();
    entry.width = width;
    entry.height = height;
    entry.format = alphaOnly ? GLTexture::Format::Alpha8 : GLTexture::Format::Rgba8;
    normalMaps_[hash] = NameHash("defnormal");
    return hash;
}

NameHash GLTextureManager::findTexture(std::string_view name)
{
    std::lock_guard guard(lock_);
    const NameHash hash(name);
    return textures_.count(hash) != 0 ? hash : kNoTexture;
}

// For an unknown hash both outputs are left untouched, so the caller must set them beforehand. A
// deferred file is decoded and uploaded here just to learn its size, so this needs the GL context
// as getTexture does.
void GLTextureManager::getTextureSize(NameHash texture, int* width, int* height)
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    if (found == textures_.end())
        return;
    // An in-memory texture has its size from the start; a file's comes from the file.
    if (found->second.deferred && !found->second.path.empty())
        makeDeferred(texture, found->second);
    *width = found->second.width;
    *height = found->second.height;
}

// Answers null for an unknown hash, and for a new one until update() has moved it from pending to
// deferred. The pointer belongs to the entry: a later load that cannot write in place, or
// releaseTextures, destroys the texture behind it, so fetch it anew instead of keeping it.
GLTexture* GLTextureManager::getTexture(NameHash texture)
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    if (found == textures_.end())
        return nullptr;
    if (found->second.deferred)
        makeDeferred(texture, found->second);
    return found->second.texture.get();
}

NameHash GLTextureManager::normalMapOf(NameHash texture) const
{
    std::lock_guard guard(lock_);
    const auto found = normalMaps_.find(texture);
    return found != normalMaps_.end() ? found->second : NameHash();
}

NameHash GLTextureManager::lumMapOf(NameHash texture) const
{
    std::lock_guard guard(lock_);
    const auto found = lumMaps_.find(texture);
    return found != lumMaps_.end() ? found->second : NameHash();
}

// Null when the hash is unknown, not loaded yet, or showing a placeholder, whose texels say
// nothing about the real image. The table is replaced at each successful load of the file, so the
// pointer must not be kept across one.
const TextureOpacity* GLTextureManager::opacityOf(NameHash texture) const
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    return found != textures_.end() && !found->second.placeholder ? found->second.opacity.get() : nullptr;
}

const TexelSteps* GLTextureManager::stepsOf(NameHash texture) const
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    return found != textures_.end() && !found->second.placeholder ? found->second.steps.get() : nullptr;
}

size_t GLTextureManager::pendingCount() const
{
    std::lock_guard guard(lock_);
    return pending_.size();
}

size_t GLTextureManager::deferredCount() const
{
    std::lock_guard guard(lock_);
    return deferred_.size();
}

std::vector<std::string> GLTextureManager::filesMade() const
{
    std::lock_guard guard(lock_);
    return filesMade_;
}

// Does nothing while hashes are pending; callers that must not lose a change set scanOwed_
// instead. Changed files are only queued here and load in the next update() that handles the
// queue.
void GLTextureManager::reloadChangedFiles()
{
    std::lock_guard guard(lock_);
    if (!pending_.empty())
        return;
    for (auto& [hash, entry] : textures_) {
        if (entry.path.empty())
            continue;
        // A file that cannot be read now (being replaced, removed) keeps its entry as it is. Any
        // change of the time counts, so an older version put back is loaded too.
        const auto written = fileWriteTimeNanos(entry.path);
        if (written && *written != entry.lastWrite) {
            // Stored before the load is tried, so a file that fails to decode is not queued again
            // by every scan, only once its time changes again.
            entry.lastWrite = *written;
            pending_.push_back(hash);
        }
    }
}

// Called before update() takes the lock. A change seen while hashes are pending is remembered in
// scanOwed_, since reloadChangedFiles would return without scanning and the change would be
// missed.
void GLTextureManager::pollWatcher()
{
    switch (watcher_.poll()) {
    case DirectoryWatcher::Poll::Quiet:
        break;
    case DirectoryWatcher::Poll::Changed: {
        std::lock_guard guard(lock_);
        if (pending_.empty())
            reloadChangedFiles();
        else
            scanOwed_ = true;
        break;
    }
    case DirectoryWatcher::Poll::Failed:
        std::printf("\n ERROR: Unhandled dwWaitStatus. Error %u\n", unsigned(errno));
        break;
    }
}

// The order matters: older deferred textures advance before the queue is read, so those deferred
// in this call wait at least until the next one unless drawing asks for them. An owed scan runs
// only once pending_ is empty, and what it finds is loaded by the following update().
void GLTextureManager::update()
{
    if (watch_)
        pollWatcher();
    std::lock_guard guard(lock_);
    advanceDeferred();
    if (pending_.empty()) {
        if (scanOwed_) {
            scanOwed_ = false;
            reloadChangedFiles();
        }
        return;
    }
    // Each texture once, in the order first queued. Textures never made wait for their first use;
    // the rest (reloads, re-registrations, a deferred texture registered again) load now.
    std::vector<NameHash> now;
    std::unordered_set<NameHash> queued;
    for (const NameHash hash : pending_) {
        // A queue of A, B, A is handled as A, B: the second insert of A fails and is skipped.
        if (!queued.insert(hash).second)
            continue;
        TextureEntry& entry = textures_[hash];
        if (entry.texture == nullptr && !entry.deferred)
            defer(hash, entry);
        else
            now.push_back(hash);
    }
    pending_.clear();
    loadNow(now);
    if (scanOwed_) {
        scanOwed_ = false;
        reloadChangedFiles();
    }
}

// Tickets run parallel to the hashes. An in-memory entry keeps kNoTicket, and loadEntry returns
// for it before looking at the image.
void GLTextureManager::loadNow(const std::vector<NameHash>& hashes)
{
    // Every file goes to the helpers first; the GL thread then takes them in order, decoding any
    // that no helper has reached yet, and uploads each while the helpers decode the next.
    std::vector<ImageDecodeQueue::Ticket> tickets(hashes.size(), ImageDecodeQueue::kNoTicket);
    for (size_t i = 0; i < hashes.size(); ++i) {
        TextureEntry& entry = textures_[hashes[i]];
        // Drops any decode begun while the entry was deferred, which may hold the file's older
        // contents, so the submit below reads it afresh.
        undefer(hashes[i], entry);
        if (!entry.path.empty())
            tickets[i] = decoder_.submit(entry.path);
    }
    for (size_t i = 0; i < hashes.size(); ++i) {
        DecodedImage image = decoder_.take(tickets[i]);
        loadEntry(hashes[i], textures_[hashes[i]], image);
    }
}

// Expects an entry that is not deferred yet, so each hash stands in deferred_ once; undefer erases
// just one. A file that cannot be read gets time 0, which differs from any real time, so a scan
// loads it once it appears.
void GLTextureManager::defer(NameHash hash, TextureEntry& entry)
{
    entry.deferred = true;
    entry.ticket = ImageDecodeQueue::kNoTicket;
    deferred_.push_back(hash);
    // The file's time now: a change from here on, even before the texture is made, is found by
    // the next scan and loads it again.
    if (!entry.path.empty() && entry.lastWrite == 0)
        entry.lastWrite = fileWriteTimeNanos(entry.path).value_or(0);
}

// Also gives up the entry's ticket. Callers that have already taken the image clear the ticket
// first, so that a spent one is not dropped here.
void GLTextureManager::undefer(NameHash hash, TextureEntry& entry)
{
    if (!entry.deferred)
        return;
    decoder_.drop(entry.ticket);
    entry.ticket = ImageDecodeQueue::kNoTicket;
    entry.deferred = false;
    deferred_.erase(std::find(deferred_.begin(), deferred_.end(), hash));
}

// Submits a file at most once: an entry that already holds a ticket, is not deferred or has no
// file is passed over.
void GLTextureManager::submitDeferred(NameHash hash)
{
    const auto found = textures_.find(hash);
    if (found != textures_.end() && found->second.deferred && !found->second.path.empty()
        && found->second.ticket == ImageDecodeQueue::kNoTicket)
        found->second.ticket = decoder_.submit(found->second.path);
}

// Only starts decoding, for the texture and its linked normal and luminance maps; it makes no GL
// call. The textures are still made by getTexture or a later update().
void GLTextureManager::prefetch(NameHash texture)
{
    std::lock_guard guard(lock_);
    if (deferred_.empty())
        return;
    submitDeferred(texture);
    for (const auto* links : {&normalMaps_, &lumMaps_})
        if (const auto link = links->find(texture); link != links->end())
            submitDeferred(link->second);
}

// Makes one texture at once on the calling thread, waiting for its decode if a helper has it. The
// test against the hash itself matters for a texture that is its own companion, as "defnormal" is
// when made by createTexture: it is not sent to the helpers just as it is made here.
void GLTextureManager::makeDeferred(NameHash hash, TextureEntry& entry)
{
    // Its companions are drawn with it: the helpers decode them while this thread decodes it.
    for (const auto* links : {&normalMaps_, &lumMaps_})
        if (const auto link = links->find(hash); link != links->end() && link->second != hash)
            submitDeferred(link->second);
    DecodedImage image;
    if (!entry.path.empty())
        image = entry.ticket != ImageDecodeQueue::kNoTicket ? decoder_.take(entry.ticket)
                                                            : ImageDecodeQueue::decodeFile(entry.path);
    entry.ticket = ImageDecodeQueue::kNoTicket;
    undefer(hash, entry);
    // Asked for in the middle of drawing: the unit the caller is setting up keeps its texture.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    loadEntry(hash, entry, image);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

// Textures still being decoded are stepped over, so one slow file does not hold up those after it.
void GLTextureManager::advanceDeferred()
{
    if (deferred_.empty())
        return;
    // Textures deferred by an earlier frame: their files go to the helpers now (not while the
    // frame that deferred them is still being drawn), and what has been decoded is made, a few
    // megabytes a frame, in the order deferred.
    for (const NameHash hash : deferred_) {
        TextureEntry& entry = textures_[hash];
        if (!entry.path.empty() && entry.ticket == ImageDecodeQueue::kNoTicket)
            entry.ticket = decoder_.submit(entry.path);
    }
    size_t made = 0;
    // The budget is checked before each texture, so the last one may overrun it, and one larger
    // than the whole budget still gets made. A 1024 x 1024 Rgba8 texture counts 4,194,304 bytes,
    // an Alpha8 one a quarter of that.
    for (size_t i = 0; i < deferred_.size() && made < kDeferredBytesPerFrame;) {
        const NameHash hash = deferred_[i];
        TextureEntry& entry = textures_[hash];
        std::optional<DecodedImage> image;
        if (entry.path.empty())
            image.emplace();
        else
            image = decoder_.tryTake(entry.ticket);
        if (!image) {
            ++i;
            continue;
        }
        entry.ticket = ImageDecodeQueue::kNoTicket;
        // Erases element i, which moves the next hash into its place; that is why i is not stepped
        // on this path, and why the hash was copied out first.
        undefer(hash, entry);
        loadEntry(hash, entry, *image);
        made += size_t(entry.width) * size_t(entry.height) * (entry.format == GLTexture::Format::Alpha8 ? 1 : 4);
    }
}

// Makes or remakes one entry's texture. The generation rises even when the load fails and the old
// texels stay, so a reader may see a change where there was none but does not miss one.
void GLTextureManager::loadEntry(NameHash hash, TextureEntry& entry, DecodedImage& decoded)
{
    ++contentGeneration_;
    // Noted only when the entry has no texture, so reloads are not listed again, while a file that
    // ends up as a placeholder is.
    if (entry.texture == nullptr && !entry.path.empty())
        filesMade_.push_back(entry.path.substr(imageFolder_.size()));
    if (entry.path.empty()) {
        auto texture = std::make_unique<GLTexture>();
        const auto pixels
            = entry.format == GLTexture::Format::Alpha8 ? GLTexture::Pixels::AlphaBytes : GLTexture::Pixels::ArgbWords;
        // Created without texels; whoever asked for the texture writes them.
        if (!texture->create(entry.width, entry.height, entry.format, pixels))
            fatalError("in-memory texture " + std::to_string(hash.value) + " of " + std::to_string(entry.width) + "x"
                + std::to_string(entry.height) + " cannot be created");
        entry.texture = std::move(texture);
        return;
    }

    std::string& error = decoded.error;
    const RgbaImage& image = decoded.image;
    if (decoded.decoded) {
        // A reload of the same size writes into the texture in place: no new GPU allocation.
        GLTexture* current = entry.texture.get();
        // A placeholder is never written in place, even by an image of its size: its texture was
        // set to nearest filtering, which the real image would then keep.
        const bool inPlace = current != nullptr && !entry.placeholder && current->width() == image.width
            && current->height() == image.height && current->format() == GLTexture::Format::Rgba8;
        bool loaded = false;
        if (inPlace) {
            loaded = current->upload(0, 0, image.width, image.height, GLTexture::Pixels::RgbaBytes, image.pixels);
        } else {
            auto texture = std::make_unique<GLTexture>();
            loaded = texture->create(
                image.width, image.height, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, image.pixels);
            // The old texture is let go only once the new one exists, so a failed reload can go on
            // drawing it.
            if (loaded)
                entry.texture = std::move(texture);
        }
        if (loaded) {
            entry.opacity = std::make_unique<TextureOpacity>(image.width, image.height, image.pixels, true);
            entry.steps = std::make_unique<TexelSteps>(image.width, image.height, image.pixels, true);
            entry.placeholder = false;
            entry.width = image.width;
            entry.height = image.height;
            // Fills in the time when none was known at deferral; otherwise the next scan would see
            // a difference from 0 and load the same file again.
            if (entry.lastWrite == 0)
                entry.lastWrite = fileWriteTimeNanos(entry.path).value_or(0);
            return;
        }
        error = "is larger than the GPU accepts";
    }
    // Reached when decoding or the GL upload failed. With a texture at hand, its size, opacity and
    // steps all stay as they were, still matching each other.
    if (entry.texture) {
        // A placeholder was reported when it was made.
        if (!entry.placeholder)
            logWarning(entry.path + ": " + error + "; keeping the texture loaded before");
        return;
    }
    logWarning(entry.path + ": " + error + "; drawing a placeholder in its place");
    loadPlaceholder(entry);
}

// The entry takes the placeholder's size, and its tables are cleared so that none describe other
// texels. The path stays, so a corrected file is picked up by a scan and replaces the placeholder.
void GLTextureManager::loadPlaceholder(TextureEntry& entry)
{
    ++contentGeneration_;
    auto texture = std::make_unique<GLTexture>();
    if (!texture->create(kPlaceholderSize, kPlaceholderSize, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes,
            placeholderPixels(kPlaceholderSize)))
        fatalError("the placeholder texture cannot be created");
    texture->setFilter(GLTexture::Filter::Nearest);
    entry.texture = std::move(texture);
    entry.opacity.reset();
    entry.steps.reset();
    entry.placeholder = true;
    entry.width = kPlaceholderSize;
    entry.height = kPlaceholderSize;
}
