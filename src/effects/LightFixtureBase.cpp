/*
 * Runs one light fixture: it resolves the chosen style into a prepared copy, animates and draws
 * that copy, and hands its lights to the renderer. applyStyle must run before drawing and again
 * after the style or offsets change, as it rebuilds the copy and restarts the flicker. draw
 * advances the flicker, draws the sprites and then the glows over them; the on sprites record
 * where they were drawn, and attached glows and lights follow those points. submitLights reads the
 * recorded points and the flicker without changing either.
 */
#include "effects/LightFixtureBase.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"

#include <algorithm>

namespace {

const uint32_t kLightTexture = NameHash(kLightSheet).value;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

int32_t truncatedLightFixtureBase(double value) { return lightTruncated(value); }

// Offsets from data may sit anywhere in the 32-bit range; moving them saturates.
int32_t moved(int32_t value, int32_t by) { return truncatedLightFixtureBase(double(value) + double(by)); }

uint32_t glowColour(const LightGlowDef& glow)
{
    // The parts are added, not masked, so they stay in their own bytes only while each lies in 0
    // to 255: red 255, green 128, blue 0 gives 0xFFFF8000.
    return 0xFF000000u + uint32_t(glow.red) * 65536u + uint32_t(glow.green) * 256u + uint32_t(glow.blue);
}

} // namespace

// The prepared style and the flicker state are not listed: applyStyle derives them again from the
// style, the offsets and fresh random numbers.
void LightFixtureBase::appendFields(SerialFieldList& fields)
{
    fields.push_back(makeInt32Field(legacyStyle));
    fields.push_back(makeInt32Field(styleHash));
    fields.push_back(makeBoolField(switchedOff));
    fields.push_back(makeStringField(name));
    fields.push_back(makeStringField(flagName));
    fields.push_back(makeBoolField(checkFlagFalse));
    fields.push_back(makeInt32Field(offsetX));
    fields.push_back(makeInt32Field(offsetY));
}

void LightFixtureBase::appendEditorProperties(std::vector<PropertyDescriptor>& rows)
{
    std::vector<PropertyChoice> styles;
    for (const auto& [key, definition] : lightDefRegistry())
        styles.push_back({definition.name, int32_t(key)});
    // The registry is ordered by hash, which means nothing to a reader of the list. The default
    // index below is a position in the sorted list, so the sort must come first.
    std::sort(styles.begin(), styles.end(),
        [](const PropertyChoice& a, const PropertyChoice& b) { return a.label < b.label; });
    // A new fixture shows the style it would take unresolved.
    int32_t defaultIndex = 0;
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i].label == kLegacyStyles[0])
            defaultIndex = int32_t(i);
    // The choice values are the hashes as signed integers with the same 32 bits, so the property
    // can write straight into styleHash. defaultIndex stays 0 when the first legacy style is not
    // defined.
    rows.push_back(choiceProperty("Style", reinterpret_cast<int32_t*>(&styleHash), defaultIndex, std::move(styles)));
    rows.push_back(textProperty("Name", kMaxTextLength, &name, ""));
    rows.push_back(textProperty("Enabled by Flag\n", kMaxTextLength, &flagName, ""));
    rows.push_back(numberProperty(PropBool, "Check flag==false", 0, 1, &checkFlagFalse, 0));
    rows.push_back(numberProperty(PropBool, "Start Off", 0, 1, &switchedOff, 0));
    rows.push_back(numberProperty(PropInt32, "X offset", -kMaxOffset, kMaxOffset, &offsetX, 0));
    rows.push_back(numberProperty(PropInt32, "Y offset", -kMaxOffset, kMaxOffset, &offsetY, 0));
}

void LightFixtureBase::updateSwitch(World* stage)
{
    // Without a flag the fixture keeps the state that "Start Off" gave it.
    if (flagName.empty())
        return;
    // Only a flag value of 1 counts as set. With checkFlagFalse off, a set flag lights the fixture
    // and any other value puts it out; with checkFlagFalse on, the two cases swap.
    switchedOff = (getNamedFlag(stage, flagName) == 1) == checkFlagFalse;
}

