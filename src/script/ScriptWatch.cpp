/*
 * Supplies the silent watch used while no other is installed, so callers can report events without
 * a null check.
 */
#include "script/ScriptWatch.h"

namespace {

class DeafScriptWatch final : public ScriptWatch
{
public:
    void scriptRead(std::string_view) override { }
    void commandStarted(uint32_t) override { }
    void sequenceStarted(std::string_view) override { }
};

} // namespace

template <> ScriptWatch& Current<ScriptWatch>::standIn()
{
    static DeafScriptWatch deaf;
    return deaf;
}
