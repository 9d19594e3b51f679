#pragma once
// A compact description of a JSON tree for table tests: every value with its type, name and text,
// reading the tree as a loader would (each value fetched on the way).

#include "core/json/JsonNode.h"

#include <string>

inline std::string dumpJson(const JsonNode& node)
{
    std::string out;
    if (!node.name().empty()) {
        out += node.name();
        out += '=';
    }
    switch (node.type()) {
    case JsonNull:
        out += node.asString() == "null" ? "null" : "null'" + node.asString() + "'";
        break;
    case JsonString:
        out += '"' + node.asString() + '"';
        break;
    case JsonNumber:
        out += "n:" + node.asString();
        break;
    case JsonBool:
        out += node.asBool() ? "true" : "false";
        break;
    case JsonArray:
    case JsonObject: {
        out += node.type() == JsonArray ? '[' : '{';
        bool first = true;
        for (const JsonNode& member : node) {
            if (!first)
                out += ',';
            first = false;
            out += dumpJson(member);
        }
        out += node.type() == JsonArray ? ']' : '}';
        break;
    }
    }
    return out;
}
