// Demo animation sets: original placeholder animations under the names the game's code plays,
// written as ".anm" files through the game's own animation set writer.
#include "DemoAnimations.h"

#include "DemoBackgrounds.h"
#include "DemoContent.h"
#include "DemoDoorArt.h"
#include "DemoLightArt.h"
#include "DemoPrefabArt.h"

#include "core/NameHash.h"
#include "render/AnimationSet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Builds a pack with one picture size and offset for the animations that follow.
class PackBuilder
{
public:
    explicit PackBuilder(int version)
    {
        pack.anmVersion = version;
        size(32, 32, 0, 0);
    }
    PackBuilder& size(int w, int h, int offsetX, int offsetY)
    {
        width = w;
        height = h;
        ox = offsetX;
        oy = offsetY;
        return *this;
    }
    PackBuilder& loop(const std::string& name, int frames = 2, int duration = 8)
    {
        pack.animations.push_back({name, frames, duration, true, width, height, ox, oy, {}});
        return *this;
    }
    PackBuilder& once(const std::string& name, int frames = 3, int duration = 6, const std::string& next = {})
    {
        pack.animations.push_back({name, frames, duration, false, width, height, ox, oy, next});
        return *this;
    }
    PackBuilder& still(const std::string& name, int w, int h)
    {
        pack.stills.push_back({name, w, h});
        return *this;
    }
    DemoPack pack;

private:
    int width = 32, height = 32, ox = 0, oy = 0;
};

// The playable character: every animation the player code names. Frame events fall on ticks up
// to 24, so the animations carrying them last at least that long. "fast_fall" is not here: the
// game makes it at start-up as a copy of "down_dig_run". The sheets face left, the pivot is the
// bottom centre of the cell.
DemoPack playerPack()
{
    PackBuilder b(2);
    b.size(32, 32, -16, -28);
    for (const char* name :
        {"standing", "breathe_stand", "sit", "run", "fall_loop", "push", "look_up", "oh_shit_loop", "oh_shit_run",
            "holdupboar_loop", "holding_up_block_loop", "sleep", "stare", "peer", "charred", "shock", "sit_talk"})
        b.loop(name);
    for (const char* name :
        {"turn", "fall_start", "hit_above", "cant_dig_side", "cant_dig_up", "cant_dig_down", "side_dig", "down_dig",
            "up_dig", "down_dig_run", "side_dig_run", "jump_up", "jump_down", "skid", "sniff", "prance", "frolic",
            "psych_hover_start", "walk_out", "walk_in", "walk_in_elv", "curious", "land", "frolic_leap", "peer_cancel",
            "peer_jump", "bunted", "bag_relic", "stomp", "item_get_start", "item_get_end"})
        b.once(name, 3, 9);
    b.once("oh_shit_start", 2, 6, "oh_shit_loop");
    b.once("holdupboar_start", 2, 6, "holdupboar_loop");
    b.once("holding_up_block", 2, 6, "holding_up_block_loop");
    return b.pack;
}

// The stage characters: each character's five animations, the idle variants and the two
// animations that carry frame events, and the shadow and welding-glow stills.
DemoPack npcPack()
{
    PackBuilder b(2);
    b.size(32, 32, -16, -28);
    for (const char* character : {"hildi", "macoran", "grayson", "rederix", "hamm", "wotan", "archer", "matheson",
             "cold", "mowg", "swartz", "adrick", "kintyre", "hermit", "porcino", "fisher", "cultist"}) {
        const std::string c = character;
        b.loop(c + "_run").loop(c + "_sit").once(c + "_turn", 1).loop(c + "_stand").loop(c + "_talk");
    }
    for (const char* variant : {"hermit_sit_blink", "archer_sitsmoke", "kintyre_relax", "kintyre_sniff",
             "swartz_bowtie", "swartz_pecdance", "cold_look", "cold_arm", "matheson_type"})
        b.loop(variant);
    b.once("wotan_wrench", 2, 20).once("hermit_laugh", 2, 10).loop("default", 1);
    b.still("shadow.png", 32, 8).still("wotan_weld.png", 16, 16);
    return b.pack;
}

