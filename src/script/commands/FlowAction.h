#pragma once
// The action words the conditional script commands share ("goto", "wait", "abort") and what each
// makes of a test: a jump to the label, a wait for the next tick, or the end of the script; a test
// that does not hold lets the script go on in the same tick. Included only by the conditional
// commands of this folder.

#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

constexpr int32_t kFlowGoTo = 1;
constexpr int32_t kFlowWait = 0;
constexpr int32_t kFlowAbort = -1;

inline std::string lowerFlowWord(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return word;
}

// The action of a word, whatever its case; false, with a warning, for a word that is no action or
// a "goto" without a label.
inline bool readFlowAction(const std::string& word, const std::string& label, int32_t& action)
{
    const std::string lower = lowerFlowWord(word);
    if (lower == "goto") {
        if (label.empty()) {
            scriptLog("If action was 'goto', but no label was specified.");
            return false;
        }
        action = kFlowGoTo;
    } else if (lower == "wait") {
        action = kFlowWait;
    } else if (lower == "abort") {
        action = kFlowAbort;
    } else {
        scriptLog("If action '%s' is not one of 'goto', 'wait' or 'abort'.", word.c_str());
        return false;
    }
    return true;
}

inline CutComStatus flowActionStatus(int32_t action, bool met, const std::string& label, CutsceneController* owner)
{
    if (!met)
        return CutComStatus::DoneNext;
    switch (action) {
    case kFlowAbort:
        return CutComStatus::Abort;
    case kFlowWait:
        return CutComStatus::Running;
    case kFlowGoTo:
        if (owner)
            owner->jumpToLabel(NameHash(label).value);
        return CutComStatus::Jumped;
    default:
        return CutComStatus::DoneNext;
    }
}
