/*
 * Turns a RenderFrame into GL calls: Render clears the target, draws the mesh items if there is a
 * camera, then the interface on top, and at the end frees buffers of meshes long undrawn.
 * Programs, mesh buffers and textures are made on demand and cached by shader name, mesh address
 * and texture name; uid and version numbers show when a cached copy is stale. The steps rely on GL
 * state left by earlier ones, such as the bound vertex array and the active texture unit, so their
 * order matters.
 */
#include "engine/render/gl/GlRenderDevice.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/MipChain.h"
#include "engine/render/gl/Shaders.h"

namespace Engine::Gl {

namespace {

constexpr int MESH_STRIDE = 12;  // floats: position 3, normal 3, uv 2, colour 4

unsigned Compile(GLenum kind, const std::string& source, const std::string& name) {
    const GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error("shader " + name + " does not compile: " + log);
    }
    return s;
}

// Packs the mesh's separate arrays in the order MeshLayout describes. The position count decides
// the vertex count, and shorter attribute arrays are filled up with defaults, so 100 positions
// give 1200 floats whatever else is present.
std::vector<float> Interleave(const Mesh& m) {
    std::vector<float> v;
    v.reserve(m.positions.size() * MESH_STRIDE);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const glm::vec3 p = m.positions[i];
        const glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 0, -1);
        const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
        const glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1);
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    return v;
}

// Describes the interleaved vertex to the bound vertex array and array buffer: byte offsets 0, 12,
// 24 and 32 in a stride of 48. The numbers 0 to 3 are the locations in the mesh vertex shader, so
// the shader, Interleave and this must change together.
void MeshLayout() {
    const GLsizei stride = MESH_STRIDE * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += sizes[i] * sizeof(float);
    }
}

// Vertex array with its vertex and index buffers bound and laid out, left bound.
void CreateMeshBuffers(unsigned& vao, unsigned& vbo, unsigned& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    // The vertex array must be bound before the index buffer and the layout, because it records
    // both; binding it alone is then enough to draw.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    MeshLayout();
}

// Defaults of material properties a material does not set.
float DefaultFloat(const std::string& shader, const std::string& name) {
    if (name == "_Specular") return 0.25f;
    if (name == "_Shininess") return 32.0f;
    // Flash multiplies its alpha by this value, so 0 would make it invisible; for Lit, 0 means no
    // highlight.
    if (name == "_Highlight") return shader == "Flash" ? 1.0f : 0.0f;
    if (name == "_Aspect") return 0.5625f;
    return 0.0f;
}

glm::vec4 DefaultColor(const std::string& name) {
    if (name == "_EmissionColor") return glm::vec4(0);
    if (name == "_ColorDark") return {0.2f, 0.0f, 0.02f, 1};
    if (name == "_Center") return {0.5f, 0.6f, 0, 0};
    return glm::vec4(1);
}

// Levels 1 to the last (1x1) of the texture bound to GL_TEXTURE_2D, whose level 0 is `tex`;
// the storage of every level exists.
void UploadMipLevels(const Texture& tex, GLenum format) {
    // Each level is made from the one before. HalfSize must round down as GL does, 5x3 to 2x1 and
    // then 1x1, to fit the storage. A texture with a single level must not come here, since level
    // 1 is written before the size is tested.
    MipLevel level = HalfSize(tex.pixels.data(), tex.width, tex.height, tex.Channels());
    for (GLint i = 1;; ++i) {
        glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, level.width, level.height, format, GL_UNSIGNED_BYTE,
                        level.pixels.data());
        if (level.width == 1 && level.height == 1) break;
        level = HalfSize(level.pixels.data(), level.width, level.height, tex.Channels());
    }
}

// Levels of a full chain down to 1x1.
int MipLevelCount(int width, int height) {
    // The longer side decides: 100x30 goes through 50, 25, 12, 6 and 3 to 1, which makes 7 levels.
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

}  // namespace

std::string GlRenderDevice::Describe() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + ", " + (v ? v : "?");
}

GlRenderDevice::GlRenderDevice() {
    // Build puts this in front of each source, since #version has to come first. GLES fragment
    // shaders have no default float precision, so it is set here too.
    header_ = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    // epoxy_gl_version gives 42 for 4.2. Without immutable storage, TextureId allocates level by
    // level.
    textureStorage_ = epoxy_is_desktop_gl()
                          ? epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage")
                          : epoxy_gl_version() >= 30;
    // Only the interface's program now: the mesh programs build when first drawn or prepared.
    const ShaderSource& ui = UiShader();
    ui_ = Build("UI", ui.vertex, ui.fragment);

    CreateMeshBuffers(stream_.vao, stream_.vbo, stream_.ibo);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    // Floats per attribute for locations 0 to 6 of the interface's vertex shader. They must follow
    // the memory layout of UiVertex: offsets 0, 8, 16, 24, 40, 56 and 72 in a stride of 88 bytes.
    // The assertion below checks the total size, not the order.
    const int sizes[7] = {2, 2, 2, 4, 4, 4, 4};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offset));
        offset += sizes[i] * sizeof(float);
    }
    static_assert(sizeof(UiVertex) == 22 * sizeof(float));
    glBindVertexArray(0);
}