DemoPack effectsPack()
{
    PackBuilder b(2);
    b.size(48, 48, -8, -8).once("explosion", 4, 5).once("impact", 3, 4).once("landmine", 4, 5);
    b.size(16, 16, 8, 16).once("lava_blurp_sml");
    b.size(24, 24, 4, 8).once("lava_blurp_med");
    b.size(32, 32, 0, 0).once("lava_blurp_big");
    b.size(16, 16, 8, 16).once("run_dust").once("sweat_drips").loop("motes", 4);
    for (const char* name : {"spark_sml", "spark_med", "spark_big", "water_drop_drip_b", "water_drop_drip_w"})
        b.once(name);
    // The drips' forming, falling and splashing drop (the names hold a '/').
    b.size(8, 16, 4, 16).once("water_drop_drip_b/w", 3, 10).loop("water_drop_loop_b/w", 2, 4);
    b.size(16, 8, 8, 8).once("water_drop_splash_b/w", 3, 5);
    b.size(64, 32, -16, 0).once("stomp_wave").once("stomp_hit");
    b.size(32, 32, 0, 0).loop("default", 1);
    return b.pack;
}

DemoPack setpiecePack()
{
    PackBuilder b(2);
    b.size(64, 64, -16, -32).once("ruin_bigdoor_opening", 4, 8).loop("ruin_bigdoor_open", 1);
    b.loop("ruin_bigdoor_closed", 1).loop("vault_closed", 1).once("vault_open", 3, 8);
    b.size(32, 32, 0, 0).loop("default", 1);
    // The grinder: its two machines turning (bottom centre near the cell's top) and its backdrop.
    b.size(32, 32, -16, -32).loop("scrapgrinder_back", 4, 4).loop("scrapgrinder_front", 4, 4);
    b.still("grinderback_left.png", 32, 32).still("grinderback_mid.png", 32, 32).still("grinderback_right.png", 32, 32);
    // The promo screen's sign and its digits 0 to 9.
    b.still("dsign.png", 160, 64);
    for (char digit = '0'; digit <= '9'; ++digit)
        b.still(std::string("ds") + digit + ".png", 10, 14);
    return b.pack;
}

DemoPack deanPack()
{
    // The game links "sit" to "sitting" and the others at start-up; the file names no follow-on.
    // The foreman's blink and drop layers are drawn over his
    // body in the same frame size and pivot; "default" is the empty picture those layers idle on.
    PackBuilder b(2);
    b.size(32, 32, -16, -28).loop("standing").loop("default", 1);
    b.size(64, 64, -32, -60).once("sit").loop("sitting", 2, 30).once("sit_blink", 3, 8);
    for (const char* talk : {"sit_talk", "sit_talk_1", "sit_talk_2"})
        b.once(talk, 2, 6);
    b.size(96, 48, -48, -44).once("punt");
    b.size(48, 32, -24, -28).once("stand");
    b.size(48, 48, -24, -44).once("drop_fred").once("drop_fred_plop").once("drop_hildi_plop");
    b.still("shadow.png", 40, 8);
    // Numbered boxes of several shapes (wide, square, small, asymmetric) that the sprite drawing
    // tests read texel by texel; the foreman's own pictures are mostly transparent.
    b.still("probe_wide.png", 96, 48).still("probe_square_0.png", 64, 64).still("probe_square_1.png", 64, 64);
    b.still("probe_small.png", 32, 32).still("probe_mid.png", 48, 32);
    return b.pack;
}

