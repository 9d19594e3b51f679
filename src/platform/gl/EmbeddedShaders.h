#pragma once
// The GLSL programs compiled into the executable. Each file "<name>.glsl" under a "shaders"
// folder of the source tree is embedded at build time under <name>; one file holds both stages
// of a program between "#ifdef VERTEX_SHADER" and "#ifdef FRAGMENT_SHADER" sections.

#include <optional>
#include <string_view>
#include <vector>

// The source text of the program `name`, or nothing when no such file was embedded.
std::optional<std::string_view> findEmbeddedShader(std::string_view name);
// Every embedded program's name, sorted.
std::vector<std::string_view> embeddedShaderNames();
