#pragma once

#include <string_view>

// The raw GLSL pieces of the cat's shader program, placeholders unfilled. CatShaders puts
// them together and fills them; nothing else reads these.
namespace CatShaderText {

extern const std::string_view prelude;
extern const std::string_view skinning;

extern const std::string_view furVertex;
extern const std::string_view furFragment;
extern const std::string_view eyeVertex;
extern const std::string_view eyeFragment;
extern const std::string_view lineVertex;
extern const std::string_view lineFragment;
extern const std::string_view solidVertex;
extern const std::string_view solidFragment;
extern const std::string_view shadowVertex;
extern const std::string_view shadowFragment;

}  // namespace CatShaderText