void LightFixtureBase::applyStyle()
{
    // The old style number counts only while there is no hash. Once resolved, the hash is kept and
    // wins from then on.
    if (styleHash == 0) {
        if (legacyStyle >= 0 && legacyStyle < kLegacyStyleCount) {
            styleHash = NameHash(kLegacyStyles[legacyStyle]).value;
        } else {
            logWarning("A light fixture names the old style " + std::to_string(legacyStyle)
                + ", which is not one of 0 to " + std::to_string(kLegacyStyleCount - 1) + "; it shows nothing");
        }
    }
    // A hash of 0 is not looked up, since the lookup would insert an empty definition under it.
    // Starting from a fresh copy also keeps the offsets added below from piling up when this runs
    // again.
    def = styleHash != 0 ? preparedLightDef(styleHash) : LightDef {};
    GameRandomStream& random = lightRandom();
    // Each fixture draws its own period, a whole number of frames in microseconds, so that
    // neighbours need not flicker in step.
    period = uint32_t(random.next() % kPeriodFrameChoices + kMinPeriodFrames) * kFrameMicros;
    periodElapsed = 0;
    // With both ends equal, the factor is exactly 1 until a first period ends, and it stays there
    // for a style that does not flicker.
    intensity = previousIntensity = 1.0f;
    for (LightVariant* variant : {&def.on, &def.off}) {
        for (LightSpriteDef& sprite : variant->sprites) {
            sprite.offsetX = moved(sprite.offsetX, offsetX);
            sprite.offsetY = moved(sprite.offsetY, offsetY);
            if (sprite.kind == kLightSpriteFlame || sprite.kind == kLightSpriteBigFlame) {
                // A random first frame keeps flames of one style from all looking alike; the test
                // for 0 guards the remainder against an empty list.
                const size_t count = lightFlameFramesOf(sprite.prefixHash).size();
                sprite.frameIndex = count > 0 ? int32_t(size_t(random.next()) % count) : 0;
            }
        }
        for (LightSourceDef& source : variant->lights) {
            source.light.x += float(offsetX);
            source.light.y += float(offsetY);
        }
        for (LightGlowDef& glow : variant->glows) {
            glow.offsetX = moved(glow.offsetX, offsetX);
            glow.offsetY = moved(glow.offsetY, offsetY);
        }
    }
}

void LightFixtureBase::advanceFlicker(int32_t elapsed)
{
    // The counter is unsigned, so a negative step is taken as 0 instead of wrapping to a huge
    // time.
    periodElapsed += uint32_t(std::max(elapsed, 0));
    if (periodElapsed <= period)
        return;
    previousIntensity = intensity;
    // The excess is carried over: with a period of 50000, a count of 60000 leaves 10000. At most
    // one period is used up per call, so a long step may leave more than a period behind.
    periodElapsed -= period;
    newPeriod = true;
    // Gives 0.5 to 1.4999. The old value was saved above, so the light glides from it to the new
    // one during the next period.
    intensity = float(lightRandom().next() % 10000 + 5000) / 10000.0f;
}

float LightFixtureBase::flickerFactor() const
{
    // A frame longer than a period (a stall) leaves more than one period counted: the factor stays
    // at the newest intensity rather than running past it.
    const float along = period > 0 ? std::min(float(periodElapsed) / float(period), 1.0f) : 1.0f;
    // Linear between the two: going from 0.6 to 1.2, the factor halfway through the period is 0.9.
    return previousIntensity + (intensity - previousIntensity) * along;
}

void LightFixtureBase::draw(float x, float y, float alpha, int32_t elapsed)
{
    // Set again only by advanceFlicker below, so flame frames change at most once per draw. In a
    // variant without flicker it stays false, and its flames hold their frame.
    newPeriod = false;
    if (activeVariant().flicker != kLightFlickerNone)
        advanceFlicker(elapsed);
    SpriteRender* sprites = currentSpriteRender();
    if (switchedOff) {
        drawOffSprites(x, y, alpha, elapsed);
        if (sprites)
            sprites->setBlendMode(kBlendAdditive);
        drawGlows(def.off, x, y, false);
    } else {
        // The sprites must come before the glows, because attached glows read the points recorded
        // here in the same draw.
        drawOnSprites(x, y, alpha, elapsed);
        if (sprites)
            sprites->setBlendMode(kBlendAdditive);
        drawGlows(def.on, x, y, true);
    }
    // The sprite renderer is shared, so normal blending is put back for whatever is drawn next.
    if (sprites)
        sprites->setBlendMode(kBlendAlpha);
}

