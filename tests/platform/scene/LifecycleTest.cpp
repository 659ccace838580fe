/*
 * Checks when components receive their callbacks and how objects, scenes, templates, transforms
 * and component lookups behave around them. A recording component appends its tag and the
 * callback's name to one global list, which tests clear before the part they care about and then
 * compare in full. Creation, activation and scene loading act within the call, while Destroy waits
 * for the end of a frame, so tests step the engine to see its effect. Short frames of 0.005 s are
 * used where a physics step would add unwanted FixedUpdate lines.
 */
#include "platform/scene/Component.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Shared by all recorders in the process. The fixture's constructor clears it, so lines from one
// test do not show up in the next.
std::vector<std::string> g_calls;

// The tag tells several recorders apart in the shared list, as in "a.Awake". Focus and pause also
// carry their argument as 1 or 0, so losing focus reads "a.Focus0".
struct Recorder : Component {
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool focused) override {
        g_calls.push_back(tag + ".Focus" + (focused ? "1" : "0"));
    }
    void OnApplicationPause(bool paused) override {
        g_calls.push_back(tag + ".Pause" + (paused ? "1" : "0"));
    }
    void OnApplicationQuit() override { g_calls.push_back(tag + ".Quit"); }
    std::string tag;
};

class Lifecycle : public testsupport::EngineTest {
protected:
    Lifecycle() { g_calls.clear(); }
};

} // namespace

TEST_F(Lifecycle, CallbacksRunInEngineOrder) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>("a");
    // No frame has run yet: Awake and OnEnable happen inside AddComponent when the object is
    // active. Start is left for the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    engine.Frame(0.02f); // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();
    engine.Frame(0.01f); // no fixed step this frame
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, QuittingLeavesTheAppAsAPhoneDoesFocusThenPauseThenQuit) {
    // Whatever ends the run: a quit from the game, a closed window, the end of the frames.
    for (const bool alreadyPaused : {false, true}) {
        SCOPED_TRACE(alreadyPaused ? "paused before" : "in the foreground");
        // Quit takes effect once per engine, so each pass builds its own beside the fixture's. The
        // recorder is created after Boot so that it lives in the scene of this engine.
        Engine quitting;
        quitting.Scenes().Register("S", [](Scene&) {});
        quitting.Boot("S");
        GameObject::Create("o")->AddComponent<Recorder>("a");
        quitting.Frame(0.02f);
        // An app already in the background has had its focus and pause calls. Quit must not repeat
        // them, so only the Quit line is expected in that pass.
        if (alreadyPaused) {
            quitting.SendApplicationFocus(false);
            quitting.SendApplicationPause(true);
        }
        g_calls.clear();
        quitting.Quit();
        quitting.Quit(); // once only
        const std::vector<std::string> expected =
            alreadyPaused ? std::vector<std::string>{"a.Quit"}
                          : std::vector<std::string>{"a.Focus0", "a.Pause1", "a.Quit"};
        EXPECT_EQ(g_calls, expected);
        g_calls.clear();
        quitting.Shutdown();
        // Only the Quit lines are counted, because shutting down may still add others, such as
        // those of objects being destroyed.
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Quit"), 0);
    }
}

TEST_F(Lifecycle, DestroyIsDeferredToFrameEndAndHandlesReadGone) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("a");
    // A Ref may be kept past the object's life: it turns false once the object is gone. The raw
    // pointers o and r must not be used after the second frame.
    Ref<GameObject> handle(o);
    Ref<Recorder> compHandle(r);
    // Gets Start out of the way, so that the list below shows only the frame in which the object
    // goes. The two frames add up to 0.01 s, too little for a physics step.
    engine.Frame(0.005f);
    g_calls.clear();
    GameObject::Destroy(o);
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    engine.Frame(0.005f);
    // The object still gets its updates in the frame after Destroy was called, and is disabled
    // before it is destroyed.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(engine.Scenes().Active().RootCount(), 0u);
}

