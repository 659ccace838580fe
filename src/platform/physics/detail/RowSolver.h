#pragma once
// The solver's inner loop, four lanes at a time.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace platform::detail {

/// Bullet's sequential impulse solver with row functions that compute what its scalar reference
/// rows compute (joint rows with both limits, contact rows with a lower limit), the dot products
/// and velocity updates done in SSE2 registers. Debian's Bullet is built without its own SIMD
/// rows, and the rows are the largest single cost of a fight step. Results differ from the
/// scalar rows only in rounding (the four products of a row are summed in another order).
/// Bullet chooses its row functions again when it sets up each solve, so they are put back after
/// that. Where SSE2 is not there (the browser build) this is Bullet's solver unchanged.
class RowSolver : public btSequentialImpulseConstraintSolver {
public:
    /// The rows this solver puts in, for checking them against Bullet's scalar ones; null in a
    /// build without SSE2, where Bullet's own rows stay.
    static btSingleConstraintRowSolver GenericRow();
    static btSingleConstraintRowSolver LowerLimitRow();
    /// Whether this build has rows of its own.
    static bool HasFastRows() { return GenericRow() != nullptr; }

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
};

} // namespace platform::detail
