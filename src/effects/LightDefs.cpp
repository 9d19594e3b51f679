/*
 * Turns JSON text into light definitions and makes copies of them that are ready to draw. Loading
 * clears the registry, adds the definitions of each file and then gathers the flame frames; a
 * definition stays as written, with names and offsets but no frames. preparedLightDef copies an
 * entry and resolves its sprites and glows against the "lights" sheet, changing only the copy.
 * Limits on file size, list lengths, definitions and frames bound what loading can cost. Values
 * that leave floating point for integers here go through lightTruncated.
 */
#include "effects/LightDefs.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"
#include "render/SpriteRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A definition file larger than this is refused before it is read.
constexpr std::size_t kMaxLightFileBytes = std::size_t(4) << 20;
// No style needs more; a list that claims more is cut here, so a small file of empty entries
// cannot make each fixture copy millions of records.
constexpr std::size_t kMaxVariantEntries = 64;
constexpr std::size_t kMaxAnimationNames = 64;
// The registry holds at most this many definitions; further names are skipped.
constexpr std::size_t kMaxLightDefs = 4096;
// A flame prefix has at most this many numbered frames.
constexpr int kMaxFlameFrames = 1000;

int32_t truncated(double value) { return lightTruncated(value); }

// One definition file being read: its name for the warnings, and the tally that gives each kind of
// warning once however many entries of the file hit it.
struct FileReading
{
    // A reference, so a FileReading must not outlive the name passed to addLightDefsFromText.
    const std::string& what;
    WarningTally warnings;
};

int32_t flickerOf(const std::string& text, int32_t current)
{
    if (text == "flame")
        return kLightFlickerFlame;
    if (text == "bigflame")
        return kLightFlickerBigFlame;
    // An unknown word leaves the value as it was, which is none unless an earlier "flicker" member
    // of the same variant set it.
    return current;
}

int32_t spriteKindOf(const std::string& text)
{
    if (text == "animated")
        return kLightSpriteAnimated;
    if (text == "flame")
        return kLightSpriteFlame;
    if (text == "bigflame")
        return kLightSpriteBigFlame;
    return kLightSpriteStatic;
}

int32_t selectionOf(const std::string& text)
{
    if (text == "random")
        return kLightSelectionRandom;
    if (text == "sequential")
        return kLightSelectionSequential;
    return kLightSelectionNone;
}

void readVariation(const JsonNode& node, LightSpriteDef& sprite, FileReading& file)
{
    for (const JsonNode& member : node) {
        const std::string_view name = member.name();
        if (name == "names") {
            for (const JsonNode& entry : member) {
                if (sprite.names.size() >= kMaxAnimationNames) {
                    file.warnings.add(file.what + ": more than " + std::to_string(kMaxAnimationNames)
                        + " animation names in one variation; the rest are skipped");
                    break;
                }
                sprite.names.push_back(entry.asString());
            }
        } else if (name == "selection") {
            sprite.selection = selectionOf(member.asString());
        } else if (name == "period") {
            sprite.period = member.asInt();
        } else if (name == "jitter") {
            sprite.jitter = member.asInt();
        }
    }
    // Copied after the loop, so that it holds the final period wherever "period" stands among the
    // members.
    sprite.countdown = sprite.period;
}

void readSprite(const JsonNode& node, LightSpriteDef& sprite, FileReading& file)
{
    for (const JsonNode& member : node) {
        const std::string_view name = member.name();
        if (name == "type")
            sprite.kind = spriteKindOf(member.asString());
        else if (name == "name")
            sprite.name = member.asString();
        else if (name == "offset")
            readJsonPoint(member, sprite.offsetX, sprite.offsetY);
        else if (name == "flipx")
            sprite.flipX = member.asBool() ? 1 : 0;
        else if (name == "flipy")
            sprite.flipY = member.asBool() ? 1 : 0;
        else if (name == "variation")
            readVariation(member, sprite, file);
    }
    // Taken after the loop for the same reason as the countdown: "offset" may come at any place in
    // the object.
    sprite.placedX = sprite.offsetX;
    sprite.placedY = sprite.offsetY;
}

void readLight(const JsonNode& node, LightSourceDef& source)
{
    RenderLight& light = source.light;
    for (const JsonNode& member : node) {
        const std::string_view name = member.name();
        if (name == "type") {
            // Every type other than "point" is read as an arc, a misspelt one included.
            light.kind = member.asString() == "point" ? RenderLight::kPoint : RenderLight::kArc;
        } else if (name == "height") {
            light.height = float(member.asNumber());
        } else if (name == "radius") {
            light.radius = member.asInt();
        } else if (name == "start angle") {
            light.startAngle = int16_t(member.asInt());
        } else if (name == "end angle") {
            light.endAngle = int16_t(member.asInt());
        } else if (name == "color") {
            readJsonColor(member, light.red, light.green, light.blue);
        } else if (name == "offset") {
            // The light keeps its offset as floats while readJsonPoint fills integers, so the
            // values pass through two locals that start from the present offset.
            int32_t x = truncated(light.x);
            int32_t y = truncated(light.y);
            readJsonPoint(member, x, y);
            light.x = float(x);
            light.y = float(y);
        } else if (name == "attached to") {
            source.attachedTo = member.asInt();
        }
    }
}

