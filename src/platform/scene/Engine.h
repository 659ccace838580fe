#pragma once
// The engine: owns time, scenes, templates and routines, and runs one frame at a time in this
// order:
//   1. input hooks
//   2. zero or more fixed steps on accumulated scaled time: FixedUpdate, physics hooks (the
//      physics step and its trigger and collision callbacks), routines waiting for a fixed step
//   3. Start for components that have not started, then Update
//   4. routines resumed by frame, time and condition waits
//   5. tweens (the TweenManager), then tween hooks
//   6. LateUpdate
//   7. animation hooks (animation and IK pass)
//   8. render hooks
//   9. routines waiting for the end of the frame
//  10. deferred destroys (OnDisable, OnDestroy, then the objects are gone)
// The app drives Frame() from a real clock, tests from a manual one, so a test never sleeps.
// One engine exists at a time; it binds itself as Engine::Current() and as Time's state.
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/FrameTimes.h"
#include "platform/time/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Where hooks run in a frame. FixedStart and Physics run once per fixed step: FixedStart before
// the step's FixedUpdate calls, Physics after them.
enum class FramePhase { Input, FixedStart, Physics, Tweens, Animation, Render };
enum class LoadPhase { BeforeSceneLoad, AfterSceneLoad };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine now running; nullptr when there is none.
    static Engine* Current();

    TimeState& Time() { return _time; }
    SceneManager& Scenes() { return *_scenes; }
    Templates& GetTemplates() { return _templates; }
    RoutineScheduler& Routines() { return *_routines; }
    /// How long the last frames took on the wall clock (the whole Frame call, drawing and
    /// showing included): measured on every frame, whatever drives the game's time.
    const FrameTimes& FrameTiming() const { return _frameTimes; }
    FrameTimes& FrameTiming() { return _frameTimes; }

    /// Adds a function called at `phase` of every frame (FixedStart and Physics: once per fixed
    /// step, with Time::DeltaTime() the step). Hooks of one phase run in the order they were added.
    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    /// Runs `fn` once on the main thread at the start of the next frame, after the input hooks
    /// (how asynchronous services deliver their callbacks). Calls posted while the queue runs
    /// wait for the frame after.
    void Post(std::function<void()> fn) { _posted.push_back(std::move(fn)); }

    /// Registers a function run once at start-up, before or after the first scene has loaded.
    void AddLoadHook(LoadPhase phase, std::function<void()> hook);
    /// Runs the before-load hooks, loads `firstScene`, runs the after-load hooks. Call once.
    bool Boot(const std::string& firstScene);
    bool Booted() const { return _booted; }

    /// Runs one frame of `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);
    /// Runs `frames` frames of `dt` each (tests).
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
        }
    }
    /// Runs frames of `dt` until `seconds` of real time have passed (tests).
    void Advance(float seconds, float dt = 1.0f / 60.0f);

    /// Application state callbacks, delivered to every component of both scenes whose object is
    /// active.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    /// Asks the loop to stop and, the first time, leaves the app as a phone does: the focus loss
    /// and the pause (those not delivered already), then OnApplicationQuit.
    void Quit();
    bool QuitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }

    /// Quits (if not done, as Quit does) and destroys every object. The destructor calls it.
    void Shutdown();

    // Template building: objects created while building get their Awake/OnEnable at the end.
    void BeginBuild();
    void EndBuild(GameObject& root);
    void EndBuildScene(Scene& scene);
    bool Building() const { return _buildDepth > 0; }

private:
    friend class GameObject;
    friend class Component;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    void RunHooks(FramePhase phase);
    void FinishBuild();
    void FixedStep();
    void ProcessStarts();
    void RunUpdates(std::vector<Component*>& list, int Component::*slot, void (Component::*call)(),
                    bool Component::*wants);
    void ProcessDestroys();

    // Registration of enabled components (GameObject and Component call these).
    void OnComponentEnabled(Component& c);
    void OnComponentDisabled(Component& c);
    void AddToLists(Component& c);
    void QueueDestroy(GameObject& o);
    void QueueDestroy(Component& c);
    void ForEachActiveComponent(const std::function<void(Component&)>& fn);

    TimeState _time;
    FrameTimes _frameTimes;
    TimeState* _previousTime = nullptr;
    Engine* _previousEngine = nullptr;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<SceneManager> _scenes;
    Templates _templates;
    std::vector<Hook> _hooks;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _running;
    int _nextHookId = 0;
    std::vector<std::function<void()>> _beforeLoad;
    std::vector<std::function<void()>> _afterLoad;
    std::vector<Component*> _startQueue;
    std::vector<Component*> _update;
    std::vector<Component*> _fixed;
    std::vector<Component*> _late;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    double _fixedAccumulator = 0;
    int _buildDepth = 0;
    std::vector<Ref<GameObject>> _builtRoots;
    bool _booted = false;
    bool _quitRequested = false;
    bool _quitDelivered = false;
    bool _paused = false;    // the last pause notification said paused
    bool _unfocused = false; // the last focus notification said unfocused
    bool _shutDown = false;
};

} // namespace platform
