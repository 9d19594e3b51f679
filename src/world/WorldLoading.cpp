// The world's stage loading: a level's bytes found by stage name or by path, read into the world,
// and the stage settled for play or for a replay; and the choice of the arrival point.
#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "effects/ScreenFadeManger.h"
#include "feedback/FeedbackUploader.h"
#include "input/InputManager.h"
#include "input/ReplayBrowser.h"
#include "input/sound/MusicThemes.h"
#include "input/sound/SoundPlayer.h"
#include "objects/BaseDoor.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "render/TextTable.h"
#include "script/NamedFlags.h"
#include "script/ScriptedSequence.h"
#include "world/LevelFile.h"
#include "world/World.h"

#include <algorithm>
#include <bit>
#include <filesystem>

namespace {

constexpr const char* kFastTravelStage = "fast_travel";
// The fade layer a stage change darkens; loading lets it lift.
constexpr int kStageChangeFadeLayer = 3;
constexpr uint32_t kGemBitsMask = 0xFFFF;

const char* nullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
// The controller passes "" for no from-stage; an empty name must not match an unnamed portal.
const char* nullIfEmpty(const char* text) { return text && *text ? text : nullptr; }

// The bytes read, moved (not copied) where the stage's recording can share them.
std::shared_ptr<const Bytes> sharedLevel(std::optional<Bytes>&& level)
{
    return level ? std::make_shared<const Bytes>(std::move(*level)) : nullptr;
}

} // namespace

void World::startLoad()
{
    hudState.startLoad();
    soundPlayer().stopAllLoops();
    screenFades().releaseFade(kStageChangeFadeLayer);
}

void World::loadLevel(const char* entryName, const char* stage, const char* fromStage)
{
    startLoad();
    fromStage = nullIfEmpty(fromStage);
    const std::string wanted = stage ? stage : "";
    // The player arrives from `fromStage`; when the stage is missing or damaged the from-stage
    // loads instead and the player arrives at the entry that leads to the missing stage.
    if (std::shared_ptr<const Bytes> level = sharedLevel(readNamedLevel(wanted))) {
        stageName = wanted;
        if (loadLevelBytes(level, wanted, entryName, fromStage))
            return;
    }
    if (fromStage) {
        logWarning("the stage \"" + wanted + "\" could not be loaded; \"" + fromStage + "\" is loaded instead");
        if (std::shared_ptr<const Bytes> level = sharedLevel(readNamedLevel(fromStage))) {
            stageName = fromStage;
            if (loadLevelBytes(level, fromStage, entryName, stage))
                return;
        }
    }
    leaveEmpty("the stage \"" + wanted + "\"" + (fromStage ? " nor the stage \"" + std::string(fromStage) + "\"" : ""));
}

void World::loadLevelFile(const char* entryName, const char* path, const char* fromStage)
{
    startLoad();
    fromStage = nullIfEmpty(fromStage);
    const std::string given = path ? path : "";
    for (const std::string& candidate : {given, std::string(kFallbackLevelPath)}) {
        const std::shared_ptr<const Bytes> level = sharedLevel(readLevelPath(candidate));
        if (!level) {
            if (candidate == given)
                logWarning("\"" + given + "\" could not be read; \"" + kFallbackLevelPath + "\" is loaded instead");
            continue;
        }
        stageName = stageNameOfPath(candidate);
        const std::string fileName = std::filesystem::path(candidate).filename().string();
        if (fileName != kEditorTestLevelFile)
            gameControl().setWindowTitle(fileName);
        if (loadLevelBytes(level, candidate, entryName, fromStage))
            return;
    }
    leaveEmpty("\"" + given + "\" nor \"" + kFallbackLevelPath + "\"");
}

void World::loadLevelFromMemory(
    const Bytes& level, const std::string& name, const char* entryName, const char* fromStage)
{
    loadLevelFromMemory(std::make_shared<const Bytes>(level), name, entryName, fromStage);
}

