/*
 * Builds the GL objects for the 3D scene once, then turns the scene's live components into a few
 * instanced draw calls per frame. Draw is the frame's path: Gather copies cubes and particles into
 * CPU arrays, ComputeLight fits a light projection around the casters, DrawShadowPass fills the
 * depth map, DrawCubes reads that map, and DrawBars blends on top. The order matters, because
 * ComputeLight reads what Gather collected and the bars test against the depth the cubes wrote.
 * The attribute locations in the shader strings, the instance structs and the vertex array setup
 * in Initialize describe one layout and must change together.
 */
#include "platform_gfx/SceneRenderer.h"

#include "platform/camera/Camera.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform_gfx {
namespace {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

// Locations 2 to 5 carry the four columns of the instance's model matrix. The point looked up in
// the shadow map is moved uNormalOffset world units along the normal, so a surface is compared
// from slightly in front of itself and does not shade itself in stripes.
const char* kCubeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aFlags;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadowPosition;
out float vReceive;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Boxes are rotated and scaled, never sheared: the scaled axis is the normal's direction.
    vNormal = normalize(mat3(model) * aNormal);
    vColor = aColor;
    vReceive = aFlags.x;
    vShadowPosition = uLightViewProj * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Lit averages four depth comparisons placed 0.75 texel around the point, which softens the shadow
// edge; a point outside the map counts as lit. Shadow removes just the direct part of the light.
// With white light, uAmbient 0.35 and an upward face (fill 1.0), facing 0.5 gives 0.35 + 0.65 *
// 0.5 = 0.675 when lit and 0.35 in full shadow. Faces turned away from the light skip the lookup,
// since their direct part is zero anyway.
const char* kCubeFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadowPosition;
in float vReceive;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
float Lit() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) {
        return 1.0;
    }
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * texel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * texel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * texel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * texel, p.z));
    return sum * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    float lit = (uShadows == 1 && vReceive > 0.5 && facing > 0.0) ? Lit() : 1.0;
    // A little more light on upward faces keeps the unlit sides of a cube apart.
    float fill = 0.8 + 0.2 * n.y;
    vec3 light = uLightColor * (uAmbient * fill + (1.0 - uAmbient) * facing * lit);
    fragColor = vec4(vColor.rgb * light, 1.0);
}
)";

// Uses the same locations as the cube shader, so the caster vertex array can share the cube
// layout; the normal, colour and flags it also supplies are simply not read here.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because the shadow framebuffer has no colour attachment: rasterizing alone writes the
// depth.
const char* kShadowFragment = R"(
void main() {}
)";

// The span selects a slice of the full bar width before centring, so a partial fill keeps the
// bar's left edge. With size.x 2 and span 0 to 0.25, x runs from -1 to -0.5, while the back layer
// with span 0 to 1 runs from -1 to 1.
const char* kBarVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCenter;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec2 aSpan;
layout(location = 4) in float aBias;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uTowardsCamera;
out vec4 vColor;
void main() {
    float x = (mix(aSpan.x, aSpan.y, aCorner.x) - 0.5) * aSize.x;
    float y = (aCorner.y - 0.5) * aSize.y;
    vec3 world = aCenter + uRight * x + uUp * y + uTowardsCamera * aBias;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kBarFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// 24 vertices (4 per face, each with its face normal) of the unit cube around the origin; each
// face's corners run counter-clockwise seen from outside (right-handed), so
// (b - a) x (c - a) points out.
struct CubeVertex {
    float position[3];
    float normal[3];
};

// Appends 24 vertices and 36 indices. Corners are not shared between faces because each face needs
// its own flat normal.
void BuildCube(std::vector<CubeVertex>& vertices, std::vector<uint16_t>& indices) {
    const float h = 0.5f;
    struct Face {
        Vec3 normal, u, v;
    };
    // In each row u x v equals the normal, for example y x z = x in the first. Swapping u and v
    // would reverse the face's winding, and culling would then drop the wrong side.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<uint16_t>(vertices.size());
        const Vec3 c = f.normal * h;
        const Vec3 corners[4] = {c - f.u * h - f.v * h, c + f.u * h - f.v * h, c + f.u * h + f.v * h,
                                 c - f.u * h + f.v * h};
        for (const Vec3& p : corners) {
            vertices.push_back({{p.x, p.y, p.z}, {f.normal.x, f.normal.y, f.normal.z}});
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second face, with base
        // 4, becomes 4 5 6 and 4 6 7.
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<uint16_t>(base + i));
        }
    }
}

