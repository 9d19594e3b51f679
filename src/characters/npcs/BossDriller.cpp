/*
 * Runs a drilling machine that sinks down a shaft one row a tick, breaking what lies below and
 * shaking as it goes. update reads three named flags, hits the tiles, then descends if the drill
 * row is free, taking along the miner and the rider on top. Drawing goes by elapsed time: drawBack
 * slides the body between its previous and current cell and feeds that motion to the springs of
 * panels and treads, and drawLight hangs the lamp on the bottom panel's spring. buildVisuals has
 * to come before drawing, since it fills the frames and sets the treads at rest.
 */
#include "characters/npcs/BossDriller.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "effects/GenericChunkEmitter.h"
#include "effects/ParticleEmitter.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "tiles/TileDefs.h"
#include "world/World.h"
#include "world/WorldObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr ObjectType kRiderKind = 57;
constexpr float kCell = 32.0f;
// The body's anchor: the middle of its three columns, a little above its top row.
constexpr float kAnchorX = 48.0f;
constexpr float kAnchorY = -4.0f;
// Where the pictures hang from the anchor, pixels down.
constexpr float kHeadY = 208.0f;
constexpr float kBackY = 6.0f;
constexpr float kTopPanelY = 10.0f;
constexpr float kMidPanelY = 58.0f;
constexpr float kBottomPanelY = 140.0f;
constexpr float kBottomCapY = 198.0f;
// The treads grip the walls beside the body, upper and lower.
constexpr float kTreadX = 37.0f;
constexpr float kTreadUpperY = 57.0f;
constexpr float kTreadLowerY = 142.0f;
// Springs of the parts and the treads.
constexpr float kPartTargetLimit = 4.0f;
constexpr float kPartSwayLimit = 6.0f;
constexpr float kTreadGain = 0.05f;
constexpr float kTreadDamping = 0.85f;
constexpr float kTreadMotion = 0.2f;
constexpr float kTreadLimit = 20.0f;
constexpr float kTreadInward = 10.0f;
constexpr float kTreadLean = std::numbers::pi_v<float> / 16.0f;
constexpr float kGripOffset = 4.0f;
constexpr float kContactOffset = 6.0f;
constexpr float kContactAngle = 0.25f;
// Occupancy questions: the drill row as a character would ask, the walls as objects and tiles.
constexpr int32_t kCharacterAsker = 2;
constexpr int32_t kWallAsker = 1;
constexpr int32_t kDown = 3;
// The light under the body.
constexpr float kLightY = 155.0f;
constexpr float kLightHeight = 50.0f;
constexpr int32_t kLightRed = 512;
constexpr int32_t kLightGreen = 512;
constexpr int32_t kLightBlue = 640;
constexpr int32_t kLightRadius = 600;
// The light's angle word: a cone from 30 to 150 degrees (straight down, clockwise from +x).
constexpr uint32_t kLightAngles = 0x0096001E;
// Volume falls from 1 beyond these distances (rows, pixels) to 0.2 over the next ones.
constexpr int32_t kQuietRows = 10;
constexpr int32_t kFadeRows = 30;
constexpr float kQuietPixels = 320.0f;
constexpr float kFadePixels = 960.0f;
constexpr float kFloorVolume = 0.2f;

const uint32_t kTexture = NameHash(BossDriller::kSheet).value;

float limit(float value, float bound) { return std::clamp(value, -bound, bound); }
// A uniform sway of [-0.5, 0.5) drawn from the particle stream: drawn frames never move the
// game's own stream.
float sway() { return float(particleRandom().next() % 100 - 50) / 100.0f; }

// Returned by value, so the callers below can set origins and flip the frame on a copy of their
// own.
SpriteFrame frameOf(const char* name)
{
    return getSpriteRegistry().getSheet(BossDriller::kSheet).getFrame(NameHash(name).value);
}

// The lambda gives the registration a place to run during static initialisation; the bool itself
// carries nothing.
const bool registered = [] {
    ObjectKindRegistration("boss_drill", objectFactory<BossDriller>());
    return true;
}();

} // namespace

BossDriller::BossDriller(int32_t col, int32_t row)
    : GameObject(col, row)
{
}

bool BossDriller::occupies(int32_t atCol, int32_t atRow)
{
    // The differences are taken in 64 bits, so cells at opposite ends of the 32-bit range cannot
    // overflow and seem to be inside.
    const int64_t dx = int64_t(atCol) - int64_t(col), dy = int64_t(atRow) - int64_t(row);
    return dx >= 0 && dx < extentWidth && dy >= 0 && dy < extentHeight;
}

