// The lore terminal opens its panel at the use button, holds the player while it is open, records
// its entry in the stage's save record and closes at the next press; the promo screen shows the gem
// total fetched from the feedback server in nine digit places, only while its story flag is set.
#include "objects/kinds/LoreObject.h"
#include "objects/kinds/RavazodureScreen.h"

#include "characters/Miner.h"
#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "core/Serializable.h"
#include "feedback/CurlUploader.h"
#include "feedback/FeedbackServer.h"
#include "feedback/FeedbackUploader.h"
#include "input/ControlButton.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FilledRect.h"
#include "render/SpriteRegistry.h"
#include "support/GameplayFakeDevice.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"
#include "support/TempUserFolder.h"
#include "world/HudServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr ObjectType kLore = 91;
constexpr ObjectType kPromo = 61;

const char* const kRoom = R"(
    ........
    ........
    ........
    ########
)";

// The panels and button prompts the lore panel asks the HUD for.
struct RecordingHud : HudServices
{
    std::vector<std::string> calls;
    void drawPanel(uint32_t flags, float x, float y, int w, int h, uint32_t argb) override
    {
        calls.push_back("panel " + std::to_string(flags) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))
            + " " + std::to_string(w) + "x" + std::to_string(h) + " alpha " + std::to_string(argb >> 24));
    }
    IntPoint drawButtonPrompt(int button, int x, int y, uint32_t, uint32_t, uint32_t flags, int) override
    {
        calls.push_back("prompt " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y)
            + " flags " + std::to_string(flags));
        return {};
    }
    IntPoint measureButtonPrompt(uint32_t, int) override { return {24, 12}; }
    const Current<HudServices>::Scope installed {*this};
};

// The process's save game as it was, put back at the end.
struct KeptSave
{
    SaveGame kept = saveGame();
    ~KeptSave() { saveGame() = kept; }
};

struct Terminal
{
    KeptSave save;
    ObjectStage stage {kRoom};
    GameplayFakeDevice pad;
    std::shared_ptr<LoreObject> lore;
    int tick = 0;

    explicit Terminal(int32_t loreIdx)
    {
        saveGame().reset();
        lore = stage.make<LoreObject>(kLore, 4, 2);
        lore->loreIdx = loreIdx;
        lore->headTag = "lore h cave";
        lore->bodyTag = "lore b cave";
        stage.placePlayer(2, 2);
    }
    void step(uint32_t mask = 0)
    {
        stage.world.setTickCount(++tick);
        pad.latch(mask, tick);
        stage.tick();
    }
    // Holds `mask` for a tick, then lets go for one.
    void press(uint32_t mask)
    {
        step(mask);
        step();
    }
    int32_t foundBits() const { return saveGame().levelRecord(stage.world.stageHash()).foundBits; }
};

} // namespace

TEST(LoreTerminal, UseOpensThePanelRecordsTheEntryHoldsThePlayerAndUseAgainCloses)
{
    Terminal t(5);
    const uint32_t use = controlButtonBit(BTN_FCDOWN);
    const uint32_t right = controlButtonBit(BTN_DPRIGHT);
    const uint32_t left = controlButtonBit(BTN_DPLEFT);
    // Away from the terminal: no hint, and the use button does nothing.
    t.press(use);
    EXPECT_EQ(t.lore->wanted, 0);
    EXPECT_FALSE(t.lore->showing);
    for (int i = 0; i < 10 && t.stage.world.player().col() < 4; ++i)
        t.step(right);
    t.step();
    ASSERT_EQ(t.stage.world.player().col(), 4);
    EXPECT_EQ(t.lore->wanted, 1) << "the hint invites the use button";
    EXPECT_EQ(t.foundBits(), 0);

    t.press(use);
    EXPECT_TRUE(t.lore->showing);
    EXPECT_EQ(t.lore->wanted, 0);
    EXPECT_EQ(t.foundBits(), 1 << 5) << "entry 5 is recorded in the stage's record";
    // The player cannot walk away while the panel is open.
    for (int i = 0; i < 6; ++i)
        t.step(left);
    EXPECT_EQ(t.stage.world.player().col(), 4);
    EXPECT_TRUE(t.lore->showing);

    t.press(use);
    EXPECT_FALSE(t.lore->showing) << "the second press closes it";
    for (int i = 0; i < 10 && t.stage.world.player().col() > 2; ++i)
        t.step(left);
    EXPECT_LT(t.stage.world.player().col(), 4) << "free to walk again";
    EXPECT_EQ(t.foundBits(), 1 << 5) << "the entry stays found";

    // The record goes into the save image and comes back from it.
    Bytes image;
    saveGame().writeToBuffer(image);
    SaveGame reread;
    ASSERT_TRUE(reread.readFrom(image));
    EXPECT_EQ(reread.levelRecord(t.stage.world.stageHash()).foundBits, 1 << 5);
}