void LightFixtureBase::drawOnSprites(float x, float y, float alpha, int32_t elapsed)
{
    SpriteRender* sprites = currentSpriteRender();
    GameRandomStream& random = lightRandom();
    for (LightSpriteDef& sprite : def.on.sprites) {
        const float sx = x + float(sprite.offsetX);
        const float sy = y + float(sprite.offsetY);
        switch (sprite.kind) {
        case kLightSpriteStatic:
            if (sprite.frame && sprites)
                sprites->addComplex(sx, sy, 0.0f, kLightTexture, sprite.frame.get(), kWhite);
            // The frame's centre: what a light attached to it follows.
            if (sprite.frame) {
                // Preparing moved the offset from the centre to the corner, and this adds the half
                // size back: with x at 100, an offset of -8 and a width of 16, sx is 92 and the
                // point is 100. It is recorded even without a sprite renderer, as the lights still
                // need it.
                sprite.placedX = truncatedLightFixtureBase(double(sx) + double(sprite.frame->width) * 0.5);
                sprite.placedY = truncatedLightFixtureBase(double(sy) + double(sprite.frame->height) * 0.5);
                sprite.placed = true;
            }
            break;
        case kLightSpriteAnimated: {
            if (!sprite.animation)
                break;
            if (sprite.selection == kLightSelectionRandom) {
                if (sprite.countdown > 0) {
                    sprite.countdown -= elapsed;
                } else {
                    const int32_t r = sprite.jitter > 0 ? random.next() % sprite.jitter : 0;
                    // Period and jitter are in milliseconds and the countdown is in microseconds.
                    // A period of 500 with a jitter of 200 draws r from 0 to 199, so the next
                    // change comes after 500000 to 699000. The sum is made in double so that large
                    // values saturate instead of overflowing.
                    sprite.countdown = truncatedLightFixtureBase((double(sprite.period) + double(r)) * 1000.0);
                    if (!sprite.names.empty()) {
                        const size_t pick = size_t(random.next()) % sprite.names.size();
                        sprite.animation->setAnimation(NameHash(sprite.names[pick]).value);
                    }
                }
            } else if (sprite.selection == kLightSelectionSequential) {
                if (sprite.countdown >= 0) {
                    sprite.countdown -= elapsed;
                } else {
                    // A jitter below 1 adds nothing, as the random selection does.
                    const int32_t r = sprite.jitter > 0 ? random.next() % sprite.jitter : 0;
                    sprite.countdown = moved(sprite.period, r);
                    if (!sprite.names.empty())
                        sprite.animation->setAnimation(NameHash(sprite.names.front()).value);
                }
            }
            sprite.animation->update(elapsed);
            const Vec2f at = sprite.animation->place(sx, sy + kAnimatedDrop, sx, sy + kAnimatedDrop, alpha);
            sprite.placedX = truncatedLightFixtureBase(at.x);
            sprite.placedY = truncatedLightFixtureBase(at.y);
            sprite.placed = true;
            sprite.animation->draw(kWhite);
            break;
        }
        case kLightSpriteFlame:
        case kLightSpriteBigFlame: {
            // A prefix without frames (or fewer than before a reload) draws nothing.
            const std::vector<SpriteFrame>& frames = lightFlameFramesOf(sprite.prefixHash);
            // Leaving here records no point, so lights attached to a flame that was never drawn
            // stay at the fixture's anchor.
            if (frames.empty())
                break;
            const int32_t count = int32_t(std::min<size_t>(frames.size(), size_t(INT32_MAX)));
            if (newPeriod) {
                // A flame jumps to a random frame, perhaps the same one again, while a big flame
                // steps in order and wraps: of 5 frames, 4 is followed by 0.
                sprite.frameIndex
                    = sprite.kind == kLightSpriteFlame ? random.next() % count : (sprite.frameIndex + 1) % count;
            }
            // The list may have shrunk in a reload since the index was chosen, and without a new
            // period nothing else brings it back into range.
            if (sprite.frameIndex < 0 || sprite.frameIndex >= count)
                sprite.frameIndex = 0;
            if (sprites)
                sprites->addComplex(sx, sy, 0.0f, kLightTexture, &frames[size_t(sprite.frameIndex)], kWhite);
            // The pivot is the flame's foot, so the drawing point serves as it is, with no half
            // size to add.
            sprite.placedX = truncatedLightFixtureBase(sx);
            sprite.placedY = truncatedLightFixtureBase(sy);
            sprite.placed = true;
            break;
        }
        default:
            break;
        }
    }
}

