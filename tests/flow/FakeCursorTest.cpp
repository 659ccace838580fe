/*
 * Checks the image cursor that can stand in for the system cursor. Mouse, keys and system cursor
 * visibility go through function hooks in CursorInput, which the tests replace with lambdas to
 * feed input and watch the result. The first test covers key handling on three plain objects; the
 * second covers the cursor that the game scene builds for itself.
 */
#include "flow/FakeCursor.h"

#include "content/levels/GameScene.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace platform;
using namespace stompix;

using FakeCursorTest = testsupport::EngineTest;

TEST_F(FakeCursorTest, KAndLCycleTheCursorsAndSpaceSwapsItForTheSystemCursor) {
    std::vector<GameObject*> cursors;
    for (int i = 0; i < 3; ++i) {
        cursors.push_back(GameObject::Create("Cursor"));
    }
    char pressed = 0;
    bool systemVisible = true;
    // These hooks are static and some capture locals of this test by reference, so they are
    // cleared at the end; a later call would otherwise reach dead variables.
    CursorInput::MousePosition = [] { return Vec2(40, 60); };
    CursorInput::KeyDown = [&](char key) { return key == pressed; };
    CursorInput::SetSystemCursorVisible = [&](bool v) { systemVisible = v; };
    auto* holder = GameObject::Create("FakeCursor");
    holder->SetActive(false);
    auto* cursor = holder->AddComponent<FakeCursor>();
    cursor->SetCursors(cursors);
    // Activation comes after SetCursors, and it hides the system cursor and shows the first image
    // without needing a step.
    holder->SetActive(true);
    EXPECT_FALSE(systemVisible);
    EXPECT_TRUE(cursors[0]->ActiveSelf());
    EXPECT_FALSE(cursors[1]->ActiveSelf());
    // The key is down for exactly one step, so one call gives one press.
    const auto key = [&](char k) {
        pressed = k;
        engine.Step(0.02f);
        pressed = 0;
    };
    key('k'); // previous, from the first wraps to the last
    EXPECT_EQ(cursor->CurrentCursor(), 2);
    EXPECT_TRUE(cursors[2]->ActiveSelf());
    EXPECT_FALSE(cursors[0]->ActiveSelf());
    key('l'); // next, from the last wraps to the first
    EXPECT_EQ(cursor->CurrentCursor(), 0);
    EXPECT_EQ(holder->transform().Position().x, 40.0f);
    key(' ');
    EXPECT_TRUE(systemVisible);
    EXPECT_FALSE(cursors[0]->ActiveSelf());
    key('l'); // with the system cursor in use: chooses the next image, shows none
    // The choice moves from 0 to 1 while no image shows, and the next space brings up image 1
    // rather than image 0.
    EXPECT_EQ(cursor->CurrentCursor(), 1);
    for (GameObject* c : cursors) {
        EXPECT_FALSE(c->ActiveSelf());
    }
    key(' ');
    EXPECT_FALSE(systemVisible);
    EXPECT_TRUE(cursors[1]->ActiveSelf());
    EXPECT_FALSE(cursors[0]->ActiveSelf());
    // Switching the object off gives the system cursor back.
    holder->SetActive(false);
    EXPECT_TRUE(systemVisible);
    CursorInput::MousePosition = nullptr;
    CursorInput::KeyDown = nullptr;
    CursorInput::SetSystemCursorVisible = nullptr;
}

// The game's own cursor for recordings: drawn over every screen at the mouse, with its pointer
// shown first and the hand one L away.
TEST_F(FakeCursorTest, TheScenesCursorSitsOverEveryScreenAtTheMouse) {
    char pressed = 0;
    CursorInput::MousePosition = [] { return Vec2(120, 300); };
    CursorInput::KeyDown = [&](char key) { return key == pressed; };
    GameObject* holder = GameScene::AddFakeCursor();
    auto* cursor = holder->GetComponent<FakeCursor>();
    ASSERT_NE(cursor, nullptr);
    const Canvas* canvas = holder->GetComponentInParent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    for (const Canvas* other : Canvas::All()) {
        if (other != canvas) {
            // The comparison is strict: a canvas with an equal order would not be certain to lie
            // below the cursor.
            EXPECT_LT(other->SortingOrder(), canvas->SortingOrder()) << other->gameObject().name();
        }
    }
    engine.Step(0.02f);
    EXPECT_EQ(Vec2(holder->transform().Position()), Vec2(120, 300));
    ASSERT_NE(cursor->Cursor(0), nullptr);
    ASSERT_NE(cursor->Cursor(1), nullptr);
    EXPECT_TRUE(cursor->Cursor(0)->ActiveSelf());
    EXPECT_FALSE(cursor->Cursor(1)->ActiveSelf());
    // The key is not released here because only one more step runs, so it moves the choice by one.
    pressed = 'l';
    engine.Step(0.02f);
    EXPECT_TRUE(cursor->Cursor(1)->ActiveSelf());
    EXPECT_FALSE(cursor->Cursor(0)->ActiveSelf());
    CursorInput::MousePosition = nullptr;
    CursorInput::KeyDown = nullptr;
}

} // namespace
