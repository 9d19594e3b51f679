#pragma once
// A quadtree written out node by node: regions, which nodes are leaves, and each leaf's items with
// their bounds (the payload through `text`). Two trees that print the same answer every query the
// same way.

#include "core/QuadTree.h"

#include <string>

template <typename Tree, typename PayloadText> std::string quadTreeShape(const Tree& node, const PayloadText& text)
{
    const auto rect = [](const IntRect& r) {
        return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + ","
            + std::to_string(r.y1);
    };
    std::string out = "[" + rect(node.bounds());
    if (node.isLeaf()) {
        for (const auto& item : node.items())
            out += " " + text(item.payload) + "@" + rect(item.bounds);
    } else {
        for (int i = 0; i < 4; ++i)
            out += quadTreeShape(*node.child(i), text);
    }
    return out + "]";
}
