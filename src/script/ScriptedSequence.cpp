/*
 * Makes no sequence: whatever the name, out is emptied and false returned.
 */
#include "script/ScriptedSequence.h"

bool createScriptedSequence(const char* name, std::shared_ptr<ScriptedSequence>& out)
{
    (void)name;
    out.reset();
    return false;
}
