#pragma once
// The promo screen (kind "promo_screen"): a sign with a nine-digit counter showing the gem total
// that the feedback uploader fetched. It stays only while the story flag "ravazodure_open" is set
// and the fetched status has the total, and draws from its own copy of the status, refreshed every
// kRefreshTicks ticks. Owned by the world's object list; GUI thread only (the copy is taken under
// the uploader's lock).

#include "feedback/FeedbackUploader.h"
#include "objects/GameObject.h"
#include "render/SpriteFrame.h"

#include <array>
#include <cstdint>

class RavazodureScreen : public Objects::GameObject
{
public:
    static constexpr int32_t kRefreshTicks = 5400;
    static constexpr int32_t kDigitPlaces = 9;
    // What nine digit places can show.
    static constexpr int32_t kMostShown = 999999999;
    static constexpr const char* kOpenFlag = "ravazodure_open";

    RavazodureScreen(int32_t col, int32_t row);

    SerialFieldList fields() override;
    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }
    // A fresh copy of the status; the screen leaves unless the copy has the gem total and the flag
    // is set.
    void reset() override;
    void update() override;
    void drawBack(float alpha, int32_t elapsed) override;

    // The nine digits drawn for a fetched value: pulled into 0 to kMostShown first, so a negative
    // or longer figure never overruns the places, and written with the buffer's size.
    static std::array<char, kDigitPlaces + 1> digitsOf(int32_t value);

    int32_t ticks = 0; // not stored
    int32_t areaWidth = 5;
    int32_t areaHeight = 2;
    RavazodureStatus status;

private:
    std::array<SpriteFrame, 10> digitFrames {};
    SpriteFrame signFrame {};
};
