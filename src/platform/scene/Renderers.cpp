/*
 * Keeps one process-wide list per kind of drawable, which components join in OnEnable and leave in
 * OnDisable. The lists hold raw pointers without owning them, so the destructors also unregister.
 * Cubes remember their index for constant-time removal at the cost of order; the other lists
 * search linearly and keep registration order.
 */
#include "platform/scene/Renderers.h"

#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {
namespace {
std::vector<CubeRenderer*>& Cubes() {
    static std::vector<CubeRenderer*> list;
    return list;
}
std::vector<HealthBarRenderer*>& Bars() {
    static std::vector<HealthBarRenderer*> list;
    return list;
}
std::vector<const ParticleSource*>& Sources() {
    static std::vector<const ParticleSource*> list;
    return list;
}
std::vector<DirectionalLight*>& Lights() {
    static std::vector<DirectionalLight*> list;
    return list;
}
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

Mat4 CubeRenderer::WorldMatrix() const {
    Mat4 m = glm::translate(transform().LocalToWorldMatrix(), _center);
    // Size applies before the centre offset, so the offset isn't multiplied by it: with size 2 and
    // centre x = 1, box point x = 0.5 lands at local x = 2.
    return glm::scale(m, _size);
}

const std::vector<CubeRenderer*>& CubeRenderer::All() {
    return Cubes();
}

void CubeRenderer::OnEnable() {
    auto& all = Cubes();
    if (_slot == SIZE_MAX) {
        _slot = all.size();
        all.push_back(this);
    }
}

void CubeRenderer::OnDisable() {
    // Thousands of voxels come and go: swap-remove through the stored slot.
    auto& all = Cubes();
    if (_slot != SIZE_MAX && _slot < all.size() && all[_slot] == this) {
        all[_slot] = all.back();
        // Removing A from [A, B, C] gives [C, B], so C must learn its new slot. Clearing this
        // object's own slot has to come afterwards, because it may itself be the last entry.
        all[_slot]->_slot = _slot;
        all.pop_back();
    }
    _slot = SIZE_MAX;
}

void HealthBarRenderer::SetFill(float fill) {
    _fill = math::Clamp01(fill);
}

const std::vector<HealthBarRenderer*>& HealthBarRenderer::All() {
    return Bars();
}

void HealthBarRenderer::OnEnable() {
    // Removing first makes a repeated call harmless: the bar is listed once, at the end.
    Remove(Bars(), this);
    Bars().push_back(this);
}

void HealthBarRenderer::OnDisable() {
    Remove(Bars(), this);
}

const std::vector<const ParticleSource*>& ParticleSource::All() {
    return Sources();
}

void ParticleSource::RegisterParticles() {
    Remove(Sources(), static_cast<const ParticleSource*>(this));
    Sources().push_back(this);
}

void ParticleSource::UnregisterParticles() {
    Remove(Sources(), static_cast<const ParticleSource*>(this));
}

Vec3 DirectionalLight::Direction() const {
    return math::Normalized(transform().Forward());
}

DirectionalLight* DirectionalLight::Main() {
    // The light enabled longest wins; when it is disabled, the next in line takes over.
    return Lights().empty() ? nullptr : Lights().front();
}

void DirectionalLight::OnEnable() {
    Remove(Lights(), this);
    Lights().push_back(this);
}

void DirectionalLight::OnDisable() {
    Remove(Lights(), this);
}

} // namespace platform
