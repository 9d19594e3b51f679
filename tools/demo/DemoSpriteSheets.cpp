// Demo sprite content: original pictures drawn in code (shapes, outlines, shading, short labels,
// flat normal maps, luminance maps that light what shines) for every texture the game registers,
// and the ".tpk" files of its sheets, written through the game's own sheet writer. Every picture
// is drawn by a named painter, recorded in images/art.txt.
#include "DemoSpriteSheets.h"

#include "DemoAnimations.h"
#include "DemoArtLog.h"
#include "DemoBackgrounds.h"
#include "DemoCharacterArt.h"
#include "DemoCheckpointArt.h"
#include "DemoContent.h"
#include "DemoDoorArt.h"
#include "DemoHudArt.h"
#include "DemoLightArt.h"
#include "DemoMushroomArt.h"
#include "DemoObjectArt.h"
#include "DemoPictureArt.h"
#include "DemoPrefabArt.h"
#include "DemoSpriteImage.h"
#include "DemoStageCharacterArt.h"
#include "DemoTileSheet.h"
#include "DemoWaterArt.h"

#include "core/NameHash.h"
#include "render/SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr DemoColour kFlatNormal {128, 128, 255, 255};
constexpr DemoColour kBlack {0, 0, 0, 255};
constexpr DemoColour kWhite {255, 255, 255, 255};

DemoColour darker(DemoColour c) { return {uint8_t(c.r / 3), uint8_t(c.g / 3), uint8_t(c.b / 3), 255}; }

// One picture of a player character, 32 pixels square: a boar in profile facing left (the sheets
// face left) on a clear ground, so the ground shadow drawn under it shows. Every picture of a sheet
// has the same body colour, so the character looks the same in every animation; the body keeps the
// cell's middle opaque, and the legs step with the frame's number, so a walk shows.
void drawDemoMiner(DemoSpriteImage& img, int x, int y, int number, int colourIndex)
{
    const DemoColour body = demoPaletteColour(colourIndex);
    const DemoColour dark = darker(body);
    const auto ellipse = [&](double cx, double cy, double rx, double ry, DemoColour c) {
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px) {
                const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0)
                    img.set(x + px, y + py, c);
            }
    };
    // Legs first, so the body overlaps their tops; odd frames swap the leading pair.
    const int step = number % 2;
    for (const int legX : {9, 20})
        img.fillRect(x + legX + step, y + 24, 3, 8, dark);
    for (const int legX : {13, 25})
        img.fillRect(x + legX - step, y + 24, 3, 8, dark);
    ellipse(17.5, 19.0, 12.0, 8.5, body);
    ellipse(8.0, 15.0, 6.5, 6.0, body); // head
    img.fillRect(x + 1, y + 15, 3, 4, {240, 170, 180, 255}); // snout
    img.fillRect(x + 6, y + 12, 2, 2, kBlack); // eye
    img.fillRect(x + 9, y + 7, 3, 3, dark); // ear
    img.fillRect(x + 29, y + 15, 2, 2, dark); // tail
}

// The luminance of the "objects" texture: dark, except the checkpoints' crystals and the cells
// that give off light (the wall lamp, the mine lights), lit as bright as they are drawn.
DemoSpriteImage objectsGlow(const DemoSpriteImage& objects)
{
    DemoSpriteImage glow(objects.width(), objects.height(), kBlack);
    paintDemoCheckpointGlow(glow);
    for (const int cell : {55, 227, 228, 229})
        for (int y = (cell / 32) * 32; y < (cell / 32) * 32 + 32; ++y)
            for (int x = (cell % 32) * 32; x < (cell % 32) * 32 + 32; ++x) {
                const DemoColour c = objects.at(x, y);
                if (c.a != 0 && c.r > 200)
                    glow.set(x, y, {c.r, c.g, c.b, 255});
            }
    return glow;
}

bool save(const DemoSpriteImage& img, const std::string& folder, const std::string& file)
{
    return img.savePng(folder + "/" + file);
}

struct TextureTriple
{
    const char* image;
    const char* normal;
    const char* lum;
};