void BossDriller::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = extentWidth;
    outHeight = extentHeight;
}

// Answers only when bit 2 or bit 4 is asked for. The two lowest body rows are left open, and these
// are the rows update drills and taps: with bodyRows at 8, rows 0 to 5 of the body block, row 6 is
// the drill row and row 7 the tap row.
bool BossDriller::blocksCell(int32_t atCol, int32_t atRow, int32_t flags)
{
    if ((flags & 6) == 0)
        return false;
    const int64_t dx = int64_t(atCol) - int64_t(col), dy = int64_t(atRow) - int64_t(row);
    return dx >= 0 && dx < kWidth && dy >= 0 && dy < bodyRows - 2;
}

void BossDriller::reset()
{
    extentHeight = kPlayHeight;
    areaChanged();
    // Dropped before the search, so a stage without a rider does not keep the one from an earlier
    // run. With several, the first in the list is taken.
    rider.reset();
    if (const ObjectHost* stage = host()) {
        const WorldObjects::ObjectList riders = stage->objects().ofType(kRiderKind);
        if (!riders.empty())
            rider = riders.front();
    }
}

void BossDriller::buildVisuals()
{
    lastDrawnX = float(prevCol) * kCell + kAnchorX;
    lastDrawnY = float(prevRow) * kCell;
    // The back is one half drawn left of the anchor and again mirrored right of it.
    bgFrame = frameOf("drill_bg.png");
    bgFrame.originX = -1.0f;
    bgFrameMirror = bgFrame;
    bgFrameMirror.flipX();
    bgFrameMirror.originX = 0.0f;
    const auto centred = [](const char* name) {
        SpriteFrame frame = frameOf(name);
        frame.originX = -0.5f;
        return frame;
    };
    topCap.frame = centred("drill_top_cap.png");
    bottomCap.frame = centred("drill_bot_cap.png");
    topPanel.frame = centred("drill_top_panel.png");
    midPanel.frame = centred("drill_mid_panel.png");
    bottomPanel.frame = centred("drill_bot_panel.png");
    // The pictures are numbered from 1 and the array from 0. The temporary string lives until
    // centred returns, which is as long as its c_str is needed.
    for (size_t i = 0; i < headFrames.size(); ++i)
        headFrames[i] = centred(("driller_head_" + std::to_string(i + 1) + ".png").c_str());
    const float x = float(col) * kCell + kAnchorX;
    const float y = float(row) * kCell;
    // Right upper, right lower, left upper, left lower. The side below is chosen by i < 2 and
    // drawBack builds its anchors in the same order, so the two lists have to change together.
    const std::array<Vec2f, 4> anchors = {Vec2f(x + kTreadX, y + kTreadUpperY), Vec2f(x + kTreadX, y + kTreadLowerY),
        Vec2f(x - kTreadX, y + kTreadUpperY), Vec2f(x - kTreadX, y + kTreadLowerY)};
    for (size_t i = 0; i < treads.size(); ++i) {
        DrillerTread& tread = treads[i];
        tread.side = i < 2 ? DrillerTread::kRightWall : DrillerTread::kLeftWall;
        for (size_t f = 0; f < tread.frames.size(); ++f) {
            tread.frames[f] = frameOf(f == 0 ? "driller_tread1.png" : "driller_tread2.png");
            tread.frames[f].originX = -0.5f;
            tread.frames[f].originY = -0.5f;
        }
        tread.phase = particleRandom().next() % 2;
        tread.x = anchors[i].x;
        tread.y = anchors[i].y;
        // wallTest needs the side and position set just above. Starting offset and angle at the
        // grip's own values spares the treads a swing into place on the first frames.
        const WallGrip grip = wallTest(tread.side, tread.x, tread.y);
        tread.ox = grip.offset;
        tread.angle = grip.angle;
        tread.oy = 0.0f;
    }
}

// Distance picks the near or the far pair first, and the doubling then applies to whichever was
// picked. A miner level with the machine or above it gives zero or a negative count and so the
// near pair, unless the limits themselves are negative.
void BossDriller::strengths(int32_t rowsBelow, int32_t& drill, int32_t& side)
{
    drill = kDrillNear;
    side = kSideNear;
    if (rowsBelow > kFarRows) {
        drill = kDrillFar;
        side = kSideFar;
    }
    if (rowsBelow > kDoubleRows) {
        drill *= 2;
        side *= 2;
    }
}

