#pragma once
// GLSL sources of the built-in shaders, written once for both desktop GL 3.3
// core and GLES 3.0: the device puts the right #version line in front.
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Gl {

struct ShaderSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

// The mesh shaders by material shader name: "Lit", "Unlit", "Flash", "Background".
const ShaderSource* FindShader(std::string_view name);
// Every name FindShader knows.
std::vector<std::string_view> MeshShaderNames();
// The 2D quad shader of the user interface.
const ShaderSource& UiShader();

}  // namespace Engine::Gl