// Every (image, normal map, luminance map) the Loading frame registers, in its order.
const TextureTriple kTriples[] = {
    {"tiles", "tilesnormal", "tileslum"},
    {"boar", "boar_norm", "nonormal"},
    {"dean", "dean_norm", "nonormal"},
    {"gbursti", "gbursti_norm", "nonormal"},
    {"objects", "objectsnormal", "objectslum"},
    {"font", "defnormal", "nonormal"},
    {"hud", "defnormal", "hudlum"},
    {"opening", "defnormal", "nonormal"},
    {"effects", "defnormal", "fulllum"},
    {"setpiece", "setpiece_norm", "nonormal"},
    {"fx", "defnormal", "fulllum"},
    {"npcboar", "npcboar_norm", "nonormal"},
    {"office", "defnormal", "nonormal"},
    {"lights", "lights_norm", "lights_lum"},
    {"prefab", "prefab_norm", "prefab_lum"},
    {"boss", "boss_norm", "nonormal"},
    {"sboar", "sboarnormal", "nonormal"},
    {"hildi", "hildi_norm", "nonormal"},
    {"varaha", "varaha_norm", "nonormal"},
    {"borror", "defnormal", "nonormal"},
    {"bgs", "defnormal", "fulllum"},
    {"critter", "defnormal", "fulllum"},
    {"relics", "defnormal", "nonormal"},
};

bool isSheet(const std::string& name)
{
    for (const auto& s : demoSheetNames())
        if (s == name)
            return true;
    for (const auto& s : demoPlayerPackNames())
        if (s == name)
            return true;
    return false;
}

bool writeSheet(const std::string& folder, const std::string& name, int colourBase)
{
    const DemoSheetLayout layout = demoSheetLayout(name);
    DemoSpriteImage img(layout.width, layout.height);
    SpriteSheet sheet;
    sheet.setSize(static_cast<uint32_t>(layout.width), static_cast<uint32_t>(layout.height));
    sheet.setPadding(static_cast<uint32_t>(layout.padding));
    const bool player
        = std::find(demoPlayerPackNames().begin(), demoPlayerPackNames().end(), name) != demoPlayerPackNames().end();
    int n = 0;
    for (const auto& p : layout.placed) {
        std::string painter;
        std::string animation;
        int frame = 0;
        if (splitDemoPictureName(p.image.name, animation, frame) && animation == "default")
            painter = "empty default"; // the picture layers idle on, and what a missing animation shows
        else if (paintDemoBackground(img, p.x, p.y, p.image))
            painter = "backdrop";
        else if (paintDemoDoor(img, p.x, p.y, p.image))
            painter = "door or shrine";
        else if (paintDemoPrefabPiece(img, p.x, p.y, p.image))
            painter = "prefab piece";
        else if (name == "lights" && paintDemoLightPiece(img, p.x, p.y, p.image))
            painter = "light fixture";
        else if (name == "npcboar" && paintDemoCharacter(img, p.x, p.y, p.image))
            painter = "stage character";
        else if (paintDemoStageCharacter(img, name, p.x, p.y, p.image))
            painter = "character";
        else if (player && p.image.width == 32 && p.image.height == 32) {
            drawDemoMiner(img, p.x, p.y, n, colourBase);
            painter = "player";
        } else {
            painter = paintDemoPicture(img, name, p.x, p.y, p.image);
        }
        if (painter.empty()) {
            std::fprintf(stderr, "demo content: no painter draws %s of %s; it stays empty\n", p.image.name.c_str(),
                name.c_str());
            painter = kDemoUnpainted;
        }
        noteDemoArt(name, p.x, p.y, p.image.width, p.image.height, painter + ":" + p.image.name);
        sheet.addEntry(NameHash(p.image.name).value,
            {uint32_t(p.x), uint32_t(p.y), uint32_t(p.image.width + layout.padding),
                uint32_t(p.image.height + layout.padding)});
        ++n;
    }
    if (!save(img, folder, name + ".png"))
        return false;
    if (!sheet.saveTpk(folder + "/" + name + ".tpk", layout.version)) {
        std::fprintf(stderr, "demo content: cannot write %s.tpk\n", name.c_str());
        return false;
    }
    return true;
}

const bool registered = registerDemoContentStep({"images", writeDemoSprites});

} // namespace

const std::vector<std::string>& demoSheetNames()
{
    static const std::vector<std::string> names = {"setpiece", "npcboar", "office", "dean", "gbursti", "fx", "lights",
        "prefab", "boss", "varaha", "borror", "bgs", "critter", "relics"};
    return names;
}