void World::loadLevelFromMemory(
    std::shared_ptr<const Bytes> level, const std::string& name, const char* entryName, const char* fromStage)
{
    if (!level)
        level = std::make_shared<const Bytes>();
    startLoad();
    stageName = stageNameOfPath(name);
    if (!loadLevelBytes(level, name, entryName, nullIfEmpty(fromStage)))
        leaveEmpty("\"" + name + "\"");
}

void World::leaveEmpty(const std::string& what)
{
    logWarning("no level could be loaded from " + what + "; the world stays empty");
    stageName.clear();
    tileMap = TileMap();
    objectPart.reset();
    player().placeAt(0, 0);
    player().active = 1;
}

bool World::loadLevelBytes(
    const std::shared_ptr<const Bytes>& shared, const std::string& opened, const char* entryName, const char* arrival)
{
    const Bytes& level = *shared;
    // Everything that can refuse the level is checked before the world changes, so a refused
    // level leaves nothing of itself behind (settings, a map, a recording).
    std::optional<LevelLayout> layout = readLevelLayout(level, opened);
    if (!layout)
        return false;
    LevelHeader* header = &layout->header;
    const LevelHeader::Form form = layout->form;
    const size_t tileOffset = layout->tileOffset;
    const TileMap::BlobShape* shape = &layout->shape;
    std::optional<ObjectsChunk>& chunk = layout->chunk;
    header->keepStartInside(shape->width, shape->height, opened);

    stage = header->stageSettings(form);
    if (form != LevelHeader::Form::Legacy)
        tileMap.setLevelBackTint();
    if (stage.usePreviousMusic && getNamedFlag(this, kIgnoreKeepMusicFlag) == 0 && soundPlayer().isMusicAudible())
        stage.music = LevelHeader::kMusicKeep;
    soundPlayer().setMusicFadeTarget(float(stage.musicVolume));
    soundPlayer().setMusicParameter(float(stage.musicOcclusion));
    if (stage.background == 0 && isNight())
        std::fill(std::begin(stage.playerLight), std::end(stage.playerLight), kNightPlayerLight);

    // The checkpoint saved once the stage has started takes the loaded cells in the same pass, so
    // that the save copies only the rows the start changed.
    if (!tileMap.load(level, tileOffset, checkpointPart.isEnabled() ? &checkpointPart.tiles : nullptr)) {
        logWarning(opened + ": the tile map cannot be read; the level is not loaded");
        return false;
    }
    view.setMaxRow(tileMap.height() - WorldCamera::kMarginRows);
    objectPart.reset();
    if (BasicCamera* camera = gameRenderer().getCamera()) {
        camera->setZoom(BasicCamera::kZoomIn, 2);
        camera->apply();
    }

    // Conditional deleters act once at the start and never join the object list.
    std::vector<std::shared_ptr<Objects::GameObject>> keptAside;
    bool replayStarted = false;
    std::size_t recorded = level.size();
    // The stage's draws start from its recording's seed before its objects are made (their
    // constructors draw), so that a replay makes them alike.
    const bool tailFollows = chunk && chunk->complete && chunk->end < level.size();
    gameplayInput().seedStageStart(tailFollows ? std::span(level).subspan(chunk->end) : std::span<const uint8_t>());
    if (chunk) {
        loadObjects(placeableRecords(chunk->records, shape->width, shape->height, opened), keptAside);
        if (chunk->complete && chunk->end < level.size())
            replayStarted = startReplay(std::span(level).subspan(chunk->end), opened);
        // A refused replay tail is not recorded again behind the level.
        if (chunk->complete)
            recorded = chunk->end;
    }
    if (!replayStarted) {
        std::shared_ptr<Objects::GameObject> found;
        if (findEntryPoint(arrival, found, entryName)) {
            stage.startCol = found->col;
            stage.startRow = found->row;
        }
        (void)gameplayInput().startRecording(shared, recorded, opened);
        replayPlayback = false;
    }
    stageKey = NameHash(stageName).value;
    settleLoadedStage(keptAside);
    return true;
}

