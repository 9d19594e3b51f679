#include "support/ProcessStateListener.h"

#include "core/Current.h"
#include "core/GameRandom.h"
#include "core/MTRand.h"
#include "core/PigStore.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "feedback/FeedbackUploader.h"
#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "input/WXMouse.h"
#include "ui/ItemNotices.h"
#include "world/CurrentWorld.h"

#include <array>
#include <optional>
#include <string>

namespace {

// What a test may change of an input manager: the devices in the slots, the active slot, a
// recording, the clock it names recordings by and the source of the stages' seeds.
struct KeptInput
{
    std::array<GameControllerInterface*, InputManager::kSlotCount> devices {};
    int active = 0;
};

KeptInput keep(const InputManager& input)
{
    KeptInput kept;
    for (int slot = 0; slot < InputManager::kSlotCount; ++slot)
        kept.devices[size_t(slot)] = input.device(slot);
    kept.active = input.activeSlot();
    return kept;
}

// A slot goes back to empty or to the process's own keyboard or pad it held (the managers borrow
// those); a device of any other owner cannot be put back from here, so a test that replaced one
// fails and says which.
void restore(InputManager& input, const KeptInput& kept, const char* name)
{
    (void)input.stopRecording();
    input.setClock({});
    input.setSeedSource({});
    for (int slot = 0; slot < InputManager::kSlotCount; ++slot) {
        GameControllerInterface* device = kept.devices[size_t(slot)];
        if (input.device(slot) == device)
            continue;
        if (device == nullptr || device == &gameplayInput().keyboard() || device == &menuInput().keyboard()
            || device == gPadSource) {
            input.setSlot(slot, std::shared_ptr<GameControllerInterface>(std::shared_ptr<void>(), device));
        } else {
            ADD_FAILURE() << "the test replaced the device in slot " << slot << " of the " << name
                          << " input manager and did not put it back";
        }
    }
    (void)input.setActiveSlot(kept.active);
}

} // namespace

struct ProcessStateListener::Kept
{
    SaveGame save;
    std::optional<Current<SaveGame>::Scope> saveGameScope;
    RawInputState rawInput;
    std::optional<Current<RawInputState>::Scope> rawInputScope;
    WXKeyboard gameplayKeyboard {false};
    WXKeyboard menuKeyboard {false};
    ScreenFadeManger fades;
    std::optional<Current<ScreenFadeManger>::Scope> fadesScope;
    ItemNotices itemNotices;
    std::shared_ptr<PigStore> pigStore;
    World* shownWorld = nullptr;
    BaseWorld* activeWorld = nullptr;
    // A fresh owner for each test: an uploader the test starts or adopts stops with it.
    std::optional<FeedbackUploads> uploads;
    std::optional<Current<FeedbackUploads>::Scope> uploadsScope;
    KeptInput gameplayInput;
    KeptInput menuInput;
};

ProcessStateListener::ProcessStateListener()
    : kept(std::make_unique<Kept>())
{
}

ProcessStateListener::~ProcessStateListener() = default;

void ProcessStateListener::OnTestStart(const ::testing::TestInfo&)
{
    kept->gameplayKeyboard = gameplayInput().keyboard();
    kept->menuKeyboard = menuInput().keyboard();
    // The services a test reaches through `Current`: a copy of the installed one, installed for
    // the test, so what the test writes goes with its scope.
    kept->fades = screenFades();
    kept->fadesScope.emplace(kept->fades);
    kept->save = saveGame();
    kept->saveGameScope.emplace(kept->save);
    kept->rawInput = rawInput();
    kept->rawInputScope.emplace(kept->rawInput);
    kept->itemNotices = gItemNotices;
    kept->pigStore = gPigStore;
    kept->shownWorld = currentWorld();
    kept->activeWorld = activeWorldOrEditor();
    kept->uploads.emplace();
    kept->uploadsScope.emplace(*kept->uploads);
    kept->gameplayInput = keep(gameplayInput());
    kept->menuInput = keep(menuInput());
}

void ProcessStateListener::OnTestEnd(const ::testing::TestInfo&)
{
    kept->saveGameScope.reset();
    kept->rawInputScope.reset();
    gameplayInput().keyboard() = kept->gameplayKeyboard;
    menuInput().keyboard() = kept->menuKeyboard;
    kept->fadesScope.reset();
    gItemNotices = kept->itemNotices;
    setPigStore(std::move(kept->pigStore));
    setCurrentWorlds(kept->shownWorld, kept->activeWorld);
    restore(gameplayInput(), kept->gameplayInput, "gameplay");
    restore(menuInput(), kept->menuInput, "menu");
    kept->uploadsScope.reset();
    kept->uploads.reset();
    // The mouse holds a lock and cannot be copied: a fresh one, as the program starts with.
    setMouse(std::make_shared<WXMouse>());
    gameSrand(kGameRandStartSeed);
    MTRand_int32::seed(kMTRandStartSeed);
}