// The seated boar: his body in each pose (on the chair, leaning, without the chair, the desk
// alone), the talking animations of the three seated poses, and the layers drawn over the body
// in the same frame size and pivot (blinks, the gesture of the idle hand, cigars, the coin);
// "default" is the empty picture the layers idle on.
DemoPack gburstiPack()
{
    PackBuilder b(2);
    b.size(48, 48, -24, -44).once("base_lean").loop("base_lean_loop").loop("standing").loop("default", 1);
    b.loop("base_chair", 2, 30).loop("base_nochair", 2, 30).once("base_lean_return").loop("desk_and_chair_only", 1);
    for (const char* pose : {"base_chair", "base_nochair", "base_lean"})
        for (const char* suffix : {"_talk", "_talk_1", "_talk_2"})
            b.once(std::string(pose) + suffix, 2, 6);
    b.loop("chair_blink", 4, 12).loop("nochair_blink", 4, 12).loop("chair_idle", 2, 20).loop("chair_cig_down", 2, 20);
    b.loop("chair_cig_up", 2, 20).loop("nochair_cflip", 4, 8);
    b.still("shadow_chair.png", 40, 8).still("shadow_sit.png", 32, 8);
    return b.pack;
}

// The boss drill's parts: the back (one half; the game mirrors it), two caps and three panels,
// the four pictures of the spinning head and the two of a tread.
DemoPack bossPack()
{
    PackBuilder b(2);
    b.loop("default", 1);
    b.still("drill_bg.png", 48, 208).still("drill_top_cap.png", 96, 16).still("drill_bot_cap.png", 96, 16);
    b.still("drill_top_panel.png", 80, 44).still("drill_mid_panel.png", 80, 80).still("drill_bot_panel.png", 80, 56);
    for (int n = 1; n <= 4; ++n)
        b.still("driller_head_" + std::to_string(n) + ".png", 80, 48);
    b.still("driller_tread1.png", 24, 40).still("driller_tread2.png", 24, 40);
    return b.pack;
}

// The sleeping giant, three cells square: the body, and the face and the arms drawn over it in
// the same frame size and pivot; "default" is the empty picture.
DemoPack varahaPack()
{
    PackBuilder b(2);
    b.size(96, 96, -48, -92).loop("default", 1).loop("vbody", 2, 40).loop("vsleep", 2, 40).loop("vblink", 4, 12);
    b.once("vsuprise", 2, 20).once("vzorm", 3, 12).loop("varms_updown", 2, 30).loop("varms_inout", 2, 30);
    return b.pack;
}

DemoPack officePack()
{
    PackBuilder b(2);
    b.size(32, 32, -16, -28);
    for (const char* job : {"type", "ticker", "balance", "abacus", "secretary"}) {
        const std::string animation = std::string("mole_") + job;
        b.loop(animation, 2, 20).once(animation + "_glance", 2, 20);
    }
    b.loop("default", 1).still("shadow.png", 32, 8);
    return b.pack;
}

DemoPack lightsPack()
{
    // Version 1: every animation loops. The flame lists are numbered stills, bottom-centre pivots.
    PackBuilder b(1);
    b.size(16, 32, -8, -32).loop("lantern", 3).loop("crystal_glow", 4).loop("default", 1);
    for (int n = 1; n <= 4; ++n)
        b.still("sc" + std::to_string(n) + ".png", 16, 24).still("torch" + std::to_string(n) + ".png", 16, 32);
    b.still("lamp.png", 32, 32);
    const std::vector<DemoSheetImage> fixtures = demoLightImages();
    b.pack.stills.insert(b.pack.stills.end(), fixtures.begin(), fixtures.end());
    return b.pack;
}

DemoPack critterPack()
{
    PackBuilder b(1);
    b.size(16, 16, 8, 8).loop("butterfly", 3).loop("firefly", 2).loop("default", 1);
    b.size(24, 16, 4, 16).loop("bird", 3).loop("frog", 2).loop("mouse", 2);
    return b.pack;
}

// Sheets whose content is mostly still pictures: a "default" animation and a few named stills.
DemoPack stillsPack(int version, std::initializer_list<const char*> stills, int size)
{
    PackBuilder b(version);
    b.loop("default", 2);
    for (const char* name : stills)
        b.still(name, size, size);
    return b.pack;
}

std::string fileName(const std::string& folder, const std::string& sheet) { return folder + "/" + sheet + ".anm"; }

const bool registered = registerDemoContentStep({"images_animations", writeDemoAnimationSets});

} // namespace

const std::vector<std::string>& demoPlayerPackNames()
{
    static const std::vector<std::string> names = {"boar", "sboar", "hildi"};
    return names;
}

