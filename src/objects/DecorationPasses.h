#pragma once
// What the animated and the static decorations share: one concrete class for each pass a picture
// may draw on, and the editor rows after their picture row. GUI thread only.

#include "objects/GameObject.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class DecorationPass
{
    Backest,
    Back,
    Front,
};

// `Base` drawing with `Draw` on one pass only.
template <class Base, void (Base::*Draw)(float, int32_t), DecorationPass Pass>
class DecorationOnPass final : public Base
{
public:
    using Base::Base;
    void drawBackest(float alpha, int32_t elapsed) override
    {
        if constexpr (Pass == DecorationPass::Backest)
            (this->*Draw)(alpha, elapsed);
    }
    void drawBack(float alpha, int32_t elapsed) override
    {
        if constexpr (Pass == DecorationPass::Back)
            (this->*Draw)(alpha, elapsed);
    }
    void drawFront(float alpha, int32_t elapsed) override
    {
        if constexpr (Pass == DecorationPass::Front)
            (this->*Draw)(alpha, elapsed);
    }
};

constexpr int32_t kDecorationMaxOffset = 32;
constexpr int32_t kDecorationMaxStartTick = 999999;

// The picture row (`PropCustom` with `label` and `picker`, the editor's control; without the editor
// there is none and the row edits nothing), then "X offset", "Y offset", "Flip X" and "Start on
// Frame".
std::vector<PropertyDescriptor> decorationProperties(const char* label,
    std::shared_ptr<Objects::CustomSettingObject> picker, int32_t* xOffset, int32_t* yOffset, bool* flipX,
    int32_t* startTick);
