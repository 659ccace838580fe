#include "platform/physics/detail/RowSolver.h"

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(__EMSCRIPTEN__) && !defined(BT_USE_DOUBLE_PRECISION)
#define STOMPIX_SSE2_ROWS 1
#include <emmintrin.h>
#endif

namespace platform::detail {

#if STOMPIX_SSE2_ROWS
namespace {

inline __m128 Load(const btVector3& v) {
    return _mm_loadu_ps(v.m_floats);
}

// x, y and z of a sum of products; the fourth lane of a btVector3 is padding and may hold
// anything, so it is masked out rather than trusted to be zero.
inline float Sum3(__m128 v) {
    const __m128 xyz = _mm_and_ps(v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
    const __m128 pairs = _mm_add_ps(xyz, _mm_movehl_ps(xyz, xyz));               // x+z, y+0
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 0x55))); // x+z+y
}

// What the row asks of both bodies' velocities: the impulse it still wants before clamping.
inline float UnclampedDelta(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
    const __m128 along =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(Load(c.m_contactNormal1), Load(a.m_deltaLinearVelocity)),
                              _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity))),
                   _mm_add_ps(_mm_mul_ps(Load(c.m_contactNormal2), Load(b.m_deltaLinearVelocity)),
                              _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity))));
    return c.m_rhs - c.m_appliedImpulse * c.m_cfm - Sum3(along) * c.m_jacDiagABInv;
}

// btSolverBody::internalApplyImpulse, leaving the padding lanes as they were.
inline void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    if (!body.m_originalBody) {
        return;
    }
    const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 magnitude = _mm_set1_ps(impulse);
    const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), magnitude),
                                     Load(body.m_linearFactor));
    const __m128 turn = _mm_mul_ps(Load(angular), _mm_mul_ps(magnitude, Load(body.m_angularFactor)));
    _mm_storeu_ps(body.m_deltaLinearVelocity.m_floats,
                  _mm_add_ps(Load(body.m_deltaLinearVelocity), _mm_and_ps(linear, mask)));
    _mm_storeu_ps(body.m_deltaAngularVelocity.m_floats,
                  _mm_add_ps(Load(body.m_deltaAngularVelocity), _mm_and_ps(turn, mask)));
}

// One row: the impulse it wants, clamped to its limits (a contact row has only the lower one),
// applied to both bodies; returns the change in impulse over the row's diagonal.
template <bool HasUpperLimit>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = UnclampedDelta(a, b, c);
    const float sum = c.m_appliedImpulse + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (HasUpperLimit && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return delta * (1.0f / c.m_jacDiagABInv);
}

} // namespace

btSingleConstraintRowSolver RowSolver::GenericRow() {
    return &SolveRow<true>;
}
btSingleConstraintRowSolver RowSolver::LowerLimitRow() {
    return &SolveRow<false>;
}
#else
btSingleConstraintRowSolver RowSolver::GenericRow() {
    return nullptr;
}
btSingleConstraintRowSolver RowSolver::LowerLimitRow() {
    return nullptr;
}
#endif

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints, int numConstraints,
                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    if (HasFastRows()) {
        setConstraintRowSolverGeneric(GenericRow());
        setConstraintRowSolverLowerLimit(LowerLimitRow());
    }
    return result;
}

} // namespace platform::detail