void readGlow(const JsonNode& node, LightGlowDef& glow)
{
    for (const JsonNode& member : node) {
        const std::string_view name = member.name();
        if (name == "name")
            glow.name = member.asString();
        else if (name == "radius")
            glow.radius = member.asInt();
        else if (name == "color")
            readJsonColor(member, glow.red, glow.green, glow.blue);
        else if (name == "offset")
            readJsonPoint(member, glow.offsetX, glow.offsetY);
        else if (name == "attached to")
            glow.attachedTo = member.asInt();
    }
}

// Appends one entry per element of the array to `list` and reads the element into it.
template <typename Entry, typename Read>
void readList(const JsonNode& array, std::vector<Entry>& list, FileReading& file, const char* listName, Read read)
{
    for (const JsonNode& element : array) {
        // The limit counts what the list already holds, so a variant that gives the same list
        // twice shares the 64 places between both.
        if (list.size() >= kMaxVariantEntries) {
            file.warnings.add(file.what + ": more than " + std::to_string(kMaxVariantEntries) + " " + listName
                + " in one variant; the rest are skipped");
            return;
        }
        // The entry is added before it is read, so an element with no usable member still takes
        // its place. Attachments name sprites by index, and dropping such an element would shift
        // every later sprite under them.
        list.emplace_back();
        read(element, list.back());
    }
}

void readVariant(const JsonNode& node, LightVariant& variant, FileReading& file)
{
    // The lists may already hold entries when a name is defined again, but the flicker starts over
    // and comes only from the text being read.
    variant.flicker = kLightFlickerNone;
    for (const JsonNode& member : node) {
        const std::string_view name = member.name();
        if (name == "sprites")
            readList(member, variant.sprites, file, "sprites",
                [&file](const JsonNode& n, LightSpriteDef& s) { readSprite(n, s, file); });
        else if (name == "lights")
            readList(member, variant.lights, file, "lights", readLight);
        else if (name == "glows")
            readList(member, variant.glows, file, "glows", readGlow);
        else if (name == "flicker")
            variant.flicker = flickerOf(member.asString(), variant.flicker);
    }
}

SpriteSheet& lightSheet() { return getSpriteRegistry().getSheet(kLightSheet); }

} // namespace

void initLightDefRegistry()
{
    lightDefRegistry();
    lightFlameFrames();
}

LightDefRegistry& lightDefRegistry()
{
    static LightDefRegistry registry;
    return registry;
}

// Map entries do not move when others are inserted, so the reference holds until the registry is
// next cleared. Since a lookup may insert, use find where a missing style must leave no trace.
LightDef& lightDefByHash(uint32_t hash) { return lightDefRegistry()[hash]; }

LightFlameFrames& lightFlameFrames()
{
    static LightFlameFrames frames;
    return frames;
}

const std::vector<SpriteFrame>& lightFlameFramesOf(uint32_t prefixHash)
{
    // One shared empty list lets a miss return a valid reference without adding an entry to the
    // map.
    static const std::vector<SpriteFrame> kNone;
    const LightFlameFrames& frames = lightFlameFrames();
    const auto found = frames.find(prefixHash);
    return found == frames.end() ? kNone : found->second;
}

void loadLightDefs() { loadLightDefsFrom("./objdefs/lights/"); }

void loadLightDefsFrom(const std::string& folder)
{
    // Cleared first because addLightDefsFromText only adds: without this, a reload would append
    // every sprite, light and glow a second time. Fixtures that hold prepared copies keep drawing
    // the old style until they prepare it again.
    lightDefRegistry().clear();
    forEachDefinitionFile(folder, kMaxLightFileBytes, "light definitions", addLightDefsFromText);
    loadLightFlameFrames();
}

void addLightDefsFromText(std::string_view text, const std::string& what)
{
    JsonNode root;
    if (!tryParseJson(text, what, root))
        return;
    if (root.type() != JsonObject) {
        logWarning(what + ": not a JSON object; its light definitions are skipped");
        return;
    }
    LightDefRegistry& registry = lightDefRegistry();
    FileReading file {what, {}};
    const JsonNode& definitions = root;
    for (const JsonNode& definition : definitions) {
        const uint32_t key = NameHash(definition.name()).value;
        // A full registry still accepts a name it already holds, since that adds no entry. The
        // first new name past the limit ends this text, known names after it included.
        if (registry.size() >= kMaxLightDefs && !registry.contains(key)) {
            logWarning(
                what + ": more than " + std::to_string(kMaxLightDefs) + " light definitions; the rest are skipped");
            return;
        }
        // A name met again, in this text or a later file, is read on top of its entry: sprites,
        // lights and glows are appended to those there, while "mounted" and the flicker are
        // replaced when given.
        LightDef& def = registry[key];
        def.name = std::string(definition.name());
        for (const JsonNode& member : definition) {
            const std::string_view name = member.name();
            if (name == "mounted")
                readJsonAlignment(member, def.mounted);
            else if (name == "on")
                readVariant(member, def.on, file);
            else if (name == "off")
                readVariant(member, def.off, file);
        }
    }
}

