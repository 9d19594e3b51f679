// The demo data's pictures: every picture the game draws from a generated texture was drawn by a
// named painter of the generator (its record, images/art.txt, says which) and holds something to
// see; no sheet picture is left to a fallback, and nothing on a gridded texture is drawn outside
// the cells a painter owns.

#include "characters/Ability.h"
#include "characters/BaseNPC.h"
#include "core/FileUtil.h"
#include "effects/emitters/ObjectShatterEmitter.h"
#include "effects/emitters/SprayEmitter.h"
#include "objects/DecoObject.h"
#include "objects/EndStageItem.h"
#include "objects/kinds/BasicChest.h"
#include "objects/kinds/Bombs.h"
#include "objects/kinds/FastTravelDoor.h"
#include "objects/kinds/GemHolders.h"
#include "objects/kinds/HealthPickUp.h"
#include "objects/kinds/Relic.h"
#include "platform/PngImage.h"
#include "render/SpriteSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Region
{
    std::string texture;
    int x = 0, y = 0, w = 0, h = 0;
    std::string painter;
};

// A rectangle of a texture the game draws, and what it shows there.
struct Drawn
{
    const char* texture;
    int x, y, w, h;
    std::string what;
};

Drawn cell(int index, std::string what)
{
    return {"objects", (index % 32) * 32, (index / 32) * 32, 32, 32, std::move(what)};
}

constexpr const char* kUnpainted = "unpainted";

// "painter:walk_2.png" -> "painter:walk"; a still keeps its name.
std::string animationOf(const std::string& painter)
{
    const size_t dot = painter.rfind(".png"), bar = painter.rfind('_');
    if (dot == std::string::npos || bar == std::string::npos || bar > dot || bar + 1 == dot)
        return painter;
    for (size_t i = bar + 1; i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(painter[i])))
            return painter;
    return painter.substr(0, bar);
}
constexpr const char* kEmptyDefault = "empty default";

class DemoArt : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char* data = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(data, nullptr) << "KESTRUNE_DATA_DIR names the demo data folder";
        images = std::string(data) + "/images";
        std::ifstream in(images + "/art.txt");
        ASSERT_TRUE(in) << "the generator writes images/art.txt";
        regions.clear();
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            Region r;
            fields >> r.texture >> r.x >> r.y >> r.w >> r.h;
            std::getline(fields >> std::ws, r.painter);
            ASSERT_FALSE(r.painter.empty()) << "art.txt line without a painter: " << line;
            regions.push_back(r);
        }
        ASSERT_FALSE(regions.empty());
    }

    static const RgbaImage& picture(const std::string& texture)
    {
        static std::map<std::string, RgbaImage> loaded;
        auto [it, fresh] = loaded.try_emplace(texture);
        if (fresh) {
            const auto bytes = readWholeFile(images + "/" + texture + ".png");
            std::string error;
            EXPECT_TRUE(bytes && decodePng(*bytes, it->second, error)) << texture << ".png: " << error;
        }
        return it->second;
    }

    static bool hasInk(const std::string& texture, int x, int y, int w, int h)
    {
        const RgbaImage& img = picture(texture);
        for (int j = y; j < std::min(y + h, img.height); ++j)
            for (int i = x; i < std::min(x + w, img.width); ++i)
                if (img.pixels[(size_t(j) * img.width + i) * 4 + 3] != 0)
                    return true;
        return false;
    }

    // The painter recorded for the region at (x, y) of `texture` that holds the point; empty when
    // none does.
    static std::string painterAt(const std::string& texture, int x, int y)
    {
        for (const Region& r : regions)
            if (r.texture == texture && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h
                && r.painter.rfind(kUnpainted, 0) != 0)
                return r.painter;
        return {};
    }

    static inline std::string images;
    static inline std::vector<Region> regions;
};

