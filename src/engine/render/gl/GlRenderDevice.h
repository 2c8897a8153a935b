#pragma once
// Draws render frames with OpenGL 3.3 core (or GLES 3.0) on the current
// context. Meshes and textures are uploaded on first use and again when their
// version changes; meshes made for one frame are streamed. Material floats and
// colours reach the shader as uniforms of the same name ("_BaseColor", ...).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace Engine::Gl {

class GlRenderDevice : public RenderDevice {
public:
    // Needs a current GL context. Builds only the interface's program at once, so a
    // first frame of 2D screens compiles nothing more; throws std::runtime_error with
    // the compiler's log when it does not build. The mesh programs build when first
    // drawn or prepared; one that does not build is logged and drawn with "Lit"
    // ("Lit" itself failing throws, as here).
    GlRenderDevice();
    ~GlRenderDevice() override;

    // Builds the mesh program of a material shader name ("Lit", "Flash", ...) now, so
    // that the first frame drawing it does not wait for the compiler. Main thread,
    // between frames; cheap once built.
    void PrepareShader(const std::string& shader);

    void Render(const RenderFrame& frame) override;
    const RenderStats& LastStats() const override { return stats_; }
    bool ReadPixels(Texture& out) override;
    void Finish() override;

    // "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6"
    static std::string Describe();

private:
    struct Uniform {
        std::string name;
        unsigned type = 0;
        int location = -1;
        int unit = 0;
    };
    struct Program {
        unsigned id = 0;
        std::vector<Uniform> materialUniforms;  // names starting with '_'
        std::unordered_map<std::string, int> builtins;
        bool alias = false;  // another shader's program, drawn in its stead
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::uint64_t uid = 0, version = ~0ull;
        int indexCount = 0;
        std::uint64_t lastFrame = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        const Texture* source = nullptr;
        std::uint64_t version = ~0ull;
        int width = 0, height = 0, levels = 0;  // of its storage, in texels
        PixelFormat format = PixelFormat::Rgba8;
    };

    Program Build(const std::string& name, std::string_view vertex, std::string_view fragment);
    Program& ProgramFor(const std::string& shader);
    int Builtin(Program& p, const char* name);
    void Upload(GpuMesh& g, const Mesh& mesh, bool stream);
    unsigned TextureId(const std::string& name);
    void SetMaterialUniforms(Program& p, const Material& m);
    void DrawItems(const RenderFrame& frame);
    void DrawUi(const RenderFrame& frame);
    void CollectGarbage();

    std::string header_;
    bool textureStorage_ = false;  // glTexStorage2D: every level allocated at once
    std::unordered_map<std::string, Program> programs_;
    Program ui_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    GpuMesh stream_;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    std::unordered_map<std::string, GpuTexture> textures_;
    RenderStats stats_;
    std::uint64_t frameNo_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace Engine::Gl
