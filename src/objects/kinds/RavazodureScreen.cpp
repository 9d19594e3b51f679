/*
 * Shows a fetched total as nine digit sprites over a sign. The constructor looks the sprites up
 * once, reset and update copy the uploader's status, and drawBack reads only that copy. Whether
 * the object stays is decided in reset alone.
 */
#include "objects/kinds/RavazodureScreen.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "render/SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const ObjectKindRegistration kPromo("promo_screen", objectFactory<RavazodureScreen>());

constexpr const char* kSheet = "setpiece";
// The digits' image names: this template with its third character replaced by the digit.
constexpr const char* kDigitTemplate = "ds1.png";
constexpr const char* kSignImage = "dsign.png";
constexpr float kDigitStep = 11.0f;
constexpr float kGroupGap = 6.0f;
constexpr float kDigitsX = 32.0f;
constexpr float kDigitsY = 40.0f;
constexpr float kTopInset = 10.0f;

RavazodureStatus fetchedStatus() { return feedbackUploads().status(); }

} // namespace

RavazodureScreen::RavazodureScreen(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
    const SpriteSheet& sheet = getSpriteRegistry().getSheet(kSheet);
    std::string name = kDigitTemplate;
    for (size_t digit = 0; digit < digitFrames.size(); ++digit) {
        // The names run from ds0.png to ds9.png, so a digit's value is also its index in
        // digitFrames.
        name[2] = char('0' + digit);
        digitFrames[digit] = sheet.getFrame(NameHash(name).value);
    }
    signFrame = sheet.getFrame(NameHash(kSignImage).value);
}

SerialFieldList RavazodureScreen::fields() { return {makeInt32Field(areaWidth), makeInt32Field(areaHeight)}; }

bool RavazodureScreen::occupies(int32_t atCol, int32_t atRow)
{
    return atCol >= col && atRow >= row && int64_t(atCol) < int64_t(col) + areaWidth
        && int64_t(atRow) < int64_t(row) + areaHeight;
}

void RavazodureScreen::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = areaWidth;
    outHeight = areaHeight;
}

void RavazodureScreen::reset()
{
    status = fetchedStatus();
    // The test uses the copy just taken. update doesn't repeat it, so a flag cleared later has no
    // effect here until the next reset.
    if (!status.gems.present || saveGame().getFlag(kOpenFlag) == 0)
        remove();
}

void RavazodureScreen::update()
{
    // Counting from 0, the first 5399 calls return here and the 5400th takes a new copy.
    if (++ticks < kRefreshTicks)
        return;
    status = fetchedStatus();
    ticks = 0;
}

std::array<char, RavazodureScreen::kDigitPlaces + 1> RavazodureScreen::digitsOf(int32_t value)
{
    std::array<char, kDigitPlaces + 1> digits {};
    // 1234567 becomes "001234567" and -5 becomes nine zeros; the tenth byte holds the terminator.
    // The padding has to be zeros, because drawBack subtracts '0' from each place and a space
    // would index outside digitFrames.
    std::snprintf(digits.data(), digits.size(), "%09d", std::clamp(value, 0, kMostShown));
    return digits;
}

void RavazodureScreen::drawBack(float, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const uint32_t texture = NameHash(kSheet).value;
    const float x = float(col * 32);
    const float y = float(row * 32) + kTopInset;
    sprites->addComplex(x, y, 0.0f, texture, &signFrame, 0xFFFFFFFFu);
    const auto digits = digitsOf(status.gems.value);
    for (int i = 0; i < kDigitPlaces; ++i) {
        const SpriteFrame& frame = digitFrames[size_t(digits[size_t(i)] - '0')];
        const int group = i / 3;
        // Digits stand in groups of three, and a frame narrower than 10 pixels moves right by a
        // quarter of the difference. The fifth digit (i = 4) with a width of 6 lands at x + 32 +
        // 44 + 6 + 1, which is x + 83.
        const float at
            = x + kDigitsX + kDigitStep * float(i) + kGroupGap * float(group) + (10.0f - frame.width) * 0.25f;
        sprites->addComplex(at, y + kDigitsY, 0.0f, texture, &frame, 0xFFFFFFFFu);
    }
}
