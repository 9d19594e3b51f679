// "IfCollectedOver n item action [label]" and "IfCollectedUnder ...": test the gems or pearls
// collected over the whole save slot against a threshold (strictly above, or strictly below) and
// act as "If" does. An item word other than gem(s) or pearl(s) gives a test that never holds.
#include "core/SaveGame.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutComTable.h"
#include "script/ScriptArgs.h"
#include "script/commands/FlowAction.h"

#include <string>

namespace {

constexpr int32_t kItemNone = -1;
constexpr int32_t kItemGems = 0;
constexpr int32_t kItemPearls = 1;

class IfCollectedCommand final : public CutCom
{
public:
    // The registration's first preset is `over`: 1 for "IfCollectedOver", 0 for "IfCollectedUnder".
    explicit IfCollectedCommand(const CutComPresets& presets)
        : over(presets.first != 0)
    {
    }

    SerialFieldList fields() override
    {
        return {makeInt32Field(threshold), makeStringField(label), makeInt32Field(item), makeInt32Field(action)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        std::string itemWord;
        std::string actionWord;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addInt(threshold);
        args.addString(itemWord);
        args.addString(actionWord);
        args.addString(label, true);
        if (!parseScriptArgs(args)) {
            syntaxInvalid = 1;
            return;
        }
        const std::string word = lowerFlowWord(itemWord);
        if (word == "gem" || word == "gems")
            item = kItemGems;
        else if (word == "pearl" || word == "pearls")
            item = kItemPearls;
        if (!readFlowAction(actionWord, label, action))
            syntaxInvalid = 1;
    }

    CutComStatus update() override
    {
        bool met = false;
        if (item == kItemGems || item == kItemPearls) {
            const int32_t count = item == kItemGems ? saveGame().gemCount() : saveGame().pearlCount();
            met = over ? count > threshold : count < threshold;
        }
        return flowActionStatus(action, met, label, owner);
    }

private:
    int32_t threshold = 0;
    std::string label;
    int32_t item = kItemNone;
    int32_t action = kFlowWait;
    bool over;
};

const bool kRegisteredOver = registerCutCom<IfCollectedCommand>("IfCollectedOver");
const bool kRegisteredUnder = registerCutCom<IfCollectedCommand>("IfCollectedUnder");

} // namespace
