/*
 * Build-time macros as text, date and time joined by literal concatenation.
 */
#include "core/BuildStamp.h"

#include "core/BuildInfo.h"

const char* buildDateText() { return KESTRUNE_BUILD_DATE " " KESTRUNE_BUILD_TIME; }
const char* buildRevision() { return KESTRUNE_REVISION; }
const char* supportAddress() { return KESTRUNE_SUPPORT_ADDRESS; }
