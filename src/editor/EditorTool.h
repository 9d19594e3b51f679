#pragma once
// The tool of one page of the tool window, as the editor view runs it: every frame while its page
// is shown and no drag is under way the tool turns the mouse and keys into edits of the map, and
// it may draw over the map (world pixels) and beside the pointer (view pixels). Each tool lives in
// editor/tools/, registers itself for its page from a static initialiser and is reached only
// through EditorToolRegistry; a page nobody registered has no tool. The registry lives until exit
// and owns one tool per page; GUI thread only (registration before main).

#include "editor/EditorFrame.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

class MapEditor;

class EditorTool
{
public:
    virtual ~EditorTool() = default;
    // The page's edits of this frame (the editor's step after the widget test, before the view
    // keys).
    virtual void frame(MapEditor& editor, const EditorFrame& input) = 0;
    // One frame of a drag under way (`MapEditor::dragging` set) in place of `frame`: the tool whose
    // page started it moves what it holds and ends it (dragging 0) when the button is up. The base,
    // for pages that start no drag, ends it at once.
    virtual void drag(MapEditor& editor, const EditorFrame& input);
    // Drawn over the map in world pixels, after the objects, the water and the outlines.
    virtual void drawInWorld(MapEditor& editor, const EditorFrame& input) { (void)editor, (void)input; }
    // Drawn beside the pointer in view pixels, after the page's cursor icon.
    virtual void drawInView(MapEditor& editor, const EditorFrame& input) { (void)editor, (void)input; }
};

class EditorToolRegistry
{
public:
    static constexpr int kPageCount = 4;
    using Factory = std::function<std::unique_ptr<EditorTool>()>;

    static EditorToolRegistry& instance();
    // Replaces the tool of `page` (0..kPageCount - 1); a page outside that range is a programming
    // error and stops the program.
    void add(int page, Factory factory);
    // The page's tool, made on first use; null for a page without one or outside the range.
    EditorTool* toolFor(int page);
    bool hasTool(int page) const;

private:
    std::array<Factory, kPageCount> factories;
    std::array<std::unique_ptr<EditorTool>, kPageCount> made;
};

// For a static initialiser in the tool's own file.
struct EditorToolRegistration
{
    EditorToolRegistration(int page, EditorToolRegistry::Factory factory)
    {
        EditorToolRegistry::instance().add(page, std::move(factory));
    }
};
