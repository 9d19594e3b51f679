#pragma once
// The game's window icon ("KESTRUNE"): a small gem drawn by the program itself, so no image file
// is needed.

#include <wx/icon.h>

wxIcon gameIcon();