// At 25 rows the fade is 15 / 30, which gives 0.2 + 0.8 * 0.5 = 0.6; from 40 rows on the volume
// stays at 0.2.
float BossDriller::volumeForRows(int32_t distance)
{
    if (distance <= kQuietRows)
        return 1.0f;
    const float fade = float(std::min(distance - kQuietRows, kFadeRows)) / float(kFadeRows);
    return kFloorVolume + (1.0f - kFloorVolume) * (1.0f - fade);
}

float BossDriller::volumeForPixels(float distance)
{
    if (distance <= kQuietPixels)
        return 1.0f;
    const float fade = std::min(distance - kQuietPixels, kFadePixels) / kFadePixels;
    return kFloorVolume + (1.0f - kFloorVolume) * (1.0f - fade);
}

void BossDriller::stop(float volume)
{
    SoundPlayer& sounds = soundPlayer();
    (void)sounds.playSound("servo_stop", volume, 0.0f);
    sounds.releaseLoop("servo_loop");
    // The upward bound of the jolt grows with the rows descended: a count of 5 gives a vertical
    // impulse between 6 and 7. Callers must therefore not clear descent before calling.
    if (World* stage = world())
        stage->camera().shake().randomImpulse(
            -kJoltX, kJoltX, float(descent + 1), float(descent + 2), kJoltStiffness, kJoltDamping);
}

void BossDriller::update()
{
    World* playing = world();
    if (!playing)
        return;
    World& stage = *playing;
    TileMap& map = stage.tiles();
    SoundPlayer& sounds = soundPlayer();
    Miner& player = stage.player();

    moving = getNamedFlag(&stage, "%drill_move") != 0 ? 1 : 0;
    lit = getNamedFlag(&stage, "%drill_light") != 0 ? 1 : 0;
    const bool turbo = getNamedFlag(&stage, "%drill_turbo") != 0;
    // Tells whether the previous tick descended, so it has to be read before prevRow is brought up
    // to row below.
    const bool movedDown = row > prevRow;

    // Worked out in 64 bits and cut to the 32-bit range before the call, so far-off rows cannot
    // wrap round to a small distance and full volume.
    const int64_t cameraRows = std::abs(int64_t(stage.camera().targetCell().y) - int64_t(row));
    const float volume = volumeForRows(int32_t(std::min<int64_t>(cameraRows, INT32_MAX)));

    // The loop is started and released on a change only; the ticks between leave it alone.
    humWas = hum;
    hum = (moving || lit) ? 1 : 0;
    if (hum && !humWas)
        sounds.startLoop("drill_hum", volume, 0.0f);
    else if (!hum && humWas)
        sounds.releaseLoop("drill_hum");

    // Done before the early return too, so a machine that has halted is drawn at rest and does not
    // repeat its last slide.
    prevCol = col;
    prevRow = row;

    if (!moving) {
        for (DrillerTread& tread : treads)
            tread.active = 0;
        // True only on the first tick after a descent, so the stopping sound and the jolt come
        // once and not on every idle tick.
        if (movedDown)
            stop(volume);
        return;
    }

    int32_t drill = 0;
    int32_t side = 0;
    strengths(int32_t(std::clamp<int64_t>(int64_t(player.row()) - int64_t(row), INT32_MIN, INT32_MAX)), drill, side);

    const int32_t drillRow = row + bodyRows - 2;
    bool scraped = false;
    // The |= evaluates its right side each time, so the columns after a damaged one are still
    // drilled; a short-circuit || would skip them. Turbo replaces the drill strength alone and
    // leaves the side strength as it was.
    for (int32_t c = col; c < col + kWidth && map.contains(c, drillRow); ++c)
        scraped |= tileReact(map, c, drillRow, TileTrigger::Drill, {turbo ? kTurboStrength : drill, kDown, 0})
            == Block::kDamaged;
    // One scrape a tick, however many columns reported damage.
    if (scraped)
        (void)sounds.playSound("drill_scrape", volume, 0.0f);

    // The shaft walls on both sides of the body. Each is tested against the map by itself, because
    // one may lie outside while the other is inside.
    for (const int32_t c : {col - 1, col + kWidth})
        if (map.contains(c, drillRow))
            (void)tileReact(map, c, drillRow, TileTrigger::Impact, {side, kDown, 0});

    // The row under the drill gets a token hit of 1, whatever the distance to the miner or the
    // turbo flag.
    const int32_t tapRow = row + bodyRows - 1;
    for (int32_t c = col; c < col + kWidth && map.contains(c, tapRow); ++c)
        (void)tileReact(map, c, tapRow, TileTrigger::Impact, {1, kDown, 0});

    // Asked after the drilling, so the answer covers what the drill has left. The loop goes on
    // past the first taken cell, because the miner may stand in a later column and being caught in
    // the drill row asks for a return to the checkpoint.
    bool blocked = false;
    for (int32_t c = col; c < col + kWidth && map.contains(c, drillRow); ++c) {
        if (!stage.isCellOccupied(c, drillRow, kCharacterAsker, 0, true))
            continue;
        blocked = true;
        if (player.col() == c && player.row() == drillRow)
            stage.requestCheckpointRestore();
    }

    // The sign flips on each moving tick, so the push that drawBack adds to the sway goes back and
    // forth.
    jitterX = -jitterX;
    jitterY = -jitterY;

    if (!blocked) {
        if (descent == 0) {
            (void)sounds.playSound("servo_start", volume, 0.0f);
            sounds.startLoop("servo_loop", volume, 0.0f);
        }
        setRow(row + 1);
        ++descent;
        // Reads row after the descent. Going from 10 to 11, a miner standing on top is at row 9,
        // which is 11 - 2, and is set down to 10. The previous cell must pass as well, so a miner
        // who has just arrived is not carried yet.
        const auto onTop = [&](int32_t c, int32_t r) { return r == row - 2 && c >= col && c < col + kWidth; };
        if (onTop(player.col(), player.row()) && onTop(player.prevCol(), player.prevRow()))
            player.setRow(row - 1);
        // A rider is moved only once it lags: with the machine now at row 11, one at row 9 is left
        // alone and one at row 8 is put at 10. Its old row is saved first, since setRow replaces
        // the value the slide starts from.
        if (rider && !rider->isRemoved() && rider->row < row - 2) {
            rider->prevRow = int32_t(rider->row);
            rider->setRow(row - 1);
        }
    } else {
        // A long run has its count swapped for kBlockedDescent before stop takes the jolt from it,
        // and the count goes to zero only after that.
        if (descent > kLongRun)
            descent = kBlockedDescent;
        if (movedDown)
            stop(volume);
        descent = 0;
    }

    for (DrillerTread& tread : treads)
        tread.active = blocked ? 0 : 1;
}