TEST(LoreTerminal, EntriesOutsideTheRecordAreNeverShiftedIn)
{
    // 16, the editor's upper bound, shows its text and records nothing.
    Terminal t(16);
    t.stage.placePlayer(4, 2);
    t.step();
    t.press(controlButtonBit(BTN_FCDOWN));
    EXPECT_TRUE(t.lore->showing);
    EXPECT_EQ(t.foundBits(), 0);
    // A stored entry outside 0 to 16 is refused at load with a warning.
    for (const int32_t stored : {-1, 17, 31, INT32_MIN}) {
        LoreObject raw(1, 2);
        raw.loreIdx = stored;
        Bytes blob;
        serializeFields(blob, raw);
        LogCapture log;
        std::shared_ptr<Objects::GameObject> made;
        EXPECT_FALSE(
            ObjectTypeRegistry::instance().createFromProperties(scratchStage(), kLore, 1, 2, blob, made, false))
            << stored;
        EXPECT_TRUE(log.contains("lore entry")) << log.joined();
    }
    LoreObject fine(1, 2);
    fine.loreIdx = 15;
    Bytes blob;
    serializeFields(blob, fine);
    std::shared_ptr<Objects::GameObject> made;
    EXPECT_TRUE(ObjectTypeRegistry::instance().createFromProperties(scratchStage(), kLore, 1, 2, blob, made, false));
}

TEST(LoreTerminal, ThePanelSlidesInFasterFromAfarAndDrawsTheRuleOnlyUnderAHeading)
{
    RecordingRenderer renderer;
    RecordingHud hud;
    LoreObject lore(3, 2);
    lore.showing = true;
    std::vector<float> slides;
    for (int i = 0; i < 60 && lore.panelSlide > LoreObject::kOpenSlide; ++i) {
        lore.slidePanel(1.0f);
        slides.push_back(lore.panelSlide);
    }
    ASSERT_GE(slides.size(), 3u);
    EXPECT_FLOAT_EQ(slides[0], -2.0f) << "2 * (0 / 6 - 1)";
    EXPECT_GT(slides[0] - slides[1], 2.0f) << "faster the farther it is";
    EXPECT_EQ(slides.back(), LoreObject::kOpenSlide) << "held at -80";
    lore.showing = false;
    lore.slidePanel(1.0f);
    EXPECT_FLOAT_EQ(lore.panelSlide, -80.0f + 11.0f) << "out at 1 - slide / 8";

    const auto solidRects = [&renderer] {
        int count = 0;
        for (const RecordedSprite& s : renderer.sprites.sprites())
            if (s.frame.width == 396.0f && s.frame.height == 2.0f)
                ++count;
        return count;
    };
    for (const bool heading : {true, false}) {
        renderer.sprites.reset();
        hud.calls.clear();
        lore.headTag = heading ? "lore h cave" : "";
        lore.bodyTag = "lore b cave";
        lore.showing = true;
        lore.panelSlide = LoreObject::kOpenSlide;
        lore.drawOverlay(0.0f, 16666);
        EXPECT_EQ(solidRects(), heading ? 1 : 0);
        ASSERT_EQ(hud.calls.size(), 2u);
        EXPECT_EQ(hud.calls[0], "panel 5 112,56 52x31 alpha 255");
        EXPECT_EQ(hud.calls[1], "prompt 9 316,320 flags 4");
    }
    // Closed and slid out: nothing but the hint.
    renderer.sprites.reset();
    hud.calls.clear();
    lore.showing = false;
    lore.panelSlide = 0.0f;
    lore.drawOverlay(0.0f, 16666);
    EXPECT_TRUE(hud.calls.empty());
}

namespace {

// A "setpiece" sheet whose digit pictures differ in width (digit d is 4 + d pixels wide), so the
// frames drawn tell the digits apart, and its sign.
struct ScopedPromoSheet
{
    ScopedPromoSheet()
    {
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet("setpiece");
        sheet.setSize(256, 64);
        for (uint32_t d = 0; d < 10; ++d)
            sheet.addEntry(NameHash("ds" + std::to_string(d) + ".png").value, {d * 16, 0, 4 + d, 12});
        sheet.addEntry(NameHash("dsign.png").value, {0, 16, 160, 48});
    }
    ~ScopedPromoSheet() { getSpriteRegistry().getOrCreateSheet("setpiece") = SpriteSheet(); }
};

// The digits a promo screen drew, read back from the widths of their frames.
std::string drawnDigits(RavazodureScreen& screen, RecordingRenderer& renderer)
{
    renderer.sprites.reset();
    screen.drawBack(0.0f, 16666);
    std::string digits;
    const auto sprites = renderer.sprites.sprites();
    for (size_t i = 1; i < sprites.size(); ++i)
        digits += char('0' + int(sprites[i].frame.width) - 4);
    return digits;
}

// An uploader that fetched the feed from a server on this machine, installed as the game's.
struct FetchedFeed
{
    TempUserFolder user;
    LoopbackHttpServer server;
    FeedbackUploads uploads;
    const Current<FeedbackUploads>::Scope installed {uploads};

