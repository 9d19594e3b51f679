#pragma once
// The build's stamps as shown in the window title and the crash messages, fixed when this file's
// source was compiled.

// The build date text, e.g. "Mar  4 2025 18:02:11".
const char* buildDateText();
// The source revision from git when the build was configured ("unknown" outside a checkout).
const char* buildRevision();
// Where crash reports ask players to write.
const char* supportAddress();