// Alpha runs from 0 at the previous cell to 1 at the current one. In column 5, halfway from row 10
// to row 11, the result is x = 5 * 32 + 48 = 208 and y = 10.5 * 32 - 4 = 332.
Vec2f BossDriller::anchor(float alpha) const
{
    const float c = float(prevCol) + (float(col) - float(prevCol)) * alpha;
    const float r = float(prevRow) + (float(row) - float(prevRow)) * alpha;
    return {c * kCell + kAnchorX, r * kCell + kAnchorY};
}

BossDriller::WallGrip BossDriller::wallTest(int32_t side, float x, float y)
{
    WallGrip grip;
    const bool right = side == DrillerTread::kRightWall;
    // One cell outwards from the tread gives the wall column. For a body in column 5 the anchor is
    // at 208, the right tread at 245 and 277 / 32 is 8; on the left 171 - 32 = 139 gives 4.
    grip.col = right ? int32_t(x + kCell) / 32 : int32_t(x - kCell) / 32;
    grip.row = int32_t(y) / 32;
    World* stage = world();
    if (!stage)
        return grip;
    const auto solid = [&](int32_t r) { return stage->isCellOccupied(grip.col, r, kWallAsker, side, true); };
    const float inward = right ? -1.0f : 1.0f;
    // The wall cells above and below lean the tread in opposite ways, so with both solid the
    // angles cancel while the offset stays.
    if (solid(grip.row - 1)) {
        grip.offset = inward * kGripOffset;
        grip.angle += right ? kTreadLean : -kTreadLean;
    }
    if (solid(grip.row + 1)) {
        grip.offset = inward * kGripOffset;
        grip.angle += right ? -kTreadLean : kTreadLean;
    }
    // Has to come last: it overrides the offset and quarters the lean gathered so far. On the
    // right, with the cell above solid too, the offset is -6 and the angle pi/64.
    if (solid(grip.row)) {
        grip.offset = inward * kContactOffset;
        grip.angle *= kContactAngle;
        grip.contact = true;
    }
    return grip;
}

