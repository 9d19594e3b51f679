// The music commands. "StopMusic": the music stops and the stage keeps no music index (255).
// "PlayMusic theme": the theme plays unless it already does; the stage's index stays. "PreemptMusic
// theme": the stage's music index becomes the theme's, nothing is played. A name that is not a
// theme's event refuses its line when the script loads.
#include "input/sound/MusicThemes.h"
#include "input/sound/SoundPlayer.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <cstdint>
#include <string>

namespace {

class StopMusicCommand final : public CutCom
{
public:
    CutComStatus update() override
    {
        soundPlayer().stopMusic();
        if (World* stage = stageOf(*this))
            stage->setMusic(World::kNoMusic);
        return CutComStatus::Done;
    }
};

class PlayMusicCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(event)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        const bool read
            = readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) { args.addString(event, true); });
        if (read && !isMusicTheme(event))
            syntaxInvalid = 1;
    }

    CutComStatus update() override
    {
        soundPlayer().playMusic(event.c_str());
        return CutComStatus::Done;
    }

private:
    std::string event;
};

class PreemptMusicCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeInt32Field(theme)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        std::string event;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) { args.addString(event, true); });
        theme = musicThemeId(event);
        if (theme == kNoMusicTheme)
            syntaxInvalid = 1;
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (stage && theme != kNoMusicTheme)
            stage->setMusic(theme);
        return CutComStatus::Done;
    }

private:
    int32_t theme = kNoMusicTheme;
};

const bool kStopRegistered = registerCutCom<StopMusicCommand>("StopMusic");
const bool kPlayRegistered = registerCutCom<PlayMusicCommand>("PlayMusic");
const bool kPreemptRegistered = registerCutCom<PreemptMusicCommand>("PreemptMusic");

} // namespace