// Needs the GL context to be current still, since the objects are deleted through it.
GlRenderDevice::~GlRenderDevice() {
    for (auto& [_, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (GpuMesh* g : {&stream_}) {
        glDeleteVertexArrays(1, &g->vao);
        glDeleteBuffers(1, &g->vbo);
        glDeleteBuffers(1, &g->ibo);
    }
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &uiIbo_);
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [_, p] : programs_)
        if (!p.alias) glDeleteProgram(p.id);
    glDeleteProgram(ui_.id);
}

// Compiles and links a program, then sorts its active uniforms by name: those starting with '_'
// are filled from the material, the others are looked up through Builtin. Leaves the new program
// in use.
GlRenderDevice::Program GlRenderDevice::Build(const std::string& name, std::string_view vertex,
                                              std::string_view fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, header_ + std::string(vertex), name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header_ + std::string(fragment), name);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        glDeleteProgram(p.id);
        throw std::runtime_error("shader " + name + " does not link: " + log);
    }
    ++stats_.programBuilds;
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    glUseProgram(p.id);
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        Uniform u{std::string(buf, static_cast<std::size_t>(len)), type, glGetUniformLocation(p.id, buf), 0};
        if (type == GL_SAMPLER_2D) {
            // Each sampler gets its own texture unit, counted from 0. The value stays with the
            // program, so it is set once, and SetMaterialUniforms binds images to these units
            // later.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        if (!u.name.empty() && u.name[0] == '_') p.materialUniforms.push_back(u);
        else p.builtins[u.name] = u.location;
    }
    return p;
}

// Returns the cached program of a shader name, building it on first request. A name that is
// unknown or fails to build gets an entry that points to Lit, so it is logged once. References
// into the map stay valid as it grows, which DrawItems relies on.
GlRenderDevice::Program& GlRenderDevice::ProgramFor(const std::string& shader) {
    if (auto it = programs_.find(shader); it != programs_.end()) return it->second;
    const ShaderSource* src = FindShader(shader);
    if (!src) {
        Log::Warning("UNKNOWN SHADER, DRAWN LIT: " + shader);
        // Lit must stay in the shader table: without it this call would recurse without end.
        Program& lit = ProgramFor("Lit");
        // A copy of Lit's handle, not a program of its own: deleted once, with Lit.
        Program alias = lit;
        alias.alias = true;
        return programs_[shader] = alias;
    }
    try {
        // The right side is evaluated first, so a Build that throws leaves no empty entry behind.
        return programs_[shader] = Build(shader, src->vertex, src->fragment);
    } catch (const std::runtime_error& e) {
        // A driver that cannot build one program must not end the game in the middle of a
        // frame: what uses it is drawn lit, and the reason is in the log once.
        if (shader == "Lit") throw;
        Log::Error(std::string("SHADER FAILED, DRAWN LIT: ") + e.what());
        Program alias = ProgramFor("Lit");
        alias.alias = true;
        return programs_[shader] = alias;
    }
}

void GlRenderDevice::PrepareShader(const std::string& shader) { ProgramFor(shader); }

// A uniform that the program lacks or the compiler dropped gives -1, a location the glUniform
// calls ignore, so DrawItems can set the same list on each program.
int GlRenderDevice::Builtin(Program& p, const char* name) {
    auto it = p.builtins.find(name);
    return it == p.builtins.end() ? -1 : it->second;
}