void BossDriller::drawPart(DrillerPart& part, float elapsed, Vec2f at, Vec2f target)
{
    const float g = elapsed / kFrameMicros;
    const float tx = limit(target.x, kPartTargetLimit), ty = limit(target.y, kPartTargetLimit);
    // g is the elapsed time in frames, so raising the damping to that power makes two half frames
    // damp as much as one whole frame.
    const float k = std::pow(part.damping, g);
    // Velocity is updated first and the new value moves the part, which keeps the spring steadier
    // than moving it by the old one.
    part.vx = ((tx - part.ox) * part.stiffness * g + part.vx) * k;
    part.ox += g * part.vx;
    part.vy = ((ty - part.oy) * part.stiffness * g + part.vy) * k;
    part.oy += g * part.vy;
    if (SpriteRender* sprites = currentSpriteRender())
        sprites->addComplex(at.x + part.ox, at.y + part.oy, 0.0f, kTexture, &part.frame, 0xFFFFFFFF);
    // Applied after drawing, so it sets where the next frame starts and not what this one showed.
    part.ox = limit(part.ox, kPartSwayLimit);
}

void BossDriller::throwChunks(const DrillerTread& tread, const WallGrip& grip)
{
    const bool right = tread.side == DrillerTread::kRightWall;
    const float x = right ? float(grip.col) * kCell - 4.0f : float(grip.col) * kCell + 36.0f;
    const float h = right ? -1.0f : 1.0f;
    const float top = float(grip.row) * kCell;
    World* stage = world();
    if (!stage)
        return;
    const uint16_t image = tileImageId(stage->tiles().tileAt(grip.col, grip.row).type, 0);
    ChunkEmitterSettings s;
    s.xMin = x;
    s.yMin = top;
    s.xMax = x;
    s.yMax = top + kCell;
    s.vxMin = h;
    s.vyMin = -2.0f;
    s.vxMax = 2.5f * h;
    s.vyMax = -3.5f;
    s.vzMin = 0.314159f;
    s.vzMax = 0.628319f;
    s.lifeMin = 60.0f;
    s.lifeMax = 90.0f;
    s.count = 4;
    s.duration = 10;
    s.frameMode = 0;
    // The image's cell in the 32-pixel grid of the tile sheet.
    const int32_t cellX = image % 32, cellY = image / 32;
    // Image 70, for example, is cell 6 of row 2, which starts at pixel 192, 64.
    s.frameX = float(cellX) * kCell;
    s.frameY = float(cellY) * kCell;
    s.overlayX = 0.0f;
    s.overlayY = 320.0f;
    stage->emitters().addEmitter(
        std::make_shared<GenericChunkEmitter>(NameHash("tiles").value, s, GenericChunkEmitter::kHighPool));
}

void BossDriller::stepTread(DrillerTread& tread, float elapsed, Vec2f motion)
{
    const float g = elapsed / kFrameMicros;
    const WallGrip grip = wallTest(tread.side, tread.x, tread.y);
    const float ty = limit(kTreadMotion * motion.y, kPartTargetLimit);
    // The tread rests at the wall's grip offset, and the body's motion pulls it at most 4 pixels
    // either way from there.
    const float tx = grip.offset + limit(kTreadMotion * motion.x, kPartTargetLimit);
    tread.ox = limit(tread.ox, kTreadLimit);
    tread.oy = limit(tread.oy, kTreadLimit);
    tread.vx = ((tx - tread.ox) * kTreadGain * g + tread.vx) * kTreadDamping;
    tread.ox += g * tread.vx;
    tread.vy = ((ty - tread.oy) * kTreadGain * g + tread.vy) * kTreadDamping;
    tread.oy += g * tread.vy;
    tread.angularVelocity = ((grip.angle - tread.angle) * kTreadGain * g + tread.angularVelocity) * kTreadDamping;
    tread.angle += g * tread.angularVelocity;
    if (tread.active) {
        // Time counts only while the machine descends, so a blocked or halted tread keeps its
        // picture. Chunks are tied to the picture change and need contact, which limits them to
        // one throw a step.
        tread.timer += int32_t(elapsed);
        if (tread.timer > kStepMicros) {
            tread.timer = 0;
            tread.phase ^= 1;
            if (grip.contact)
                throwChunks(tread, grip);
        }
    }
    if (SpriteRender* sprites = currentSpriteRender())
        sprites->addComplex(tread.x + tread.ox, tread.y + tread.oy, tread.angle, kTexture,
            &tread.frames[size_t(tread.phase & 1)], 0xFFFFFFFF);
    // The bounds differ by side: a tread may go 10 pixels towards its wall but 20 towards the
    // body.
    if (tread.side == DrillerTread::kRightWall)
        tread.ox = std::clamp(tread.ox, -kTreadLimit, kTreadInward);
    else
        tread.ox = std::clamp(tread.ox, -kTreadInward, kTreadLimit);
}