void LightFixtureBase::drawOffSprites(float x, float y, float alpha, int32_t elapsed)
{
    SpriteRender* sprites = currentSpriteRender();
    for (LightSpriteDef& sprite : def.off.sprites) {
        // Flame kinds draw nothing while the fixture is off. No points are recorded here either,
        // which is why draw asks for the off glows unattached.
        if (sprite.kind == kLightSpriteStatic && sprite.frame) {
            if (sprites)
                sprites->addComplex(x + float(sprite.offsetX), y + float(sprite.offsetY), 0.0f, kLightTexture,
                    sprite.frame.get(), kWhite);
        } else if (sprite.kind == kLightSpriteAnimated && sprite.animation) {
            sprite.animation->update(elapsed);
            sprite.animation->place(x, y + kAnimatedDropOff, x, y + kAnimatedDropOff, alpha);
            sprite.animation->draw(kWhite);
        }
    }
}

void LightFixtureBase::drawGlows(const LightVariant& variant, float x, float y, bool attached)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    for (const LightGlowDef& glow : variant.glows) {
        float baseX = x;
        float baseY = y;
        if (attached) {
            // Recorded points are whole pixels, so the anchor is truncated as well, and attached
            // and unattached glows line up on the same grid.
            baseX = float(truncatedLightFixtureBase(x));
            baseY = float(truncatedLightFixtureBase(y));
            const LightSpriteDef* sprite = variant.attachedSprite(glow.attachedTo);
            if (sprite && sprite->placed) {
                baseX = float(sprite->placedX);
                baseY = float(sprite->placedY);
            }
        }
        sprites->addComplex(baseX + float(glow.offsetX), baseY + float(glow.offsetY), 0.0f, kLightTexture, &glow.frame,
            glowColour(glow));
    }
}

void LightFixtureBase::submitLights(float x, float y)
{
    GameRenderer& renderer = gameRenderer();
    if (switchedOff) {
        for (const LightSourceDef& source : def.off.lights) {
            RenderLight light = source.light;
            light.x = x;
            light.y = y;
            renderer.addLight(light);
        }
        return;
    }
    const float t = flickerFactor();
    const auto scaled
        = [t](int32_t value) { return truncatedLightFixtureBase(double(value) + double(value) * double(t)); };
    for (const LightSourceDef& source : def.on.lights) {
        // Works on a copy: position and colour are changed below, and in the definition itself
        // those changes would add up with every call.
        RenderLight light = source.light;
        const LightSpriteDef* sprite = def.on.attachedSprite(source.attachedTo);
        if (sprite && sprite->placed) {
            // The point is the one from the latest draw, so a light follows its sprite's
            // animation. The light's own offset is added to it, not replaced.
            light.x += float(sprite->placedX);
            light.y += float(sprite->placedY);
        } else {
            light.x += x;
            light.y += y;
        }
        // The factor comes on top of the written colour: 100 is sent as 150 at a factor of 0.5 and
        // as 200 at 1, the steady value. Results may pass 255, and scaled saturates them only at
        // the 32-bit limits.
        light.red = scaled(light.red);
        light.green = scaled(light.green);
        light.blue = scaled(light.blue);
        renderer.addLight(light);
    }
}

int32_t LightFixtureBase::mountedSide() const
{
    // Asks the registry and not the prepared copy, so the answer follows a reload at once. It uses
    // find so that asking about an unknown style does not insert an empty one.
    const LightDefRegistry& registry = lightDefRegistry();
    const auto found = registry.find(styleHash);
    return found == registry.end() ? kLightMountedNone : found->second.mounted;
}
