#pragma once
// The light fixtures: lamps, torches, glowing mushrooms and signs whose look comes from a light
// definition (effects/LightFixtureBase.h). "light_fixture" stands on its cell and lights always;
// "light_fixture_under" is drawn behind the tiles and lights only while its cell is uncovered;
// "light_deco" hangs on a tile as a decoration does (falling or breaking when the tile goes).
// Owned by their world's object list; GUI thread only.

#include "effects/LightFixtureBase.h"
#include "objects/DecoObject.h"
#include "objects/GameObject.h"

#include <cstdint>

class LightFixtureStatic : public Objects::GameObject, public LightFixtureBase
{
public:
    LightFixtureStatic(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void update() override;
    void reset() override;
    void buildVisuals() override { applyStyle(); }
    // The sprites and glows around the cell's centre, in the back pass.
    void drawBack(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;

protected:
    World* flagWorld() const;
    float anchorX() const { return float(col) * 32.0f + 16.0f; }
    float anchorY() const { return float(row) * 32.0f + 16.0f; }
};

class LightFixtureUnder : public LightFixtureStatic
{
public:
    LightFixtureUnder(int32_t col, int32_t row);

    // The cell is uncovered when no tile, miner or object occupies it; the switch follows.
    void update() override;
    void reset() override;
    void drawBack(float, int32_t) override { }
    // Behind the tiles, covered or not.
    void drawBackest(float alpha, int32_t elapsed) override;
    // Only while uncovered.
    void drawLight(float alpha, int32_t elapsed) override;

    bool uncovered = true;
};

class LightFixtureDeco : public DecoObject, public LightFixtureBase
{
public:
    LightFixtureDeco(int32_t col, int32_t row);

    // The decoration's fields, then the fixture's.
    SerialFieldList fields() override;
    // The fixture's seven rows only.
    std::vector<PropertyDescriptor> editorProperties() override;
    // Hangs on the side its style is mounted on.
    bool isValidOnLoad() override;
    void update() override;
    void reset() override { }
    void buildVisuals() override;
    // Behind the player with "Draw in BG", else in front, between its previous and current cell.
    void drawBack(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;

    // The top-left pixel it was last drawn at.
    float cachedX = 0.0f;
    float cachedY = 0.0f;

private:
    void drawAt(float alpha, int32_t elapsed);
};
