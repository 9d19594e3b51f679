#include "render/TextTable.h"

TextTable gTextTable;

void TextTable::update()
{
    if (loaded == 0) {
        loaded = 1;
        requested = 0;
        return;
    }
    if (requested != 0) {
        loaded = requested == 2 ? 2 : 1;
        requested = 0;
    }
}
