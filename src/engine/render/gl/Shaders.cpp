/*
 * Holds the GLSL sources and hands them out: mesh shaders by name through FindShader, the
 * interface's pair through UiShader. The mesh programs share one vertex stage and differ in the
 * fragment stage. The sources carry no #version line because the device puts one in front when it
 * compiles them. Uniform names are the contract with the device: those starting with '_' take
 * material values, the others are set by the device itself.
 */
#include "engine/render/gl/Shaders.h"

namespace Engine::Gl {

namespace {

// Locations 0 to 3 must match the device's mesh vertex layout. The world position is passed on
// because Lit needs it for the view direction. Normals go through a matrix of their own so that
// uneven scaling does not tilt them, and Lit normalises them after interpolation.
constexpr std::string_view MESH_VERTEX = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Blinn-Phong with one directional light. "_Highlight" blends towards
// "_HighlightColor" (hit flashes on lit materials).
constexpr std::string_view LIT_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _BaseColor;
uniform vec4 _EmissionColor;
uniform vec4 _HighlightColor;
uniform float _Highlight;
uniform float _Specular;
uniform float _Shininess;
uniform sampler2D _MainTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform float uOrtho;
out vec4 fragColor;
void main() {
    vec4 albedo = _BaseColor * vColor * texture(_MainTex, vUV);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -normalize(uLightDir);
    vec3 v = uOrtho > 0.5 ? -uCameraForward : normalize(uCameraPos - vWorldPos);
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), _Shininess) * _Specular : 0.0;
    vec3 rgb = albedo.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular + _EmissionColor.rgb;
    rgb = mix(rgb, _HighlightColor.rgb, clamp(_Highlight, 0.0, 1.0) * _HighlightColor.a);
    fragColor = vec4(rgb, albedo.a);
}
)";

// Uses no light or camera position, so those uniforms are absent from the program and the device's
// attempts to set them have no effect.
constexpr std::string_view UNLIT_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = _BaseColor * vColor * texture(_MainTex, vUV);
}
)";

// A field that lights up when hit: its colour at full strength, faded by "_Highlight".
constexpr std::string_view FLASH_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _BaseColor;
uniform float _Highlight;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    vec4 c = _BaseColor * vColor * texture(_MainTex, vUV);
    fragColor = vec4(c.rgb, c.a * clamp(_Highlight, 0.0, 1.0));
}
)";

// The match background: a deep red field with slow light rays turning round
// a point behind the board, and a darker band under the top edge of the
// safe area ("_yoff", a fraction of the height). "_timeScale" is its clock.
constexpr std::string_view BACKGROUND_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _BaseColor;
uniform vec4 _ColorDark;
uniform vec4 _Center;
uniform float _Aspect;
uniform float _yoff;
uniform float _timeScale;
out vec4 fragColor;
void main() {
    vec2 p = (vUV - _Center.xy) * vec2(_Aspect, 1.0);
    float r = length(p);
    float a = atan(p.y, p.x);
    float t = _timeScale;
    float rays = 0.5 + 0.5 * sin(a * 14.0 + t * 0.8);
    rays *= 0.5 + 0.5 * sin(a * 5.0 - t * 0.5 + 1.3);
    float glow = exp(-r * r * 2.2);
    vec3 rgb = mix(_ColorDark.rgb, _BaseColor.rgb, glow);
    rgb += _BaseColor.rgb * rays * 0.22 * smoothstep(0.05, 0.6, r) * (1.0 - smoothstep(0.6, 1.4, r));
    float band = smoothstep(1.0 - _yoff - 0.02, 1.0 - _yoff, vUV.y);
    rgb *= 1.0 - 0.35 * band;
    float vignette = smoothstep(1.5, 0.5, length((vUV - 0.5) * vec2(_Aspect * 1.2, 1.0)));
    rgb *= 0.55 + 0.45 * vignette;
    fragColor = vec4(rgb, 1.0) * vColor;
}
)";

// Maps pixels to clip space from the lower left corner: on a screen 1000 wide, x = 250 becomes 250
// / 1000 * 2 - 1 = -0.5. The fragment stage reads aShape as corner radius, gradient mode (0 none,
// 1 along aLocal.y, 2 along aLocal.x) and box size, and aShape2 as outline width and extra
// softness. In a plain 100x40 box of radius 10, the middle of the right edge has distance 0 and
// half coverage, while the square corner lies 4.1 pixels outside and gets none.
constexpr std::string_view UI_VERTEX = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aColor2;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aShape2;
uniform vec2 uScreen;
out vec2 vUV;
out vec2 vLocal;
out vec4 vColor;
out vec4 vColor2;
out vec4 vShape;
out vec4 vShape2;
void main() {
    vUV = aUV;
    vLocal = aLocal;
    vColor = aColor;
    vColor2 = aColor2;
    vShape = aShape;
    vShape2 = aShape2;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rounded corners, outlines and soft edges from the signed distance to the
// rounded box, measured in pixels, so the edge is one pixel wide at any size.
constexpr std::string_view UI_FRAGMENT = R"(
in vec2 vUV;
in vec2 vLocal;
in vec4 vColor;
in vec4 vColor2;
in vec4 vShape;
in vec4 vShape2;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    float g = vShape.y > 1.5 ? vLocal.x : vLocal.y;
    vec4 c = vShape.y > 0.5 ? mix(vColor, vColor2, g) : vColor;
    c *= texture(uTexture, vUV);
    float radius = vShape.x;
    float outline = vShape2.x;
    float soft = max(vShape2.y, 0.0) + 1.0;
    if (radius > 0.0 || outline > 0.0 || vShape2.y > 0.0) {
        vec2 half_ = vShape.zw * 0.5;
        vec2 p = (vLocal - 0.5) * vShape.zw;
        vec2 q = abs(p) - (half_ - vec2(radius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float inside = clamp(0.5 - d / soft, 0.0, 1.0);
        if (outline > 0.0) inside *= clamp(0.5 + (d + outline), 0.0, 1.0);
        c.a *= inside;
    }
    fragColor = c;
}
)";

// Materials ask for these names. Lit has to stay, as the device falls back on it for a name not
// found here or a program that does not build. A new '_' uniform that a material leaves unset gets
// the device's default, which is 0 for floats and white for colours unless listed there.
const ShaderSource SHADERS[] = {
    {"Lit", MESH_VERTEX, LIT_FRAGMENT},
    {"Unlit", MESH_VERTEX, UNLIT_FRAGMENT},
    {"Flash", MESH_VERTEX, FLASH_FRAGMENT},
    {"Background", MESH_VERTEX, BACKGROUND_FRAGMENT},
};

}  // namespace

// Names compare exactly, case included. The pointer refers to the static table and stays valid;
// null means the name is unknown.
const ShaderSource* FindShader(std::string_view name) {
    for (const auto& s : SHADERS)
        if (s.name == name) return &s;
    return nullptr;
}

// Lists the names in table order, without the interface's program.
std::vector<std::string_view> MeshShaderNames() {
    std::vector<std::string_view> names;
    for (const auto& s : SHADERS) names.push_back(s.name);
    return names;
}

// Stands apart from the table, so a material cannot select it by name: its vertex layout does not
// fit a mesh.
const ShaderSource& UiShader() {
    static const ShaderSource ui{"UI", UI_VERTEX, UI_FRAGMENT};
    return ui;
}

}  // namespace Engine::Gl
