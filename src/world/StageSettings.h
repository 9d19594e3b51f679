#pragma once
// How a stage is set up, as its level file's header carries it: background, music, stage mode,
// lights, water, the start cell and the camera's offset. A plain value: the level loader fills one
// and hands it to its world, the world reads it and changes it only through its own operations
// (a background setter, a script's ambience, the load's own rules), and the editor's stage dialog
// and its undo history copy it whole. Any thread.

#include <array>
#include <cstdint>

// How a stage is played; 0 is resolved at load (story without gem holders, else arcade).
enum StageMode : int32_t
{
    StageAuto = 0,
    StageStory = 1,
    StageArcade = 2,
    StageTimeAttack = 3,
};

struct StageSettings
{
    static constexpr int32_t kDefaultBackground = 1;
    static constexpr uint8_t kDefaultMusicVolume = 100;
    static constexpr int32_t kNoWater = -1;
    static constexpr int32_t kDefaultWaterOffset = 13;
    static constexpr int32_t kDefaultWaterKind = 2;

    int32_t background = kDefaultBackground;
    uint32_t reserved28 = 0; // kept only so that the editor writes it back
    int32_t stageMode = StageAuto;
    int32_t music = 0;
    uint8_t musicVolume = kDefaultMusicVolume;
    uint8_t musicOcclusion = 0;
    uint8_t usePreviousMusic = 0;
    std::array<uint16_t, 3> ambient {};
    uint16_t lightMultiplier = 0; // 32768 = 1.0
    std::array<uint16_t, 3> playerLight {};
    uint16_t playerLightRadius = 0;
    uint16_t playerLightHeight = 0; // stored and written back; the play world lights at a fixed height
    int32_t waterRow = kNoWater;
    int32_t waterOffset = kDefaultWaterOffset;
    int32_t waterKind = kDefaultWaterKind;
    int32_t waveStyle = 0;
    int32_t cameraYOffset = 0;
    int32_t startCol = 0;
    int32_t startRow = 0;
    int32_t backgroundOffsetY = 0;
    int32_t backgroundOffsetX = 0;

    bool operator==(const StageSettings&) const = default;
};
