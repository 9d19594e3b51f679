#pragma once
// The base of every cutscene script command. A command is made twice: once when its script line is
// loaded, to parse the line's arguments into its members and write them to a field blob the script
// keeps; then afresh from that blob each time the line runs, for as many ticks as it reports
// Running. Owned by the interpreter for one run of its line; GUI thread only.

#include "core/Serializable.h"

#include <cstddef>
#include <cstdint>

class CutsceneController;

// What a command's tick tells the interpreter.
enum class CutComStatus : int32_t
{
    Running = 0, // not done; a blocking command holds the script at its line
    Done = 1, // removed; the next line starts on the next tick
    DoneNext = 2, // removed; the next line starts in this tick
    Abort = 3, // the script ends
    Jumped = 4, // removed; the command has set the next line, which starts in this tick
};

class CutCom : public Serializable
{
public:
    // The members `update` reads, in blob order; a command appends its own. The base has none.
    SerialFieldList fields() override { return {}; }
    // Reads the text after the command's name into the members and stores the owner; a command
    // whose text it cannot read sets `syntaxInvalid` (the interpreter then drops the line). The
    // base, for commands without arguments, only stores the owner.
    virtual void parse(const char* argText, CutsceneController* scriptOwner)
    {
        (void)argText;
        owner = scriptOwner;
    }
    // One logic tick of the command.
    virtual CutComStatus update() = 0;
    // The draw passes, while the script runs: alpha is the elapsed fraction of the logic tick,
    // elapsed the frame's microseconds.
    virtual void drawBackest(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawBack(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawFront(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawOverlay(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawLight(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }

    // Set by a failed parse; never written to the blob.
    uint8_t syntaxInvalid = 0;
    // Set by the interpreter from the script line each time the command starts.
    uint8_t nonBlocking = 0;
    // Set by the interpreter as the command starts: the size of the field blob it was made from,
    // what it weighs against the script's bound on the commands it holds at once.
    size_t fieldWeight = 0;
    // The script playing the command; not owned.
    CutsceneController* owner = nullptr;
};