TEST_F(Lifecycle, InactiveObjectsAwakeOnFirstActivationAndDisabledComponentsOnlyAwake) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    // The child itself is active, but its parent is not. What counts is the state of the whole
    // chain above it, so adding components here runs no Awake.
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    auto* off = child->AddComponent<Recorder>("off");
    off->SetEnabled(false);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    // Activation wakes components in the order they were added. The disabled one gets Awake too,
    // but its OnEnable waits until it is enabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "off.Awake"}));
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    g_calls.clear();
    // This frame passes with Start still owed to both components. It stays owed while they are
    // inactive and runs on the first frame in which they are active and enabled.
    engine.Frame(0.005f);
    EXPECT_TRUE(g_calls.empty()) << "inactive objects get no updates";
    // Activating again repeats OnEnable but not Awake, which runs once in a component's life.
    parent->SetActive(true);
    off->SetEnabled(true);
    engine.Frame(0.005f);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"c.OnEnable", "off.OnEnable", "c.Start", "off.Start", "c.Update",
                                        "off.Update", "c.LateUpdate", "off.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyingAnInactiveNeverAwokenObjectRunsNoCallbacks) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    // Added to an inactive object, the component never wakes. Its teardown then skips OnDisable
    // and OnDestroy as well, so the two sides of the lifecycle stay paired.
    o->AddComponent<Recorder>("a");
    GameObject::Destroy(o);
    engine.Frame(0.005f);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObject) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("a");
    o->AddComponent<Recorder>("b");
    // Destroy also takes a single component. After the frame only that one is gone, and the object
    // with its other recorder remains.
    GameObject::Destroy(r);
    engine.Frame(0.005f);
    EXPECT_EQ(o->ComponentCount(), 1u);
    EXPECT_EQ(o->GetComponent<Recorder>()->tag, "b");
}

namespace {
struct SelfDestroyer : Component {
    void Update() override {
        ++updates;
        // The removal is deferred, so the rest of this Update may go on using the object and still
        // spawn another one.
        GameObject::Destroy(&gameObject());
        GameObject::Create("spawned")->AddComponent<Recorder>("s");
    }
    int updates = 0;
};
} // namespace

TEST_F(Lifecycle, ComponentsCreatedDuringUpdateStartNextFrame) {
    GameObject::Create("o")->AddComponent<SelfDestroyer>();
    g_calls.clear();
    engine.Frame(0.005f);
    // The new object wakes at once but gets neither Start nor Update nor LateUpdate in this frame,
    // even though it was created during the update phase.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
    g_calls.clear();
    engine.Frame(0.005f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s.Start", "s.Update", "s.LateUpdate"}));
}

namespace {
struct Builder : Component {
    // Finds its sibling only if that component already exists when Awake runs, which makes the
    // field a probe for the order of building and waking.
    void Awake() override { sibling = gameObject().GetComponent<Recorder>(); }
    Recorder* sibling = nullptr;
};
} // namespace

TEST_F(Lifecycle, TemplatesAwakeAfterTheWholeTreeIsBuilt) {
    engine.GetTemplates().Register("Things/Box", [](GameObject& root) {
        // Builder is added before the Recorder on purpose. If Awake ran inside AddComponent, as it
        // does for an ordinary active object, its lookup would come back null.
        root.AddComponent<Builder>();
        root.AddComponent<Recorder>("root");
        GameObject::Create("lid", &root.transform())->AddComponent<Recorder>("lid");
    });
    GameObject* box = engine.GetTemplates().Instantiate("Things/Box", Vec3(1, 2, 3), math::Identity());
    ASSERT_NE(box, nullptr);
    // The object is named after the last part of the template path: "Things/Box" gives "Box".
    EXPECT_EQ(box->name(), "Box");
    EXPECT_NE(box->GetComponent<Builder>()->sibling, nullptr) << "Awake sees components added after it";
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"root.Awake", "root.OnEnable", "lid.Awake", "lid.OnEnable"}));
    EXPECT_EQ(box->transform().Position(), Vec3(1, 2, 3));
    EXPECT_EQ(engine.GetTemplates().Instantiate("Things/Missing"), nullptr);
}

