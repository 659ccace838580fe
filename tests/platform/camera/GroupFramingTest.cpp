#include "platform/camera/GroupFraming.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Screen.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr float kDt = 0.1f;

// A camera 10 m behind a rig at the origin, looking at it, framing two boxes 6 m apart.
class GroupFramingTest : public testsupport::EngineTest {
protected:
    GroupFramingTest() {
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        main->AddComponent<CameraBrain>()->SetDefaultBlend(CameraBlend::Cut());
        GameObject* rig = GameObject::Create("Rig");
        GameObject* v = GameObject::Create("Virtual");
        v->AddComponent<FollowOffset>()->SetOffset({0, 0, -10});
        virtualCamera = v->AddComponent<VirtualCamera>();
        virtualCamera->SetFieldOfView(40);
        virtualCamera->SetFollow(&rig->transform());
        virtualCamera->SetLookAt(&rig->transform());
        framing = v->AddComponent<GroupFraming>();
        for (float x : {-3.0f, 3.0f}) {
            GameObject* box = GameObject::Create("Box");
            box->transform().SetPosition({x, 0, 0});
            framing->AddBox(box->transform(), {0, 0.5f, 0}, {1, 2, 1});
            boxes.push_back(box);
        }
    }

    // How far out the boxes reach on the screen, as a share of the half width and half height
    // (1 is the screen's edge), from the live camera's projection.
    float Reach() const {
        const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        float reach = 0;
        for (const GameObject* box : boxes) {
            if (!box->ActiveInHierarchy()) {
                continue;
            }
            for (float x : {-0.5f, 0.5f}) {
                for (float y : {-0.5f, 1.5f}) {
                    for (float z : {-0.5f, 0.5f}) {
                        const Vec3 p =
                            camera->WorldToScreenPoint(box->transform().TransformPoint({x, y, z}), screen);
                        reach = std::max(
                            {reach, std::fabs(p.x / screen.x * 2 - 1), std::fabs(p.y / screen.y * 2 - 1)});
                    }
                }
            }
        }
        return reach;
    }

    Camera* camera = nullptr;
    VirtualCamera* virtualCamera = nullptr;
    GroupFraming* framing = nullptr;
    std::vector<GameObject*> boxes;
};

// The authored shot holds where the group fits in it; on narrower screens the camera backs away
// along its view just until the group's outermost corner meets the framed share.
TEST_F(GroupFramingTest, BacksAwayOnlyAsFarAsTheScreenShapeNeeds) {
    struct Case {
        int width, height;
        float framingSize;
        bool backsAway;
    };
    const Case cases[] = {
        {1920, 1080, 0.8f, false}, {1080, 1920, 0.8f, true}, {1125, 2436, 0.8f, true},
        {1125, 2436, 0.5f, true},  {1000, 1000, 0.8f, true},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        framing->SetFramingSize(c.framingSize);
        framing->SetReturnSpeed(1000); // no easing back between the cases
        engine.Step(kDt);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        if (c.backsAway) {
            EXPECT_GT(framing->Dolly(), 0) << what;
            EXPECT_NEAR(Reach(), c.framingSize, 2e-3f) << what;
            // Straight back along the view: still aimed at the rig, still level.
            EXPECT_NEAR(camera->transform().Position().x, 0, 1e-4f) << what;
            EXPECT_NEAR(camera->transform().Position().z, -10 - framing->Dolly(), 1e-3f) << what;
        } else {
            EXPECT_EQ(framing->Dolly(), 0) << what;
            EXPECT_LT(Reach(), c.framingSize) << what;
            EXPECT_NEAR(camera->transform().Position().z, -10, 1e-4f) << what;
        }
    }
}

// Backing away is immediate, coming back in eases (ReturnSpeed of the remaining way per
// second); a hidden box leaves the group; MaxDolly bounds how far the camera goes.
TEST_F(GroupFramingTest, BacksAwayAtOnceReturnsGraduallyAndIgnoresHiddenBoxes) {
    Screen::SetSize(1080, 1920);
    engine.Step(kDt);
    const float settled = framing->Dolly();
    boxes[1]->transform().SetPosition({5, 0, 0});
    engine.Step(kDt);
    EXPECT_GT(framing->Dolly(), settled);
    EXPECT_NEAR(Reach(), 0.8f, 2e-3f) << "the group never leaves the frame";

    const float wide = framing->Dolly();
    boxes[1]->transform().SetPosition({3, 0, 0});
    engine.Step(kDt);
    EXPECT_NEAR(framing->Dolly(), wide + (settled - wide) * kDt * framing->ReturnSpeed(), 1e-3f);
    engine.Step(kDt, 100);
    EXPECT_NEAR(framing->Dolly(), settled, 1e-3f);

    boxes[1]->SetActive(false); // the other box, alone, fits the shot
    boxes[0]->transform().SetPosition({-1, 0, 0});
    engine.Step(kDt, 100);
    EXPECT_NEAR(framing->Dolly(), 0, 1e-3f);

    boxes[1]->SetActive(true);
    boxes[1]->transform().SetPosition({50, 0, 0});
    framing->SetMaxDolly(4);
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(framing->Dolly(), 4);

    framing->RemoveBoxesUnder(boxes[1]->transform()); // let go of: the other box alone is framed
    ASSERT_EQ(framing->Boxes().size(), 1u);
    EXPECT_EQ(framing->Boxes()[0].object.Get(), boxes[0]);
}

// A billboard (a health bar) faces the camera: only where its object stands counts, not how the
// object is turned, and its corners lie across the view at the depth of its centre.
TEST_F(GroupFramingTest, ABillboardCountsAsItFacesTheCamera) {
    framing->ClearBoxes();
    framing->AddBillboard(boxes[0]->transform(), {0, 3, 0}, {2, 0.2f});
    const float tanY = std::tan(20 * math::Deg2Rad) * framing->FramingSize();
    const float tanX = tanY * 0.5f;
    const float expected = std::max(4 / tanX, 3.1f / tanY) - 10; // corner (-4, 3.1) at depth 10
    for (float turn : {0.0f, 45.0f, 90.0f}) {
        boxes[0]->transform().SetRotation(math::Euler(0, turn, 30));
        EXPECT_NEAR(framing->NeededDolly({0, 0, -10}, Quat(1, 0, 0, 0), 40, 0.5f), expected, 1e-3f) << turn;
    }
}

} // namespace
