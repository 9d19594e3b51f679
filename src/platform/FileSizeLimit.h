#pragma once
// The process's file-size limit (RLIMIT_FSIZE, `ulimit -f`) as a failed write instead of an end:
// by default the kernel kills a process with SIGXFSZ when a write would pass the limit, which
// would end the game or the editor in the middle of a save and leave the save's temporary file
// behind. With the signal ignored the write fails with EFBIG, and the save says it failed and
// removes its temporary, as it does for a full disk.

// Ignores SIGXFSZ for the whole process; call it at start-up, before any file is written.
void failWritesPastFileSizeLimit();