void GlRenderDevice::Upload(GpuMesh& g, const Mesh& mesh, bool stream) {
    const std::vector<float> v = Interleave(mesh);
    if (!stream && g.vao == 0) {
        CreateMeshBuffers(g.vao, g.vbo, g.ibo);
    } else {
        // The vertex array brings back its index buffer, but the array buffer binding is not part
        // of it and has to be set separately.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const GLenum usage = stream ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), usage);
    g.uid = mesh.uid;
    g.version = mesh.version;
    g.indexCount = static_cast<int>(mesh.indices.size());
    if (!stream) ++stats_.meshUploads;
}

// Gives the GL texture for a name, uploading when the source image or its version has changed. A
// missing image caches white under the requested name; the real one replaces it later because its
// address differs. An upload binds the texture to the active unit, while a cache hit binds
// nothing.
unsigned GlRenderDevice::TextureId(const std::string& name) {
    std::shared_ptr<Texture> tex = Textures::Find(name);
    // A picture not there yet (or not yet sized) shows as white until it is.
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->pixels.size() < static_cast<std::size_t>(tex->width) * tex->height * tex->Channels())
        tex = Textures::Find("white");
    GpuTexture& g = textures_[name];
    if (g.id != 0 && g.source == tex.get() && g.version == tex->version) return g.id;
    const int levels = tex->mipmaps ? MipLevelCount(tex->width, tex->height) : 1;
    const bool alpha = tex->format == PixelFormat::Alpha8;
    const GLenum internal = alpha ? GL_R8 : GL_RGBA8, format = alpha ? GL_RED : GL_RGBA;
    // The storage is made once for its size, levels and format; a changed image (a font
    // atlas that gained glyphs) is written into it, which a driver need not reallocate for.
    const bool fresh = g.id == 0 || g.width != tex->width || g.height != tex->height || g.levels != levels ||
                       g.format != tex->format;
    if (fresh) {
        if (g.id != 0) glDeleteTextures(1, &g.id);
        glGenTextures(1, &g.id);
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed: a 5-texel alpha row is 5 bytes, which the default alignment of 4
    // would read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        if (textureStorage_) {
            glTexStorage2D(GL_TEXTURE_2D, levels, internal, tex->width, tex->height);
        } else {
            for (int i = 0, w = tex->width, h = tex->height; i < levels; ++i, w = std::max(1, w / 2), h = std::max(1, h / 2))
                glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // An alpha mask samples as white with its alpha, as an RGBA one would: no shader
        // needs to know which kind it draws.
        const GLint swizzle[4] = {alpha ? GL_ONE : GL_RED, alpha ? GL_ONE : GL_GREEN, alpha ? GL_ONE : GL_BLUE,
                                  alpha ? GL_RED : GL_ALPHA};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        g.width = tex->width;
        g.height = tex->height;
        g.levels = levels;
        g.format = tex->format;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width, tex->height, format, GL_UNSIGNED_BYTE, tex->pixels.data());
    if (levels > 1) UploadMipLevels(*tex, format);
    // Set on each upload and not just for fresh storage, so a changed flag takes effect once the
    // image's version changes too.
    const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    !tex->linear ? GL_NEAREST : levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    g.source = tex.get();
    g.version = tex->version;
    ++stats_.textureUploads;
    return g.id;
}

// Expects the program to be in use. Where the material has no value the defaults above apply;
// uniform types other than float, vec4 and sampler2D are left untouched.
void GlRenderDevice::SetMaterialUniforms(Program& p, const Material& m) {
    for (const Uniform& u : p.materialUniforms) {
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, m.GetFloat(u.name, DefaultFloat(m.Shader(), u.name))); break;
            case GL_FLOAT_VEC4: glUniform4fv(u.location, 1, glm::value_ptr(m.GetColor(u.name, DefaultColor(u.name)))); break;
            case GL_SAMPLER_2D: {
                // The unit is selected first because TextureId may bind and upload on the active
                // one; after a cache hit it binds nothing, hence the bind here.
                glActiveTexture(GL_TEXTURE0 + u.unit);
                glBindTexture(GL_TEXTURE_2D, TextureId(m.GetTexture(u.name).value_or("white")));
                break;
            }
            default: break;
        }
    }
}