TEST_F(Lifecycle, SceneLoadDestroysSceneObjectsButKeepsKeepAliveOnes) {
    engine.Scenes().Register("Next",
                             [](Scene&) { GameObject::Create("fresh")->AddComponent<Recorder>("fresh"); });
    GameObject::Create("level")->AddComponent<Recorder>("level");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Recorder>("keep");
    // Must be set before the load, which destroys the scene objects that are not marked this way.
    // The keeper then gets no callback at all during the change.
    GameObject::DontDestroyOnLoad(keeper);
    g_calls.clear();
    // The switch is complete when the call returns, with no frame in between. Old objects are
    // destroyed first, and only then does the builder of the new scene run.
    ASSERT_TRUE(engine.Scenes().LoadScene("Next"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"level.OnDisable", "level.OnDestroy", "fresh.Awake",
                                                 "fresh.OnEnable"}));
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("level"), nullptr);
    EXPECT_FALSE(engine.Scenes().LoadScene("Nowhere"));
}

TEST_F(Lifecycle, FindsInHierarchyOrderWithInactiveOptional) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* a1 = GameObject::Create("a1", &a->transform());
    GameObject* b = GameObject::Create("b", &root->transform());
    // Makes a1 inactive as well, since it sits below a. The plain searches therefore skip it and
    // reach b, while those passing true meet a1 first because a comes before b.
    a->SetActive(false);
    a1->AddComponent<Recorder>("a1");
    b->AddComponent<Recorder>("b");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>()->tag, "b");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true)->tag, "a1");
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(), nullptr) << "a1 is inactive";
    EXPECT_EQ(engine.Scenes().FindObjectOfType<Recorder>()->tag, "b");
    // The path is split at slashes and followed from child to child. It finds transforms of
    // inactive objects too, and gives null when a part is missing.
    EXPECT_EQ(root->transform().Find("a/a1"), &a1->transform());
    EXPECT_EQ(root->transform().Find("a/zz"), nullptr);
}

TEST_F(Lifecycle, ReparentingKeepsWorldPlacementOrLocalValues) {
    GameObject* p = GameObject::Create("p");
    p->transform().SetPosition(Vec3(10, 0, 0));
    p->transform().SetRotation(math::Euler(0, 90, 0));
    p->transform().SetLocalScale(Vec3(2));
    GameObject* c = GameObject::Create("c");
    c->transform().SetPosition(Vec3(1, 2, 3));
    // With true, the world placement is kept and the local values are worked out again. Under a
    // parent scaled by 2 the child's world scale stays 1, so its local scale becomes 0.5.
    c->transform().SetParent(&p->transform(), true);
    const Vec3 world = c->transform().Position();
    EXPECT_NEAR(world.x, 1, 1e-4);
    EXPECT_NEAR(world.y, 2, 1e-4);
    EXPECT_NEAR(world.z, 3, 1e-4);
    EXPECT_NEAR(c->transform().LossyScale().x, 1, 1e-4);
    // With false, the local values are kept and are now read as world values, so the object may
    // jump. Having no parent makes it a root beside p, hence two roots.
    c->transform().SetParent(nullptr, false);
    EXPECT_EQ(engine.Scenes().Active().RootCount(), 2u);
    p->transform().SetPosition(Vec3(0, 5, 0));
    GameObject* c2 = GameObject::Create("c2", &p->transform());
    c2->transform().SetLocalPosition(Vec3(0, 1, 0));
    // The parent's height plus its scale times the local height: 5 + 2 * 1 = 7. The turn about the
    // Y axis does not change heights.
    EXPECT_NEAR(c2->transform().Position().y, 7, 1e-5) << "the parent's scale applies";
    // The child's world position has just been read, so a remembered value that missed the
    // parent's move would still give 7 instead of 7 + 2 = 9.
    p->transform().SetPosition(Vec3(0, 7, 0));
    EXPECT_NEAR(c2->transform().Position().y, 9, 1e-5) << "world values follow the parent";
}