void World::loadObjects(
    const std::vector<ObjectRecordView>& records, std::vector<std::shared_ptr<Objects::GameObject>>& keptAside)
{
    auto& registry = ObjectTypeRegistry::instance();
    for (const ObjectRecordView& record : records) {
        if (record.kind == kObjectGemHolder)
            hudState.countGemHolder();
        std::shared_ptr<Objects::GameObject> object;
        if (!registry.createFromProperties(*this, record.kind, record.col, record.row, record.blob, object, false))
            continue;
        if (record.kind == kObjectConditionalDeleter) {
            // Made for this world, it acts on it once, at the start, and never joins the list.
            keptAside.push_back(std::move(object));
            continue;
        }
        if (record.kind == kObjectCameraCollide || record.kind == kObjectCameraFlaggedCollide)
            objectPart.addCameraCollider(object);
        objectPart.insert(record.kind, std::move(object));
    }
}

bool World::startReplay(std::span<const uint8_t> tail, const std::string& opened)
{
    hudState.setReplayLabel(true);
    // The browser steps through replay files; a stage opened by name is none of them.
    if (isLevelPath(opened))
        ReplayBrowser::instance().select(opened);
    if (!gameplayInput().loadReplay(tail, opened)) {
        logWarning(opened + ": the bytes after the objects are not a replay; the stage is played and recorded");
        hudState.setReplayLabel(false);
        return false;
    }
    const SaveGame::SaveGameHeader& saved = saveGame().header();
    // The replay plays under the stage it was recorded on, as its header names it (the save's
    // resume point may be another stage: one entered by a script's stage change, or none). Both
    // are names from data: only a plain stage name counts.
    const std::string recorded = stageNameOfPath(gameplayInput().replayLevelPath());
    if (isPlainStageName(recorded))
        stageName = recorded;
    else
        stageName = saved.resumeStage.empty() ? std::string(kDefaultReplayStage) : stageNameOfPath(saved.resumeStage);
    std::shared_ptr<Objects::GameObject> found;
    if (findEntryPoint(nullIfEmpty(saved.fromStage), found, nullIfEmpty(saved.entryName))) {
        stage.startCol = found->col;
        stage.startRow = found->row;
    }
    replayPlayback = true;
    return true;
}

void World::settleLoadedStage(std::vector<std::shared_ptr<Objects::GameObject>>& keptAside)
{
    // Stage mode and HUD.
    const SaveGame::LevelSaveData& record = saveGame().levelRecord(stageKey);
    hudState.setCollectedCount(std::popcount(uint32_t(record.collectedBits) & kGemBitsMask));
    if (stage.stageMode == StageAuto)
        stage.stageMode = hudState.gemHolderCount() < 1 ? StageStory : StageArcade;
    FTPUploader* uploader = feedbackUploads().uploader();
    switch (stage.stageMode) {
    case StageStory:
        if (uploader)
            uploader->showDemoNotice(1);
        hudState.setCollectedCount(saveGame().gemCount());
        hudState.goalCounter().setValue(uint32_t(hudState.collectedCount()));
        break;
    case StageArcade:
        if (uploader)
            uploader->showDemoNotice(0);
        hudState.goalCounter().setValue(uint32_t(hudState.gemHolderCount()));
        break;
    case StageTimeAttack:
        if (uploader)
            uploader->showDemoNotice(0);
        hudState.setCollectedCount(0);
        hudState.startTimerAt(0);
        break;
    default:
        break;
    }

    // One player, at the start cell.
    minerPart.keepOnlyPlayer();
    player().placeAt(stage.startCol, stage.startRow);
    player().active = 1;

    objectPart.rebuildIndex();
    for (const auto& deleter : keptAside)
        deleter->reset();
    keptAside.clear();
    objectPart.compactAndReset();

    view.settleAt(player());
    if (view.followsPlayer())
        view.followMiner(player(), stage.cameraYOffset);

    emitterPart.clear();

    saveGame().levelRecord(stageKey).flags |= SaveGame::LevelSaveData::kVisitedBit;
    saveGame().setFlag("visited_" + stageName, 1);

    runLoadSequences();

    playStageMusic();
    if (!hudState.isBannerSuppressed())
        showStageBanner();

    objectPart.pushCamera();
    view.clampTarget();
    view.snapToTarget();
    const IntPoint cell = view.targetCell();
    tileMap.setActiveRegion(cell.x - WorldCamera::kMarginColumns, cell.x + WorldCamera::kMarginColumns,
        cell.y - WorldCamera::kMarginRows, cell.y + WorldCamera::kMarginRows);
    applyLighting(cell.x * kCellPixels, cell.y * kCellPixels);

    // One tick with the player's controls held, so the stage's first frame shows it settled.
    tickDue = true;
    frameTime = 1;
    player().adjustScriptLock(false);
    runFrame();
    player().adjustScriptLock(true);

    (void)saveCheckpoint();
}

