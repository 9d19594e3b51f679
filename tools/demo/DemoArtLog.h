#pragma once
// Which painter drew each picture of each texture the generator writes. Painters are named as they
// run; the images step writes the record as images/art.txt, one line "texture x y width height
// painter" a region, so a test over the data folder can check that every picture the game draws
// has art of its own. Generator-only; one thread.

#include "DemoSpriteImage.h"

#include <functional>
#include <string>

// The painter name of a sheet picture nobody drew: it stays transparent and the record says so.
inline constexpr const char* kDemoUnpainted = "unpainted";

void noteDemoArt(const std::string& texture, int x, int y, int width, int height, const std::string& painter);
// Runs `paint` on a texture of 32-pixel cells and notes every cell it changed under `painter`.
void paintDemoCells(
    DemoSpriteImage& img, const std::string& texture, const std::string& painter, const std::function<void()>& paint);
// Writes the record and starts a new one; false (after printing why) when the file cannot be written.
bool writeDemoArtLog(const std::string& path);
