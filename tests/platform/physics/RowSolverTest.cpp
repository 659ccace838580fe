// The solver's row functions against Bullet's scalar reference rows.
#include "platform/physics/detail/RowSolver.h"

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Row {
    const char* name;
    float applied, lower, upper; // impulse so far and the row's limits
    bool bStatic;                // the second body is a fixed one (no original body)
    btVector3 linearFactorA;     // a frozen axis has factor 0
};

struct Bodies {
    btSolverBody a, b;
    btSolverConstraint c;
};

// Two bodies and one row, filled the same way every time; the padding lanes hold NaN, which a
// row must neither read nor overwrite.
Bodies Make(const Row& row, btRigidBody* original) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto v = [nan](float x, float y, float z) {
        btVector3 out(x, y, z);
        out.m_floats[3] = nan;
        return out;
    };
    Bodies s{};
    for (btSolverBody* body : {&s.a, &s.b}) {
        body->m_originalBody = original;
        body->m_deltaLinearVelocity = v(0.3f, -1.2f, 0.7f);
        body->m_deltaAngularVelocity = v(-0.4f, 0.25f, 2.0f);
        body->m_angularFactor = v(1, 1, 1);
        body->m_linearFactor = v(1, 1, 1);
        body->m_invMass = v(0.5f, 0.5f, 0.5f);
    }
    s.a.m_linearFactor = row.linearFactorA;
    s.a.m_linearFactor.m_floats[3] = nan;
    s.b.m_deltaLinearVelocity = v(-0.9f, 0.1f, 0.35f);
    if (row.bStatic) {
        s.b.m_originalBody = nullptr;
        s.b.m_invMass = v(0, 0, 0);
    }
    s.c.m_contactNormal1 = v(0.0f, 0.8f, 0.6f);
    s.c.m_contactNormal2 = v(0.0f, -0.8f, -0.6f);
    s.c.m_relpos1CrossNormal = v(0.12f, -0.3f, 0.05f);
    s.c.m_relpos2CrossNormal = v(-0.2f, 0.07f, 0.4f);
    s.c.m_angularComponentA = v(0.5f, 0.1f, -0.3f);
    s.c.m_angularComponentB = v(-0.25f, 0.6f, 0.2f);
    s.c.m_jacDiagABInv = 0.8f;
    s.c.m_rhs = 1.5f;
    s.c.m_cfm = 0.01f;
    s.c.m_appliedImpulse = row.applied;
    s.c.m_lowerLimit = row.lower;
    s.c.m_upperLimit = row.upper;
    return s;
}

void ExpectNear(const btVector3& fast, const btVector3& reference, const char* what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(fast.m_floats[i], reference.m_floats[i], 1e-5f) << what << " lane " << i;
    }
    EXPECT_TRUE(std::isnan(fast.m_floats[3])) << what << ": the padding lane was written";
}

TEST(RowSolver, RowsComputeWhatTheScalarReferenceComputes) {
    using platform::detail::RowSolver;
    if (!RowSolver::HasFastRows()) {
        GTEST_SKIP() << "no SSE2 rows in this build: the solver keeps Bullet's own";
    }
    btSequentialImpulseConstraintSolver reference;
    btBoxShape shape(btVector3(1, 1, 1));
    btRigidBody original(1, nullptr, &shape);
    const Row rows[] = {
        {"within the limits", 0.2f, -10, 10, false, {1, 1, 1}},
        {"clamped at the lower limit", 0.2f, 1.9f, 10, false, {1, 1, 1}},
        {"clamped at the upper limit", 0.2f, -10, 0.5f, false, {1, 1, 1}},
        {"against a fixed body", 0.0f, -10, 10, true, {1, 1, 1}},
        {"with a frozen axis", -0.3f, -10, 10, false, {1, 0, 1}},
    };
    using Solve = btSingleConstraintRowSolver;
    const struct {
        const char* kind;
        Solve ref, mine;
    } kinds[] = {
        {"generic", reference.getScalarConstraintRowSolverGeneric(), RowSolver::GenericRow()},
        {"lower limit", reference.getScalarConstraintRowSolverLowerLimit(), RowSolver::LowerLimitRow()},
    };
    for (const auto& kind : kinds) {
        ASSERT_NE(kind.ref, kind.mine) << kind.kind;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + row.name);
            Bodies r = Make(row, &original), f = Make(row, &original);
            const btScalar expected = kind.ref(r.a, r.b, r.c);
            const btScalar got = kind.mine(f.a, f.b, f.c);
            EXPECT_NEAR(got, expected, 1e-5f);
            EXPECT_NEAR(f.c.m_appliedImpulse, r.c.m_appliedImpulse, 1e-5f);
            ExpectNear(f.a.m_deltaLinearVelocity, r.a.m_deltaLinearVelocity, "A linear");
            ExpectNear(f.a.m_deltaAngularVelocity, r.a.m_deltaAngularVelocity, "A angular");
            ExpectNear(f.b.m_deltaLinearVelocity, r.b.m_deltaLinearVelocity, "B linear");
            ExpectNear(f.b.m_deltaAngularVelocity, r.b.m_deltaAngularVelocity, "B angular");
        }
    }
}

} // namespace

namespace {

// Bullet picks its row functions again at the start of every solve; the world's steps must still
// run on the solver's own rows, or they make no difference at all.
class RowSolverWorld : public testsupport::PhysicsTest {};

TEST_F(RowSolverWorld, AWorldStepSolvesWithTheseRows) {
    using platform::detail::RowSolver;
    if (!RowSolver::HasFastRows()) {
        GTEST_SKIP() << "no SSE2 rows in this build: the solver keeps Bullet's own";
    }
    Ground();
    auto* box = Box("Box", {0, 0.45f, 0}, {1, 1, 1}, 1);
    Step(10);
    auto* solver =
        dynamic_cast<btSequentialImpulseConstraintSolver*>(World().BulletWorld().getConstraintSolver());
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->getActiveConstraintRowSolverGeneric(), RowSolver::GenericRow());
    EXPECT_EQ(solver->getActiveConstraintRowSolverLowerLimit(), RowSolver::LowerLimitRow());
    // and the contact holds the box on the ground as Bullet's rows do
    EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.02f);
}

} // namespace