// A mat4 input takes four consecutive locations, so the matrix is fed as four vec4 columns, 16
// bytes apart: column 2 starts at modelOffset + 32. Expects the target vertex array and the
// instance buffer to be bound, because the pointer call records both. Divisor 1 advances the data
// per instance instead of per vertex.
void InstanceMatrixAttributes(GLsizei stride, size_t modelOffset) {
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(modelOffset + i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
}

void CopyColor(float out[4], const Vec4& c) {
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = c.w;
}

// Replaces the buffer's contents under the same buffer name, so the attribute pointers recorded in
// the vertex arrays stay valid even when the size changes. Callers skip empty lists before getting
// here.
template <class T>
void Upload(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan the old storage so the driver need not wait for the previous frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
}

// Compared with the radius in ComputeLight, which is half the sum of the three edge lengths: a 50
// x 1 x 50 ground gives 50.5 and is left out of the fit, a 2 x 2 x 2 box gives 3 and counts.
constexpr float kHugeCaster = 25.0f; // boxes this big (a ground) do not stretch the shadow area

} // namespace

// Shutdown makes GL calls if objects still exist, so the context must then still be current.
SceneRenderer::~SceneRenderer() {
    Shutdown();
}

// Starts with Shutdown, so calling it again rebuilds everything, which is also how a changed
// shadow map size takes effect. If a program fails to build, the later ones are not tried and
// those already built are left for Shutdown to free.
bool SceneRenderer::Initialize(std::string& error) {
    Shutdown();
    if (!_cubeProgram.Build("cube", kCubeVertex, kCubeFragment, error) ||
        !_shadowProgram.Build("shadow", kShadowVertex, kShadowFragment, error) ||
        !_barProgram.Build("health bar", kBarVertex, kBarFragment, error)) {
        return false;
    }

    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    BuildCube(vertices, indices);
    glGenBuffers(1, &_cubeVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _cubeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CubeVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &_cubeIbo);
    glGenBuffers(1, &_instanceVbo);
    glGenBuffers(1, &_casterVbo);

    const auto stride = static_cast<GLsizei>(sizeof(CubeInstance));
    // The two vertex arrays differ only in their instance buffer. A vertex array remembers the
    // buffer bound at each glVertexAttribPointer call, so the visible cubes and the casters can be
    // drawn from separate lists without respecifying attributes.
    for (auto [vao, instances] : {std::pair{&_cubeVao, _instanceVbo}, std::pair{&_casterVao, _casterVbo}}) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, _cubeVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CubeVertex),
                              reinterpret_cast<const void*>(offsetof(CubeVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(CubeVertex),
                              reinterpret_cast<const void*>(offsetof(CubeVertex, normal)));
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // each array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _cubeIbo);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        InstanceMatrixAttributes(stride, offsetof(CubeInstance, model));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(CubeInstance, color)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(CubeInstance, flags)));
        glVertexAttribDivisor(7, 1);
    }
    // Binding the vertex array brings _cubeIbo back to the element target, which the upload then
    // fills. Both arrays refer to that buffer, so one upload serves both.
    glBindVertexArray(_cubeVao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);

    // Health bars: a unit quad as a triangle strip, one instance per bar layer.
    const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &_barVao);
    glBindVertexArray(_barVao);
    glGenBuffers(1, &_barQuadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _barQuadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &_barInstanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _barInstanceVbo);
    const auto barStride = static_cast<GLsizei>(sizeof(BarInstance));
    struct Attribute {
        GLuint location;
        GLint size;
        size_t offset;
    };
    // Location, component count and offset must match the inputs of kBarVertex and the fields of
    // BarInstance. Divisor 1 keeps these values constant over the four corners of a quad.
    for (const Attribute& a :
         {Attribute{1, 3, offsetof(BarInstance, center)}, Attribute{2, 2, offsetof(BarInstance, size)},
          Attribute{3, 2, offsetof(BarInstance, span)}, Attribute{4, 1, offsetof(BarInstance, bias)},
          Attribute{5, 4, offsetof(BarInstance, color)}}) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, barStride,
                              reinterpret_cast<const void*>(a.offset));
        glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);

    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // With the comparison mode below, linear filtering lets the driver blend the results of
    // neighbouring comparisons instead of blending raw depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs this mode. A lookup yields 1 where the tested depth is less than or
    // equal to the stored one, meaning nothing nearer to the light covers the point.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // The framebuffer holds depth only, so colour drawing and reading are switched off; otherwise
    // some drivers would report it as incomplete.
    const GLenum none = GL_NONE; // glDrawBuffer is not in OpenGL ES
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // _initialized is still false here, but _cubeVbo is set, so Shutdown gets past its early
    // return and frees what was made.
    if (!complete) {
        error = "The shadow map framebuffer is not supported by the driver";
        Shutdown();
        return false;
    }
    _initialized = true;
    return true;
}