void World::runLoadSequences()
{
    // Sequences the updates add join the list and are run too.
    while (!loadSequences.empty()) {
        const std::shared_ptr<ScriptedSequence> sequence = loadSequences.front();
        uint32_t updates = 0;
        while (!sequence->isFinished()) {
            if (updates == kMaxLoadSequenceUpdates) {
                logWarning("stage " + stageName + ": a load sequence did not finish after "
                    + std::to_string(kMaxLoadSequenceUpdates) + " updates and was dropped");
                sequence->dropped();
                break;
            }
            sequence->update();
            ++updates;
        }
        loadSequences.erase(loadSequences.begin());
    }
}

void World::playStageMusic()
{
    SoundPlayer& sound = soundPlayer();
    switch (stage.music) {
    case LevelHeader::kMusicQuiet:
        sound.setMusicParameter(float(LevelHeader::kQuietOcclusion));
        sound.setMusicFadeTarget(float(LevelHeader::kQuietVolume));
        break;
    case LevelHeader::kMusicSilence:
        sound.setMusicFadeTarget(0.0f);
        break;
    case LevelHeader::kMusicKeep:
        break;
    default:
        // A number without a theme passes no name, and the music stays as it is.
        sound.playMusic(musicThemeEvent(stage.music));
        break;
    }
}

void World::showStageBanner()
{
    const NameHash stageKey(stageName + " name");
    if (textTable().hasKey(stageKey.value)) {
        if (!soundPlayer().isMusicAudible())
            return;
        const NameHash musicKey(soundPlayer().currentMusic() + "_name");
        screenFades().pushTimedLetterBox(stageKey.value, textTable().hasKey(musicKey.value) ? musicKey.value : 0);
    } else {
        screenFades().releaseLetterBox();
    }
}

bool World::findEntryPoint(const char* name, std::shared_ptr<Objects::GameObject>& out, const char* suffix) const
{
    if (!name)
        return false;
    const std::string key = suffix ? std::string(name) + "?" + suffix : std::string(name);
    const auto fastTravel = objectPart.ofType(kObjectFastTravelDoor);
    const auto entries = objectPart.ofType(kObjectEntryPortal);
    const auto doors = objectPart.ofType(kObjectModeDoor);
    if (!fastTravel.empty() && key == kFastTravelStage) {
        out = fastTravel.front();
        return true;
    }
    const auto firstTargeting
        = [&out](const std::vector<std::shared_ptr<Objects::GameObject>>& list, const std::string& wanted) {
              for (const auto& object : list) {
                  const auto* door = dynamic_cast<const Objects::BaseDoor*>(object.get());
                  if (door && door->target == wanted) {
                      out = object;
                      return true;
                  }
              }
              return false;
          };
    const auto search = [&](const std::string& wanted) {
        return firstTargeting(entries, wanted) || firstTargeting(doors, wanted) || firstTargeting(fastTravel, wanted);
    };
    return (suffix && search(key)) || search(name);
}
