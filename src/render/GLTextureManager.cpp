#include "render/GLTextureManager.h"

#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "platform/PngImage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Image files larger than this are refused before being read.
constexpr size_t kMaxImageFileBytes = size_t(256) << 20;
// Images decoded at once in one update: enough to keep every decoding thread busy while bounding
// the memory the decoded pixels take before their upload (two groups at most: one uploading, the
// next decoding).
constexpr size_t kDecodeGroup = 16;
// Threads that decode besides the GL thread, which decodes too.
constexpr unsigned kMaxDecodeHelpers = 3;

// Reads and decodes the files at `paths` (empty paths are skipped) on up to four threads: start-up
// loads tens of megabytes of images before its first frame, and libpng decodes one image per
// thread. Results in the order of `paths`.
std::vector<DecodedImage> decodeImageFiles(const std::vector<std::string>& paths)
{
    std::vector<DecodedImage> out(paths.size());
    std::atomic<size_t> next {0};
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < paths.size(); i = next.fetch_add(1)) {
            if (paths[i].empty())
                continue;
            const auto bytes = readWholeFile(paths[i], kMaxImageFileBytes);
            if (!bytes)
                out[i].error = "cannot be read";
            else
                out[i].decoded = decodePng(*bytes, out[i].image, out[i].error, RowOrder::BottomFirst);
        }
    };
    const size_t files = size_t(std::count_if(paths.begin(), paths.end(), [](const auto& p) { return !p.empty(); }));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min<size_t>({files > 0 ? files - 1 : 0, cores - 1, kMaxDecodeHelpers});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (auto& thread : threads)
        thread.join();
    return out;
}

// Magenta and black squares of 8 texels, magenta at the top-left corner: unmistakable wherever a
// missing image is drawn. Rows from the bottom, as GL takes them.
std::vector<uint8_t> placeholderPixels(int side)
{
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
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

void GLTextureManager::releaseTextures()
{
    std::lock_guard guard(lock_);
    for (auto& [hash, entry] : textures_)
        entry.texture.reset();
}

std::string_view GLTextureManager::textureName(std::string_view file)
{
    const size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? file : file.substr(0, dot);
}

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

void GLTextureManager::getTextureSize(NameHash texture, int* width, int* height)
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    if (found == textures_.end())
        return;
    *width = found->second.width;
    *height = found->second.height;
}

GLTexture* GLTextureManager::getTexture(NameHash texture)
{
    std::lock_guard guard(lock_);
    const auto found = textures_.find(texture);
    return found != textures_.end() ? found->second.texture.get() : nullptr;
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

size_t GLTextureManager::pendingCount() const
{
    std::lock_guard guard(lock_);
    return pending_.size();
}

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
            entry.lastWrite = *written;
            pending_.push_back(hash);
        }
    }
}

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

void GLTextureManager::update()
{
    if (watch_)
        pollWatcher();
    std::lock_guard guard(lock_);
    if (pending_.empty()) {
        if (scanOwed_) {
            scanOwed_ = false;
            reloadChangedFiles();
        }
        return;
    }
    // Each texture once, in the order first queued; the files of a group are read and decoded in
    // parallel, then uploaded in that order on this thread (the only one with the GL context).
    std::vector<NameHash> queue;
    queue.reserve(pending_.size());
    std::unordered_map<NameHash, bool> queued;
    for (const NameHash hash : pending_) {
        if (queued.emplace(hash, true).second)
            queue.push_back(hash);
    }
    pending_.clear();
    // The next group decodes while this one uploads, so the uploads hide most of the decoding.
    const auto decodeGroup = [this, &queue](size_t first) {
        const size_t count = std::min(kDecodeGroup, queue.size() - first);
        std::vector<std::string> paths(count);
        for (size_t i = 0; i < count; ++i)
            paths[i] = textures_[queue[first + i]].path;
        return std::async(std::launch::async, decodeImageFiles, std::move(paths));
    };
    std::future<std::vector<DecodedImage>> decoding = decodeGroup(0);
    for (size_t first = 0; first < queue.size(); first += kDecodeGroup) {
        std::vector<DecodedImage> images = decoding.get();
        if (first + kDecodeGroup < queue.size())
            decoding = decodeGroup(first + kDecodeGroup);
        for (size_t i = 0; i < images.size(); ++i)
            loadEntry(queue[first + i], textures_[queue[first + i]], images[i]);
    }
    if (scanOwed_) {
        scanOwed_ = false;
        reloadChangedFiles();
    }
}

void GLTextureManager::loadEntry(NameHash hash, TextureEntry& entry, DecodedImage& decoded)
{
    if (entry.path.empty()) {
        auto texture = std::make_unique<GLTexture>();
        const auto pixels
            = entry.format == GLTexture::Format::Alpha8 ? GLTexture::Pixels::AlphaBytes : GLTexture::Pixels::ArgbWords;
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
        const bool inPlace = current != nullptr && !entry.placeholder && current->width() == image.width
            && current->height() == image.height && current->format() == GLTexture::Format::Rgba8;
        bool loaded = false;
        if (inPlace) {
            loaded = current->upload(0, 0, image.width, image.height, GLTexture::Pixels::RgbaBytes, image.pixels);
        } else {
            auto texture = std::make_unique<GLTexture>();
            loaded = texture->create(
                image.width, image.height, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, image.pixels);
            if (loaded)
                entry.texture = std::move(texture);
        }
        if (loaded) {
            entry.placeholder = false;
            entry.width = image.width;
            entry.height = image.height;
            if (entry.lastWrite == 0)
                entry.lastWrite = fileWriteTimeNanos(entry.path).value_or(0);
            return;
        }
        error = "is larger than the GPU accepts";
    }
    if (entry.texture) {
        // A placeholder was reported when it was made.
        if (!entry.placeholder)
            logWarning(entry.path + ": " + error + "; keeping the texture loaded before");
        return;
    }
    logWarning(entry.path + ": " + error + "; drawing a placeholder in its place");
    loadPlaceholder(entry);
}

void GLTextureManager::loadPlaceholder(TextureEntry& entry)
{
    auto texture = std::make_unique<GLTexture>();
    if (!texture->create(kPlaceholderSize, kPlaceholderSize, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes,
            placeholderPixels(kPlaceholderSize)))
        fatalError("the placeholder texture cannot be created");
    texture->setFilter(GLTexture::Filter::Nearest);
    entry.texture = std::move(texture);
    entry.placeholder = true;
    entry.width = kPlaceholderSize;
    entry.height = kPlaceholderSize;
}