std::vector<DemoSheetImage> demoSheetImages(const std::string& sheet) { return demoPackImages(sheet); }

DemoSheetLayout demoSheetLayout(const std::string& sheet)
{
    DemoSheetLayout layout;
    layout.sheet = sheet;
    // Half the sheets use each header form, so loading exercises both.
    const auto& names = demoSheetNames();
    const size_t index = static_cast<size_t>(std::find(names.begin(), names.end(), sheet) - names.begin());
    layout.version = index % 2 ? 2 : 1;
    layout.padding = layout.version == 2 ? 1 : 0;
    // The background pictures are wide: their sheet is twice the size of the others.
    layout.width = sheet == "bgs" ? 1024 : 512;
    // Shelf packing, row by row.
    int x = 0, y = 0, rowHeight = 0;
    for (const auto& image : demoSheetImages(sheet)) {
        const int w = image.width + layout.padding, h = image.height + layout.padding;
        if (x + w > layout.width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        layout.placed.push_back({image, x, y});
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    layout.height = layout.width;
    return layout;
}

bool writeDemoSprites(const std::string& dataFolder)
{
    const std::string folder = dataFolder + "/images";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "demo content: cannot create %s\n", folder.c_str());
        return false;
    }
    bool ok = true;
    // Shared companions: a flat normal map, no normal (and no light) at all, and full luminance.
    ok &= save(DemoSpriteImage(32, 32, kFlatNormal), folder, "defnormal.png");
    ok &= save(DemoSpriteImage(32, 32, kBlack), folder, "nonormal.png");
    ok &= save(DemoSpriteImage(32, 32, kWhite), folder, "fulllum.png");
    ok &= save(DemoSpriteImage(32, 32, kWhite), folder, "hudlum.png");

    int colourBase = 0;
    for (const auto& t : kTriples) {
        const std::string image = t.image;
        if (image == "tiles") {
            ok &= writeDemoTileSheet(dataFolder, folder);
            colourBase += 101;
            continue;
        }
        const int size = image == "objects" ? 1024 : 512;
        // Cells no painter draws stay transparent.
        DemoSpriteImage grid(size, size);
        if (isSheet(image)) {
            ok &= writeSheet(folder, image, colourBase);
        } else {
            const auto paint = [&](const char* painter, const std::function<void()>& draw) {
                paintDemoCells(grid, image, painter, draw);
            };
            if (image == "objects") {
                paint("plain cell", [&] { paintDemoSolidCell(grid); });
                paint("hud pieces", [&] { paintDemoHudArt(grid); });
                paint("checkpoint posts", [&] { paintDemoCheckpointPosts(grid); });
                paint("mushrooms", [&] { paintDemoMushrooms(grid); });
                paint("waterfall", [&] { paintDemoWaterfall(grid); });
                for (const DemoCellPainter& painter : demoObjectCellPainters())
                    paint(painter.name, [&] { painter.paint(grid); });
            } else if (image == "hud") {
                paint("title card", [&] { paintDemoTitleCard(grid); });
                paint("menu backdrop", [&] { paintDemoMenuBackdrop(grid); });
                paint("logo", [&] { paintDemoMenuLogo(grid); });
                paint("results panel", [&] { paintDemoResultsPanel(grid); });
                paint("map symbols", [&] { paintDemoMapSymbols(grid); });
            } else if (image == "effects") {
                paint("shadow", [&] { paintDemoShadow(grid); });
                paint("checkpoint effects", [&] { paintDemoCheckpointEffects(grid); });
            } else if (image == "opening") {
                paint("rocket", [&] { paintDemoRocket(grid); });
            }
            ok &= save(grid, folder, image + ".png");
        }
        const std::string normal = t.normal;
        if (normal != "defnormal")
            ok &= save(DemoSpriteImage(size, size, kFlatNormal), folder, normal + ".png");
        const std::string lum = t.lum;
        if (lum != "nonormal" && lum != "fulllum" && lum != "hudlum") {
            DemoSpriteImage glow(size, size, kBlack);
            if (image == "objects") {
                glow = objectsGlow(grid);
            } else if (image == "lights") {
                paintDemoLightGlow(glow, demoSheetLayout(image));
            }
            ok &= save(glow, folder, lum + ".png");
        }
        colourBase += 101;
    }
    ok &= writeDemoArtLog(folder + "/art.txt");
    return ok;
}