    explicit FetchedFeed(const std::string& gems)
    {
        server.reply("/kestrune/feedback/ravazodure.xml",
            "<Feed><Totals><Gems goal=\"5000000\">" + gems + "</Gems></Totals></Feed>");
        std::string refusal;
        auto uploader = std::make_unique<curlHTTPuploader>(
            false, FeedbackServer::fromAddress(server.address(), refusal), curlHTTPuploader::Timing {});
        EXPECT_TRUE(uploader->start());
        EXPECT_TRUE(server.waitForRequests(1));
        for (int i = 0; i < 500 && !uploader->getRavazodureStatus().gems.present; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        uploader->finish();
        uploads.adopt(std::move(uploader));
    }
};

// A room with a promo screen at (1, 0), the feed fetched with `gems` and the story flag set.
struct PromoStage
{
    KeptSave save;
    ScopedPromoSheet sheet;
    ObjectStage stage {kRoom};
    RecordingRenderer renderer;
    FetchedFeed feed;
    std::shared_ptr<RavazodureScreen> screen;

    explicit PromoStage(const std::string& gems)
        : feed(gems)
    {
        saveGame().setFlag(RavazodureScreen::kOpenFlag, 1);
        screen = make();
    }
    std::shared_ptr<RavazodureScreen> make()
    {
        auto made = stage.make<RavazodureScreen>(kPromo, 1, 0);
        made->reset();
        return made;
    }
};

} // namespace

TEST(PromoScreen, ShowsTheFetchedGemTotalInThreeGroupsOfThreeDigits)
{
    PromoStage p("1234567");
    auto& screen = p.screen;
    auto& renderer = p.renderer;
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->isRemoved());
    EXPECT_EQ(screen->status.gems.value, 1234567);
    EXPECT_EQ(drawnDigits(*screen, renderer), "001234567");
    const auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 10u);
    EXPECT_EQ(sprites[0].x, 32.0f) << "the sign at the cell";
    EXPECT_EQ(sprites[0].y, 10.0f);
    // Digit i at x + 32 + 11 i + 6 (i / 3), centred by a quarter of its width's difference from 10.
    for (int i = 0; i < 9; ++i) {
        const float width = sprites[size_t(i) + 1].frame.width;
        EXPECT_FLOAT_EQ(
            sprites[size_t(i) + 1].x, 32.0f + 32.0f + 11.0f * float(i) + 6.0f * float(i / 3) + (10.0f - width) * 0.25f)
            << i;
        EXPECT_EQ(sprites[size_t(i) + 1].y, 50.0f);
    }
    EXPECT_TRUE(screen->occupies(5, 1));
    EXPECT_FALSE(screen->occupies(6, 1));
}

TEST(PromoScreen, KeepsItsCopyUntilTheRefreshAndLeavesWithoutTheFlagOrTheTotal)
{
    PromoStage p("42");
    auto& screen = p.screen;
    auto& renderer = p.renderer;
    RavazodureStatus newer = feedbackUploads().status();
    newer.gems.value = 77;
    feedbackUploads().uploader()->storeStatus(newer, {});
    for (int i = 1; i < RavazodureScreen::kRefreshTicks; ++i)
        screen->update();
    EXPECT_EQ(drawnDigits(*screen, renderer), "000000042") << "the old figure until the refresh";
    screen->update();
    EXPECT_EQ(drawnDigits(*screen, renderer), "000000077");

    saveGame().setFlag(RavazodureScreen::kOpenFlag, 0);
    EXPECT_TRUE(p.make()->isRemoved()) << "the flag is 0";
    saveGame().setFlag(RavazodureScreen::kOpenFlag, 1);
    newer.gems.present = false;
    feedbackUploads().uploader()->storeStatus(newer, {});
    EXPECT_TRUE(p.make()->isRemoved()) << "no gem total fetched";
}

TEST(PromoScreen, FiguresPastTheNineDigitPlacesAreClamped)
{
    const struct
    {
        int32_t value;
        const char* shown;
    } cases[] = {
        {0, "000000000"},
        {1234567, "001234567"},
        {999999999, "999999999"},
        {1000000000, "999999999"},
        {INT32_MAX, "999999999"},
        {-1, "000000000"},
        {INT32_MIN, "000000000"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(RavazodureScreen::digitsOf(c.value).data(), c.shown) << c.value;

    // A server that sends a figure past the range: the screen shows the most it can hold.
    PromoStage p("2000000000");
    ASSERT_FALSE(p.screen->isRemoved());
    EXPECT_EQ(drawnDigits(*p.screen, p.renderer), "999999999");
}
