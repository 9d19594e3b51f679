#pragma once
// The type code carried by every JSON value body.

#include <cstdint>

enum JsonType : uint8_t
{
    JsonNull = 0,
    JsonString = 1,
    JsonNumber = 2,
    JsonBool = 3,
    JsonArray = 4,
    JsonObject = 5,
};