// The test also looks at the cube program and buffer, so a half-finished Initialize is cleaned up
// too. Handles are zeroed after deletion, which keeps a repeated call from deleting a name that GL
// may have given out again.
void SceneRenderer::Shutdown() {
    if (!_initialized && !_cubeProgram.Id() && !_cubeVbo) {
        return;
    }
    _cubeProgram.Destroy();
    _shadowProgram.Destroy();
    _barProgram.Destroy();
    for (GLuint* vao : {&_cubeVao, &_casterVao, &_barVao}) {
        if (*vao) {
            glDeleteVertexArrays(1, vao);
            *vao = 0;
        }
    }
    for (GLuint* buffer :
         {&_cubeVbo, &_cubeIbo, &_instanceVbo, &_casterVbo, &_barQuadVbo, &_barInstanceVbo}) {
        if (*buffer) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    if (_shadowFbo) {
        glDeleteFramebuffers(1, &_shadowFbo);
        _shadowFbo = 0;
    }
    if (_shadowTexture) {
        glDeleteTextures(1, &_shadowTexture);
        _shadowTexture = 0;
    }
    _initialized = false;
}

// Appends, so several calls before one Draw add up. The list is emptied by Gather, or by Draw when
// it returns early.
void SceneRenderer::AddParticles(const std::vector<platform::ParticleDraw>& particles) {
    _particles.insert(_particles.end(), particles.begin(), particles.end());
}

// Rebuilds the frame's instance lists from the live components, cubes first and particles after
// them. Casters are copied into a second list so the shadow pass can draw them as one contiguous
// run.
void SceneRenderer::Gather() {
    _instances.clear();
    _casters.clear();
    for (const platform::CubeRenderer* cube : platform::CubeRenderer::All()) {
        CubeInstance instance;
        const Mat4 m = cube->WorldMatrix();
        // glm stores matrices column by column, the order in which the shader rebuilds them; the
        // translation lands in elements 12 to 14, where ComputeLight reads it.
        std::memcpy(instance.model, glm::value_ptr(m), sizeof(instance.model));
        CopyColor(instance.color, cube->GetColor());
        instance.flags[0] = cube->ReceiveShadows() ? 1.0f : 0.0f;
        instance.flags[1] = instance.flags[2] = instance.flags[3] = 0;
        _instances.push_back(instance);
        if (cube->CastShadows()) {
            _casters.push_back(instance);
        }
    }
    for (const platform::ParticleSource* source : platform::ParticleSource::All()) {
        source->CollectParticles(_particles);
    }
    for (const platform::ParticleDraw& p : _particles) {
        CubeInstance instance;
        const Mat4 m = platform::math::TRS(p.position, p.rotation, Vec3(p.size));
        std::memcpy(instance.model, glm::value_ptr(m), sizeof(instance.model));
        CopyColor(instance.color, p.color);
        // A zero in flags[0] makes the fragment shader skip the shadow lookup, and particles are
        // not added to _casters, so they take no part in shadows.
        instance.flags[0] = instance.flags[1] = instance.flags[2] = instance.flags[3] = 0;
        _instances.push_back(instance);
    }
    // Must be counted before the list is cleared. _instances holds both kinds, so 10 cubes and 30
    // particles give 40 - 30 = 10 cubes.
    _stats.particles = static_cast<int>(_particles.size());
    _particles.clear();
    _stats.cubes = static_cast<int>(_instances.size()) - _stats.particles;
    _stats.shadowCasters = static_cast<int>(_casters.size());
}

// Fits an orthographic box, seen along the light, around the casters of the last Gather. Returns
// false and leaves both outputs untouched when there are none. texelWorld receives the width of
// one shadow texel in world units.
bool SceneRenderer::ComputeLight(Mat4& lightViewProj, float& texelWorld) const {
    const platform::DirectionalLight* light = platform::DirectionalLight::Main();
    // DrawCubes uses the same fallback direction; if the two differed, shadows would not line up
    // with the shading.
    const Vec3 dir = light ? light->Direction() : platform::math::Normalized(Vec3(0.3f, -1.0f, 0.5f));
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses z instead of y.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(Vec3(0), dir, up);

    Vec3 lo(INFINITY), hi(-INFINITY);       // everything: the depth range
    Vec3 fitLo(INFINITY), fitHi(-INFINITY); // casters that are not huge: the area covered
    for (const CubeInstance& c : _casters) {
        const Vec3 centre(c.model[12], c.model[13], c.model[14]);
        const Vec3 ax(c.model[0], c.model[1], c.model[2]);
        const Vec3 ay(c.model[4], c.model[5], c.model[6]);
        const Vec3 az(c.model[8], c.model[9], c.model[10]);
        // Half the sum of the axis lengths is at least half the box's diagonal, so this bound
        // holds for any rotation. It is generous: a unit cube gets 1.5 where 0.87 would do.
        const float radius = 0.5f * (glm::length(ax) + glm::length(ay) + glm::length(az));
        const Vec3 p = Vec3(view * Vec4(centre, 1));
        lo = glm::min(lo, p - Vec3(radius));
        hi = glm::max(hi, p + Vec3(radius));
        if (radius < kHugeCaster) {
            fitLo = glm::min(fitLo, p - Vec3(radius));
            fitHi = glm::max(fitHi, p + Vec3(radius));
        }
    }
    // Without casters lo stays at +infinity and hi at -infinity, so this comparison fails.
    if (!(lo.x <= hi.x)) {
        return false;
    }
    // When every caster is huge the fit is still empty, so the map covers them all.
    if (!(fitLo.x <= fitHi.x)) {
        fitLo = lo;
        fitHi = hi;
    }
    // Square the area so texels stay square, with a small margin for the filter.
    const float extent = std::max(fitHi.x - fitLo.x, fitHi.y - fitLo.y) * 0.5f + 0.25f;
    const platform::Vec2 mid((fitLo.x + fitHi.x) * 0.5f, (fitLo.y + fitHi.y) * 0.5f);
    // The view looks down its -z axis, so distance along the light is -z and the nearest point is
    // hi.z: z from -8 to 3 gives a near plane of -4 and a far plane of 9. The range comes from lo
    // and hi, not the fit, so huge casters are not clipped in depth.
    const Mat4 projection = glm::ortho(mid.x - extent, mid.x + extent, mid.y - extent, mid.y + extent,
                                       -hi.z - 1.0f, -lo.z + 1.0f);
    lightViewProj = projection * view;
    // Casters spanning 20 units give an extent of 10.25, and 20.5 / 2048 is about 0.01 units per
    // texel.
    texelWorld = 2 * extent / static_cast<float>(_shadowSize);
    return true;
}

// Relies on Draw for the depth test and cull state, and on a non-empty _casters. It restores the
// framebuffer but leaves the viewport at the shadow map's size.
void SceneRenderer::DrawShadowPass(const Mat4& lightViewProj) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep surfaces, so rounding does not
    // make a surface shadow itself.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(_shadowProgram.Id());
    glUniformMatrix4fv(_shadowProgram.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    Upload(_casterVbo, _casters);
    glBindVertexArray(_casterVao);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(_casters.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Draws cubes and particles in one instanced call of 36 indices each. With shadows false, the
// light matrix and offset have no effect on the picture, as the shader skips the lookup.
void SceneRenderer::DrawCubes(const Mat4& viewProj, const Mat4& lightViewProj, float normalOffset,
                              bool shadows) {
    const platform::DirectionalLight* light = platform::DirectionalLight::Main();
    const Vec3 dir = light ? light->Direction() : platform::math::Normalized(Vec3(0.3f, -1.0f, 0.5f));
    const Vec4 color = light ? light->GetColor() * light->Intensity() : Vec4(1);
    const float ambient = light ? light->Ambient() : 0.35f;

    glUseProgram(_cubeProgram.Id());
    glUniformMatrix4fv(_cubeProgram.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(_cubeProgram.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1f(_cubeProgram.Uniform("uNormalOffset"), normalOffset);
    glUniform3f(_cubeProgram.Uniform("uLightDirection"), dir.x, dir.y, dir.z);
    glUniform3f(_cubeProgram.Uniform("uLightColor"), color.x, color.y, color.z);
    glUniform1f(_cubeProgram.Uniform("uAmbient"), ambient);
    glUniform1i(_cubeProgram.Uniform("uShadows"), shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glUniform1i(_cubeProgram.Uniform("uShadowMap"), 0);
    Upload(_instanceVbo, _instances);
    glBindVertexArray(_cubeVao);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(_instances.size()));
}

// Each bar adds a back layer and, if its fill is above zero, a fill layer after it. All quads
// share the camera's right and up axes, so they lie parallel to the screen instead of turning
// towards the eye point.
void SceneRenderer::DrawBars(const platform::Camera& camera, const Mat4& viewProj) {
    _bars.clear();
    for (const platform::HealthBarRenderer* bar : platform::HealthBarRenderer::All()) {
        const Vec3 c = bar->transform().Position() + bar->Offset();
        const auto add = [&](float left, float right, float bias, const Vec4& color) {
            BarInstance b;
            b.center[0] = c.x;
            b.center[1] = c.y;
            b.center[2] = c.z;
            b.size[0] = bar->Size().x;
            b.size[1] = bar->Size().y;
            b.span[0] = left;
            b.span[1] = right;
            b.bias = bias;
            CopyColor(b.color, color);
            _bars.push_back(b);
        };
        add(0, 1, 0, bar->BackColor());
        // The fill sits 0.01 world units nearer to the camera, so it does not share the back
        // layer's depth.
        if (bar->Fill() > 0) {
            add(0, bar->Fill(), 0.01f, bar->FillColor());
        }
    }
    // Counts bars, not layers: 3 bars may submit up to 6 instances.
    _stats.healthBars = static_cast<int>(platform::HealthBarRenderer::All().size());
    if (_bars.empty()) {
        return;
    }
    const platform::Transform& t = camera.transform();
    const Vec3 right = t.Right(), up = t.Up(), towards = -t.Forward();
    glUseProgram(_barProgram.Id());
    glUniformMatrix4fv(_barProgram.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(_barProgram.Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(_barProgram.Uniform("uUp"), up.x, up.y, up.z);
    glUniform3f(_barProgram.Uniform("uTowardsCamera"), towards.x, towards.y, towards.z);
    Upload(_barInstanceVbo, _bars);
    glBindVertexArray(_barVao);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Bars are still hidden behind nearer cubes, but write no depth, so they do not cut into one
    // another.
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_bars.size()));
    // glClear obeys the depth mask, so leaving it off would keep the next frame's depth buffer
    // from being cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The clear comes before the checks, so an early return still leaves a clean background, with
// statistics at zero.
void SceneRenderer::Draw(const platform::Camera* camera, int width, int height) {
    _stats = SceneStats{};
    const Vec4 sky = camera ? camera->BackgroundColor() : Vec4(0.12f, 0.12f, 0.12f, 1);
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glViewport(0, 0, width, height);
    glClearColor(sky.x, sky.y, sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || !_initialized || width <= 0 || height <= 0) {
        // Dropped here as well, or particles added for this frame would appear in a later one.
        _particles.clear();
        return;
    }
    Gather();

    // Enabled before the shadow pass too, because GL writes no depth while the depth test is off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);

    Mat4 lightViewProj(1);
    float texelWorld = 0;
    const platform::DirectionalLight* light = platform::DirectionalLight::Main();
    // A scene without a light uses the fallback light, which casts shadows. ComputeLight runs
    // last, once casters are known to exist.
    const bool shadows =
        (!light || light->Shadows()) && !_casters.empty() && ComputeLight(lightViewProj, texelWorld);
    if (shadows) {
        // Back faces into the map: the lit faces then never shadow themselves.
        glFrontFace(GL_CCW);
        // The light's view does not mirror, so outward faces are still counter-clockwise here,
        // unlike in the camera pass below.
        glCullFace(GL_FRONT);
        DrawShadowPass(lightViewProj);
        _stats.shadowPass = true;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // The shadow pass changed the viewport, so it is set again.
    glViewport(0, 0, width, height);
    const Mat4 viewProj = camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) *
                          camera->ViewMatrix();
    // The view mirrors z (the scene's forward is +z), which turns outward faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The normal offset is 1.5 shadow texels, so it grows with the covered area: at 0.01 units per
    // texel it is 0.015.
    if (!_instances.empty()) {
        DrawCubes(viewProj, lightViewProj, texelWorld * 1.5f, shadows);
    }
    DrawBars(*camera, viewProj);

    // Returns culling, depth test and winding to GL's defaults, so later drawing does not inherit
    // them.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

} // namespace platform_gfx