// Draws the items in the frame's order, changing state just where the material or program differs
// from the item before. Blending is set on a change of material, so neighbouring items with one
// material share the first one's transparent flag.
void GlRenderDevice::DrawItems(const RenderFrame& frame) {
    const glm::mat4 viewProj = frame.projection * frame.view;
    const Material* lastMaterial = nullptr;
    Program* program = nullptr;
    for (const DrawItem& d : frame.items) {
        if (!d.mesh || d.mesh->indices.empty() || d.mesh->positions.empty()) continue;
        const Material& m = *d.material;
        if (&m != lastMaterial) {
            lastMaterial = &m;
            Program& p = ProgramFor(m.Shader());
            if (&p != program) {
                program = &p;
                glUseProgram(p.id);
                // Uniforms belong to a program, so camera and light are sent again after each
                // switch.
                glUniformMatrix4fv(Builtin(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform3fv(Builtin(p, "uLightDir"), 1, glm::value_ptr(frame.light.direction));
                glUniform3fv(Builtin(p, "uLightColor"), 1, glm::value_ptr(frame.light.color));
                glUniform3fv(Builtin(p, "uAmbient"), 1, glm::value_ptr(frame.light.ambient));
                glUniform3fv(Builtin(p, "uCameraPos"), 1, glm::value_ptr(frame.cameraPosition));
                glUniform3fv(Builtin(p, "uCameraForward"), 1, glm::value_ptr(frame.cameraForward));
                glUniform1f(Builtin(p, "uOrtho"), frame.orthographic ? 1.0f : 0.0f);
            }
            SetMaterialUniforms(p, m);
            if (d.transparent) {
                glEnable(GL_BLEND);
                // Additive drawing leaves the target's alpha alone. The normal mode takes source
                // alpha with factor ONE so that coverage adds up: 0.5 over an opaque 1 gives 0.5 +
                // 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
                if (m.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            // Transparent additive items write no depth, so they do not hide what is drawn behind
            // them later.
            glDepthMask(m.depthWrite && !(d.transparent && m.additive) ? GL_TRUE : GL_FALSE);
            if (m.depthTest) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            if (m.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
        }
        glUniformMatrix4fv(Builtin(*program, "uModel"), 1, GL_FALSE, glm::value_ptr(d.model));
        // The inverse transpose keeps normals perpendicular to stretched surfaces: with x scaled
        // by 2, normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the edge (1, -1,
        // 0), which is now (2, -1, 0).
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(Builtin(*program, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));

        int count = 0;
        if (d.transient) {
            // Transient meshes share one set of buffers, so each is drawn before the next upload
            // replaces its data.
            Upload(stream_, *d.mesh, true);
            count = stream_.indexCount;
        } else {
            GpuMesh& g = meshes_[d.mesh];
            // The map is keyed by address, which a new mesh can take over from a freed one; a
            // different uid reveals that. Both branches leave the vertex array bound for the draw.
            if (g.vao == 0 || g.uid != d.mesh->uid || g.version != d.mesh->version) Upload(g, *d.mesh, false);
            else glBindVertexArray(g.vao);
            g.lastFrame = frameNo_;
            count = g.indexCount;
        }
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += count / 3;
    }
}

// Draws the batches in order with depth testing off, so later quads cover earlier ones. Vertices
// and indices go up once for the frame, and each batch draws its own range.
void GlRenderDevice::DrawUi(const RenderFrame& frame) {
    const QuadBatcher& ui = frame.ui;
    if (ui.Batches().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.id);
    glUniform2f(Builtin(ui_, "uScreen"), static_cast<float>(frame.width), static_cast<float>(frame.height));
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.Vertices().size() * sizeof(UiVertex)),
                 ui.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.Indices().size() * sizeof(std::uint32_t)),
                 ui.Indices().data(), GL_STREAM_DRAW);
    // The interface's one sampler was given unit 0 in Build, and the mesh pass may have left
    // another unit active.
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : ui.Batches()) {
        if (b.indexCount == 0) continue;
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(b.clip.width),
                      static_cast<GLsizei>(b.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        // The last argument is a byte offset into the index buffer: firstIndex 6 gives 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(b.indexCount / 3);
    }
    // The scissor box also limits glClear, so leaving it on would clip the next frame's clear.
    glDisable(GL_SCISSOR_TEST);
}

// A mesh last drawn in frame 100 has age 140 at the sweep in frame 240 and stays; at 360 its age
// is 260 and it goes. Drawn again, it is uploaded anew. The keys may point to meshes that no
// longer exist, so they must not be dereferenced here.
void GlRenderDevice::CollectGarbage() {
    // Meshes not drawn for a while are likely gone; their buffers go too.
    if (frameNo_ % 120 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frameNo_ - it->second.lastFrame > 240) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderDevice::Render(const RenderFrame& frame) {
    // Counting restarts here, so programs built by the constructor or by PrepareShader between
    // frames do not show in the next frame's stats.
    stats_ = {};
    ++frameNo_;
    width_ = frame.width;
    height_ = frame.height;
    glViewport(0, 0, frame.width, frame.height);
    // glClear writes depth just while the depth mask is on.
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    if (frame.hasCamera) DrawItems(frame);
    DrawUi(frame);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    CollectGarbage();
}

// Returns false before the first Render, when no size is known. The rows arrive bottom to top, as
// Texture stores them. The image passed in must have the Rgba8 format, since four bytes a pixel
// are written.
bool GlRenderDevice::ReadPixels(Texture& out) {
    if (width_ <= 0 || height_ <= 0) return false;
    out.Resize(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    return glGetError() == GL_NO_ERROR;
}

void GlRenderDevice::Finish() { glFinish(); }

}  // namespace Engine::Gl