TEST_F(DemoArt, EverySheetPictureIsDrawnByANamedPainter)
{
    std::vector<std::string> sheets;
    for (const auto& entry : std::filesystem::directory_iterator(images))
        if (entry.path().extension() == ".tpk")
            sheets.push_back(entry.path().stem().string());
    ASSERT_GE(sheets.size(), 17u) << "the Loading frame's fourteen sheets and the player's three";
    std::string faults;
    // Whether some frame of each animation (or each still) shows something: a layer drawn over a
    // body may be empty in most of its frames, as a blink's open eyes are.
    std::map<std::string, bool> inked;
    for (const std::string& name : sheets) {
        SpriteSheet sheet;
        ASSERT_TRUE(sheet.loadTpk(images + "/" + name + ".tpk")) << name;
        for (const auto& [id, rect] : sheet.getRects()) {
            const int x = int(rect.x), y = int(rect.y);
            const int w = int(rect.w - sheet.getPadding()), h = int(rect.h - sheet.getPadding());
            const Region* found = nullptr;
            for (const Region& r : regions)
                if (r.texture == name && r.x == x && r.y == y && r.w == w && r.h == h)
                    found = &r;
            if (!found) {
                faults += name + ": the picture at " + std::to_string(x) + "," + std::to_string(y) + " has no record\n";
            } else if (found->painter.rfind(kUnpainted, 0) == 0) {
                faults += name + ": " + found->painter + " was left to the fallback\n";
            } else if (found->painter.rfind(kEmptyDefault, 0) != 0) {
                inked[name + ": " + animationOf(found->painter)] |= hasInk(name, x, y, w, h);
            }
        }
    }
    for (const auto& [animation, ink] : inked)
        if (!ink)
            faults += animation + " draws nothing in any frame\n";
    EXPECT_EQ(faults, "");
}