void BossDriller::drawBack(float alpha, int32_t elapsed)
{
    const Vec2f p = anchor(alpha);
    // Motion since the last drawn frame, not since the last tick. It relies on lastDrawnX and
    // lastDrawnY being stored at the end of this method.
    const Vec2f v = p - Vec2f(lastDrawnX, lastDrawnY);
    Vec2f w = v;
    if (const World* stage = world(); moving && stage) {
        const float e = std::abs(float(int32_t(stage->camera().pixelY())) - p.y);
        // The loop's volume follows the camera on each drawn frame, so it changes smoothly between
        // ticks.
        soundPlayer().adjustLoop("servo_loop", volumeForPixels(e), 0.0f);
        const float swayX = sway() + jitterX;
        w = v + Vec2f(swayX, sway() + jitterY);
    }
    if (SpriteRender* sprites = currentSpriteRender()) {
        sprites->addComplex(p.x, p.y + kHeadY, 0.0f, kTexture, &headFrames[size_t(headFrame & 3)], 0xFFFFFFFF);
        sprites->addComplex(p.x, p.y + kBackY, 0.0f, kTexture, &bgFrame, 0xFFFFFFFF);
        sprites->addComplex(p.x, p.y + kBackY, 0.0f, kTexture, &bgFrameMirror, 0xFFFFFFFF);
    }
    const float micros = float(elapsed);
    drawPart(topCap, micros, p, w);
    // The factors grow from panel to panel, so the lower ones swing further from the same motion
    // until the 4 pixel target limit holds them.
    drawPart(topPanel, micros, {p.x, p.y + kTopPanelY}, {1.3f * w.x, 1.1f * w.y});
    drawPart(midPanel, micros, {p.x, p.y + kMidPanelY}, {1.4f * w.x, 1.3f * w.y});
    drawPart(bottomPanel, micros, {p.x, p.y + kBottomPanelY}, {1.5f * w.x, 1.4f * w.y});
    // The bottom cap's vertical target is the body's height on the screen, which the part's limit
    // holds at its lowest.
    drawPart(bottomCap, micros, {p.x, p.y + kBottomCapY}, {1.2f * w.x, p.y + kBackY});
    if (moving) {
        headTimer += elapsed;
        if (headTimer > kStepMicros) {
            headFrame = (headFrame + 1) % 4;
            headTimer = 0;
        }
    }
    const std::array<Vec2f, 4> anchors
        = {Vec2f(p.x + kTreadX, p.y + kTreadUpperY), Vec2f(p.x + kTreadX, p.y + kTreadLowerY),
            Vec2f(p.x - kTreadX, p.y + kTreadUpperY), Vec2f(p.x - kTreadX, p.y + kTreadLowerY)};
    for (size_t i = 0; i < treads.size(); ++i) {
        // Set before stepTread, which tests the wall and draws from this position.
        treads[i].x = anchors[i].x;
        treads[i].y = anchors[i].y;
        // Doubled here and scaled by 0.2 in stepTread, so a body motion of 5 pixels moves the
        // tread's target by 2.
        stepTread(treads[i], micros, w * 2.0f);
    }
    lastDrawnX = p.x;
    lastDrawnY = p.y;
}

void BossDriller::drawLight(float alpha, int32_t elapsed)
{
    (void)elapsed;
    if (!lit)
        return;
    const Vec2f p = anchor(alpha);
    RenderLight light;
    // Takes the bottom panel's offsets as drawPart last left them, so the light sways with the
    // panel and lines up with it when drawn after drawBack.
    light.x = p.x + bottomPanel.ox;
    light.y = p.y + bottomPanel.oy + kLightY;
    light.height = kLightHeight;
    light.red = kLightRed;
    light.green = kLightGreen;
    light.blue = kLightBlue;
    light.radius = kLightRadius;
    light.kind = RenderLight::kArc;
    // The low half of the word is the start, 0x1E or 30, and the high half the end, 0x96 or 150.
    light.startAngle = int16_t(kLightAngles & 0xFFFFu);
    light.endAngle = int16_t(kLightAngles >> 16);
    gameRenderer().addLight(light);
}