void loadLightFlameFrames()
{
    LightFlameFrames& frames = lightFlameFrames();
    frames.clear();
    const SpriteSheet& sheet = lightSheet();
    for (const char* prefix : kLightFlamePrefixes) {
        // The entry is made before any frame is found, so a prefix without frames has an empty
        // list.
        std::vector<SpriteFrame>& list = frames[NameHash(prefix).value];
        for (int n = 1; n <= kMaxFlameFrames; ++n) {
            SpriteFrame frame = sheet.getFrame(NameHash(std::string(prefix) + std::to_string(n) + ".png").value);
            // A width of 0 marks a frame the sheet does not have. Numbering must have no gaps:
            // with "sc1.png", "sc2.png" and "sc4.png" only the first two are gathered.
            if (frame.width == 0.0f)
                break;
            // With the pivot at the foot, flame frames of different heights stand on the same
            // point as they alternate.
            frame.originX = -0.5f;
            frame.originY = -1.0f;
            list.push_back(frame);
        }
    }
}

// Call it once per copy: a static sprite's offset is shifted by half its frame, and a second call
// would shift it again.
void prepareLightSprite(LightSpriteDef& sprite)
{
    switch (sprite.kind) {
    case kLightSpriteStatic: {
        // The sprite gets a frame of its own, so the flips below do not reach other users of the
        // sheet.
        auto frame = std::make_shared<SpriteFrame>(lightSheet().getFrame(NameHash(sprite.name).value));
        if (sprite.flipX)
            frame->flipX();
        if (sprite.flipY)
            frame->flipY();
        // The definition's offset names the sprite's centre, and drawing needs the corner. With an
        // offset of 10 and a width of 25, 10 - 12.5 = -2.5 is truncated to -2.
        sprite.offsetX = truncated(double(sprite.offsetX) - double(frame->width) * 0.5);
        sprite.offsetY = truncated(double(sprite.offsetY) - double(frame->height) * 0.5);
        sprite.frame = std::move(frame);
        break;
    }
    case kLightSpriteAnimated:
        // Each prepared copy makes its own animation object, so fixtures of one style do not
        // advance each other's playback.
        sprite.animation = std::make_shared<AnimatedSprite>(kLightSheet);
        sprite.animation->setAnimation(NameHash(sprite.name).value);
        break;
    case kLightSpriteFlame:
    case kLightSpriteBigFlame:
        // The name is a flame prefix here, hashed just as loadLightFlameFrames hashes its keys;
        // only prefixes in kLightFlamePrefixes can have frames.
        sprite.prefixHash = NameHash(sprite.name).value;
        sprite.frameIndex = 0;
        break;
    default:
        break;
    }
}

void prepareLightGlow(LightGlowDef& glow)
{
    glow.frame = lightSheet().getFrame(NameHash(glow.name).value);
    // A frame the sheet lacks has no size, and stays so: it draws nothing.
    if (glow.frame.width > 0.0f && glow.frame.height > 0.0f) {
        // The radius replaces the frame's size but its aspect ratio still counts, once in each
        // direction. A 64 x 32 frame with radius 100 has a = 2 and becomes 200 wide and 50 high.
        // The check above also keeps the ratio from dividing by zero.
        const float r = float(glow.radius);
        const float a = glow.frame.width / glow.frame.height;
        glow.frame.width = r * a;
        glow.frame.height = r / a;
    }
    // Uses the new size, so it must follow the scaling: in that example an offset of (0, 0)
    // becomes (-100, -25), which centres the glow on its base point.
    glow.offsetX = truncated(double(glow.offsetX) - double(glow.frame.width) / 2.0);
    glow.offsetY = truncated(double(glow.offsetY) - double(glow.frame.height) / 2.0);
}

LightDef preparedLightDef(uint32_t hash)
{
    // A copy by value, since preparing shifts offsets in place; the registry must keep the written
    // ones for the next fixture.
    LightDef def = lightDefByHash(hash);
    for (LightVariant* variant : {&def.on, &def.off})
        for (LightSpriteDef& sprite : variant->sprites)
            prepareLightSprite(sprite);
    for (LightVariant* variant : {&def.on, &def.off})
        for (LightGlowDef& glow : variant->glows)
            prepareLightGlow(glow);
    return def;
}

int32_t lightTruncated(double value)
{
    // Clamping would let NaN through, because every comparison with it is false, and casting it is
    // undefined. Other values are clamped before the cast: 3000000000 gives 2147483647 and -2.7
    // gives -2.
    if (std::isnan(value))
        return 0;
    return int32_t(
        std::clamp(value, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

GameRandomStream& lightRandom()
{
    static GameRandomStream stream;
    return stream;
}