TEST_F(DemoArt, EveryPictureTheGameCutFromAGriddedTextureHasArt)
{
    std::vector<Drawn> drawn = {
        cell(BasicBomb::kImage, "bomb"),
        cell(RollingBomb::kImage, "rolling bomb"),
        cell(ShellBomb::kTailImage, "shell's trail"),
        cell(ShellBomb::kHeadImage, "shell"),
        cell(BasicChest::kClosedImage, "closed chest"),
        cell(BasicChest::kOpenImage, "open chest"),
        cell(HealthPickUpObject::kImage, "health"),
        cell(Collectibles::kTimeBonusImage, "time bonus"),
        cell(EvilPearlHolder::kUntakenCell, "evil pearl"),
        cell(EvilPearlHolder::kTakenCell, "evil pearl taken"),
        cell(DecoObject::kDefaultImage, "decoration"),
        cell(DecoObject::kDialogImage, "decoration of the editor's dialog"),
        cell(ObjectShatterEmitter::kImage, "checkpoint shards"),
        cell(SprayEmitter::kImage, "spray"),
        cell(BaseNPC::kHintIcon, "talk hint"),
        cell(Relic::kHintIcon, "relic hint"),
        cell(FastTravelDoor::kHintIcon, "shrine hint"),
        cell(AbilityRegistry::kInvalidIcon, "unknown ability"),
        // Cut by the code by number: the gems' and pearls' pictures and ghosts, the pearl's sparkle,
        // the cage lift, the lore terminal, the opening's mine lights, the saving icon, the music
        // note, the hint icons, the miner's dug chunks.
        cell(45, "gem"),
        cell(46, "gem"),
        cell(47, "gem ghost"),
        cell(77, "pearl"),
        cell(78, "pearl"),
        cell(79, "pearl ghost"),
        cell(144, "evil pearl sparkle"),
        cell(25, "lift landing"),
        cell(26, "lift spindle"),
        cell(27, "lift rope"),
        cell(28, "lift cage"),
        cell(67, "lore terminal top"),
        cell(99, "lore terminal foot"),
        cell(227, "mine light"),
        cell(228, "mine light"),
        cell(229, "mine light"),
        cell(1022, "saving icon"),
        cell(304, "music note"),
        cell(376, "dig icon"),
        cell(380, "talk icon"),
        {"objects", 192, 352, 32, 32, "dug chunks"},
        // The HUD counters' badges and icons, the butterfly, the rival's waypoint icons, the goal.
        {"objects", 352, 320, 32, 32, "counter badge"},
        {"objects", 384, 320, 32, 32, "goal badge"},
        {"objects", 416, 320, 16, 16, "gem counter icon"},
        {"objects", 432, 320, 16, 16, "best-time clock"},
        {"objects", 432, 336, 16, 16, "clock"},
        {"objects", 128, 352, 16, 16, "found relics icon"},
        {"objects", 0, 256, 16, 16, "butterfly"},
        {"objects", 912, 992, 48, 32, "waypoint icons"},
        {"objects", 224, 64, 64, 64, "goal"},
        // The "hud" texture: logo, menu backdrop, results panel and tab, the opening's title card,
        // the world map's symbols and pin.
        {"hud", 0, 0, 268, 128, "logo"},
        {"hud", 384, 0, 128, 128, "menu backdrop"},
        {"hud", int(EndStageItem::kPanelSheetX), int(EndStageItem::kPanelSheetY), int(EndStageItem::kPanelSheetSide),
            int(EndStageItem::kPanelSheetSide), "results panel"},
        {"hud", int(EndStageItem::kTabSheetX), int(EndStageItem::kTabSheetY), int(EndStageItem::kTabWidth),
            int(EndStageItem::kTabHeight), "results tab"},
        {"hud", 0, 276, 512, 236, "title card"},
        {"hud", 352, 0, 9, 9, "map gems symbol"},
        {"hud", 362, 0, 12, 9, "map exits symbol"},
        {"hud", 374, 0, 10, 10, "map mystery symbol"},
        {"hud", 353, 21, 12, 12, "map lore symbol"},
        {"hud", 371, 21, 12, 12, "map shrine symbol"},
        {"hud", 352, 10, 27, 10, "map pin"},
        // The opening's rocket, standing and rising, its flame and glow; the miners' shadow.
        {"opening", 32, 0, 64, 256, "rocket"},
        {"opening", 0, 0, 32, 256, "rising rocket"},
        {"opening", 0, 256, 32, 32, "rocket flame"},
        {"opening", 0, 288, 32, 32, "launch glow"},
        {"effects", 480, 480, 32, 32, "shadow"},
    };
    for (int step = 0; step <= DecoObject::kDamageSteps; ++step)
        drawn.push_back(cell(DecoObject::kMostDamageCell - step, "damage cracks"));
    for (const auto& [hash, info] : AbilityRegistry::instance().entries())
        drawn.push_back(cell(info.iconId, std::string("ability icon of ") + info.name));

    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.what);
        for (int y = d.y; y < d.y + d.h; y += 8)
            for (int x = d.x; x < d.x + d.w; x += 8)
                ASSERT_NE(painterAt(d.texture, x, y), "")
                    << d.texture << " at " << x << "," << y << " is drawn by no painter";
        EXPECT_TRUE(hasInk(d.texture, d.x, d.y, d.w, d.h)) << d.texture << ": empty";
    }
    // Two pictures sharing texels cannot both show what they mean: the later painter's art shows
    // through the other.
    std::string shared;
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            if (std::string(a.texture) == b.texture && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h
                && b.y < a.y + a.h && !(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h))
                shared += a.what + " and " + b.what + " on " + a.texture + "\n";
        }
    EXPECT_EQ(shared, "");
}

TEST_F(DemoArt, NothingOnAGriddedTextureLiesOutsideAPaintersCells)
{
    for (const char* texture : {"objects", "hud", "opening", "effects", "font"}) {
        const RgbaImage& img = picture(texture);
        ASSERT_GT(img.width, 0) << texture;
        std::string stray;
        for (int y = 0; y < img.height && stray.empty(); ++y)
            for (int x = 0; x < img.width && stray.empty(); ++x)
                if (img.pixels[(size_t(y) * img.width + x) * 4 + 3] != 0 && painterAt(texture, x, y).empty())
                    stray = std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(stray, "") << texture << " has a drawn texel that no painter owns";
    }
}

} // namespace