// World placement set under a parent: the local values follow from it, children move along,
// and one set counts as one change, whether the parent scales evenly or not.
TEST_F(Lifecycle, WorldPlacementUnderAParentSetsTheLocalValuesAndMovesTheChildren) {
    for (const Vec3 parentScale : {Vec3(2), Vec3(1, 2, 3)}) {
        GameObject* p = GameObject::Create("p");
        p->transform().SetPosition(Vec3(10, 0, 0));
        p->transform().SetRotation(math::Euler(0, 90, 0));
        p->transform().SetLocalScale(parentScale);
        GameObject* c = GameObject::Create("c", &p->transform());
        GameObject* grandchild = GameObject::Create("g", &c->transform());
        grandchild->transform().SetLocalPosition(Vec3(0, 0, 1));
        const uint64_t before = c->transform().ChangeStamp();
        // Reading the position before the move matters: it makes the grandchild hold a world value
        // that the set on its parent has to invalidate.
        const Vec3 grandchildBefore = grandchild->transform().Position(); // cached now
        const Quat turn = math::Euler(0, 0, 90);
        c->transform().SetPositionAndRotation(Vec3(1, 2, 3), turn);
        // Position and rotation are set in one call and raise the stamp by one, not by two, so
        // code that watches the stamp sees a single change.
        EXPECT_EQ(c->transform().ChangeStamp(), before + 1);
        const Vec3 world = c->transform().Position();
        EXPECT_NEAR(glm::distance(world, Vec3(1, 2, 3)), 0, 1e-4);
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(c->transform().Rotation(), turn)), 1, 1e-5);
        const Vec3 back = p->transform().TransformPoint(c->transform().LocalPosition());
        EXPECT_NEAR(glm::distance(back, Vec3(1, 2, 3)), 0, 1e-4) << "local values agree with the world";
        const Vec3 expected = c->transform().TransformPoint(Vec3(0, 0, 1));
        EXPECT_NEAR(glm::distance(grandchild->transform().Position(), expected), 0, 1e-4);
        EXPECT_GT(glm::distance(grandchild->transform().Position(), grandchildBefore), 0.5f);
        // The parent moves afterwards: the child's world placement follows it.
        p->transform().SetPosition(Vec3(10, 5, 0));
        // The parent rises from 0 to 5 and the child was at height 2, so it ends at 7. The
        // parent's scale plays no part, since only its position changed.
        EXPECT_NEAR(c->transform().Position().y, 7, 1e-4);
        EXPECT_GT(c->transform().ChangeStamp(), before + 1);
        GameObject::Destroy(p);
    }
}

namespace {
struct Shape : Component {};
struct Box final : Shape {};
struct Ball : Shape {};
// Not a Component, but a plain interface. GetComponent must still find an object that implements
// it beside its component base.
struct Clickable {
    virtual ~Clickable() = default;
    int clicks = 0;
};
// A second base before Component: the component part is not at the object's start.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
// Because Padding comes first, the Component part has a different address from the Button itself.
// Lookups must convert pointers with real casts, as reusing the raw address would give a wrong
// pointer.
struct Button : Padding, Component, Clickable {};
} // namespace

TEST_F(Lifecycle, ComponentLookupsFindDerivedClassesAndInterfaces) {
    GameObject* a = GameObject::Create("a");
    Box* box = a->AddComponent<Box>();
    Button* button = a->AddComponent<Button>();
    GameObject* b = GameObject::Create("b");
    Ball* ball = b->AddComponent<Ball>();

    // Asked repeatedly, so remembered answers are used as well as first ones.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->GetComponent<Box>(), box);
        EXPECT_EQ(a->GetComponent<Shape>(), box);
        EXPECT_EQ(a->GetComponent<Ball>(), nullptr);
        EXPECT_EQ(a->GetComponent<Button>(), button);
        // The cast moves the pointer to the Clickable part, which is the address the lookup has to
        // return.
        EXPECT_EQ(a->GetComponent<Clickable>(), static_cast<Clickable*>(button));
        EXPECT_EQ(b->GetComponent<Shape>(), ball);
        EXPECT_EQ(b->GetComponent<Box>(), nullptr);
        EXPECT_EQ(b->GetComponent<Clickable>(), nullptr);
        std::vector<Component*> all;
        a->GetComponents(all);
        EXPECT_EQ(all, (std::vector<Component*>{box, button}));
    }
    EXPECT_NE(box->TypeId(), ball->TypeId());
    // The id belongs to the class and not to the instance: a second Box shares it, while Box and
    // Ball differ although both derive from Shape.
    EXPECT_EQ(box->TypeId(), a->AddComponent<Box>()->TypeId());
}
