/*
 * Keeps a shader name, three property tables and the blend and depth flags as plain data. Setters
 * overwrite by property name and getters read without inserting, so asking for an unset property
 * leaves the tables unchanged. Nothing here checks a property against the shader.
 */
#pragma once
// A shader and its named properties ("_BaseColor", "_Highlight", ...).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace Engine {

class Material {
public:
    explicit Material(std::string shader = "Lit", std::string name = "") : shader_(std::move(shader)), name_(std::move(name)) {}

    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    // An unset property yields `def`, so a stored value equal to `def` looks the same as none;
    // HasFloat tells the two apart.
    float GetFloat(const std::string& property, float def = 0.0f) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? def : it->second;
    }
    bool HasFloat(const std::string& property) const { return floats_.count(property) > 0; }

    void SetColor(const std::string& property, const glm::vec4& value) { colors_[property] = value; }
    glm::vec4 GetColor(const std::string& property, const glm::vec4& def = glm::vec4(1.0f)) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? def : it->second;
    }
    bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }

    void SetTexture(const std::string& property, std::string textureName) { textures_[property] = std::move(textureName); }
    // Has no default argument: nullopt means the property was never set, while an empty string
    // that was set comes back as a value.
    std::optional<std::string> GetTexture(const std::string& property) const {
        auto it = textures_.find(property);
        if (it == textures_.end()) return std::nullopt;
        return it->second;
    }

    // Drawn after opaque geometry with alpha blending.
    bool transparent = false;
    int renderQueue = 2000;
    // Transparent only: add the colour onto what is behind (glows, sparks).
    bool additive = false;
    // Transparent geometry usually leaves the depth buffer alone.
    bool depthWrite = true;
    // These flags are independent. Setting `transparent` changes neither `depthWrite` nor
    // `renderQueue`, so code that wants blending without depth writes must set both flags itself.
    bool depthTest = true;
    bool doubleSided = false;

    // Live references into the material: a later setter call shows through them. Being std::map,
    // they iterate in property name order.
    const std::map<std::string, float>& Floats() const { return floats_; }
    const std::map<std::string, glm::vec4>& Colors() const { return colors_; }
    const std::map<std::string, std::string>& Textures() const { return textures_; }

private:
    std::string shader_;
    std::string name_;
    // Separate tables per type, so one name can hold a float, a colour and a texture at once.
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> colors_;
    std::map<std::string, std::string> textures_;
};

}  // namespace Engine