DemoPack demoPack(const std::string& sheet)
{
    if (std::find(demoPlayerPackNames().begin(), demoPlayerPackNames().end(), sheet) != demoPlayerPackNames().end())
        return playerPack();
    if (sheet == "npcboar")
        return npcPack();
    if (sheet == "fx")
        return effectsPack();
    if (sheet == "setpiece")
        return setpiecePack();
    if (sheet == "dean")
        return deanPack();
    if (sheet == "gbursti")
        return gburstiPack();
    if (sheet == "office")
        return officePack();
    if (sheet == "lights")
        return lightsPack();
    if (sheet == "critter")
        return critterPack();
    if (sheet == "prefab") {
        // The doors' and shrines' pictures and the prefab pieces, each of its own size.
        DemoPack pack = stillsPack(2, {"door_open.png", "door_locked.png", "column_top.png"}, 32);
        const std::vector<DemoSheetImage> doors = demoDoorImages();
        pack.stills.insert(pack.stills.end(), doors.begin(), doors.end());
        const std::vector<DemoSheetImage> prefabPieces = demoPrefabImages();
        pack.stills.insert(pack.stills.end(), prefabPieces.begin(), prefabPieces.end());
        return pack;
    }
    if (sheet == "relics")
        return stillsPack(
            1, {"relic_pigirons.png", "relic_generosity.png", "relic_lantern.png", "relic_automap.png"}, 32);
    if (sheet == "bgs") {
        // The background pictures, each of its own size, after the sheet's "default".
        DemoPack pack = stillsPack(1, {}, 32);
        pack.stills = demoBackgroundImages();
        return pack;
    }
    if (sheet == "boss")
        return bossPack();
    if (sheet == "varaha")
        return varahaPack();
    if (sheet == "borror")
        return stillsPack(2, {}, 48);
    return {};
}

std::string demoFrameName(const std::string& animation, int frame)
{
    return animation + "_" + std::to_string(frame) + ".png";
}

std::vector<DemoSheetImage> demoPackImages(const std::string& sheet)
{
    const DemoPack pack = demoPack(sheet);
    std::vector<DemoSheetImage> images;
    for (const auto& animation : pack.animations)
        for (int i = 0; i < animation.frames; ++i)
            images.push_back({demoFrameName(animation.name, i), animation.width, animation.height});
    images.insert(images.end(), pack.stills.begin(), pack.stills.end());
    return images;
}

bool writeDemoAnimationSets(const std::string& dataFolder)
{
    const std::string folder = dataFolder + "/images";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> sheets = demoSheetNames();
    sheets.insert(sheets.end(), demoPlayerPackNames().begin(), demoPlayerPackNames().end());
    for (const auto& sheet : sheets) {
        // Every picture must lie inside its atlas, or the game would draw texels of nothing.
        const DemoSheetLayout layout = demoSheetLayout(sheet);
        for (const auto& p : layout.placed) {
            if (p.x + p.image.width > layout.width || p.y + p.image.height > layout.height) {
                std::fprintf(stderr, "demo content: %s does not fit in the %dx%d atlas of %s\n", p.image.name.c_str(),
                    layout.width, layout.height, sheet.c_str());
                return false;
            }
        }
        const DemoPack pack = demoPack(sheet);
        AnimationSet set;
        for (const auto& animation : pack.animations) {
            AnimationSet::FrameList frames;
            for (int i = 0; i < animation.frames; ++i)
                frames.push_back({NameHash(demoFrameName(animation.name, i)).value, animation.offsetX,
                    animation.offsetY, animation.duration, 1});
            set.addAnimation(animation.name, {uint8_t(animation.loop ? 1 : 0), 1}, std::move(frames));
            if (!animation.next.empty())
                set.setNextAnimation(NameHash(animation.name).value, NameHash(animation.next).value);
        }
        if (!set.saveAnm(fileName(folder, sheet), pack.anmVersion)) {
            std::fprintf(stderr, "demo content: cannot write %s.anm\n", sheet.c_str());
            return false;
        }
    }
    return true;
}
