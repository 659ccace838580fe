/*
 * Drives the game one frame at a time and keeps the lists that decide which components are called
 * in it. An enabled component first goes into the start queue; ProcessStarts calls its Start and
 * then AddToLists enters it in the update lists, where each slot field holds its index. Disabling
 * only blanks the entry, so running loops keep their indices, and RunUpdates closes the holes
 * afterwards. Destruction is queued and carried out at the end of Frame. Standard exceptions from
 * the component callbacks made here are caught per component and logged, so the others still run.
 */
#include "platform/scene/Engine.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace platform {

namespace {
// Null while no engine exists. Each engine remembers the value it replaced and puts it back when
// destroyed, so engines that overlap must end in reverse order of creation.
Engine* g_current = nullptr;

void Report(const char* what, Component& c, const std::exception& e) {
    Log::Exception(std::string(what) + " of a component on '" + c.gameObject().name() +
                   "' failed: " + e.what());
}
} // namespace

// The engine and its time state are bound before the scheduler and the scene manager are created,
// so anything their construction reaches already sees this engine as current.
Engine::Engine() {
    _previousEngine = g_current;
    _previousTime = &Time::State();
    g_current = this;
    Time::Bind(&_time);
    _routines = std::make_unique<RoutineScheduler>(_time);
    _scenes = std::make_unique<SceneManager>();
}

// Shutdown comes first, while this engine is still current and both managers exist, because the
// callbacks it triggers may use them. The previous engine and time state return only after that.
Engine::~Engine() {
    Shutdown();
    _routines.reset();
    _scenes.reset();
    g_current = _previousEngine;
    Time::Bind(_previousTime);
}

Engine* Engine::Current() {
    return g_current;
}

// Ids start at 1 and are not reused, so 0 can stand for "no hook" in a caller.
int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    const int id = ++_nextHookId;
    _hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    for (size_t i = 0; i < _hooks.size(); ++i) {
        if (_hooks[i].phase == phase) {
            _hooks[i].fn();
        }
    }
}

void Engine::AddLoadHook(LoadPhase phase, std::function<void()> hook) {
    (phase == LoadPhase::BeforeSceneLoad ? _beforeLoad : _afterLoad).push_back(std::move(hook));
}

bool Engine::Boot(const std::string& firstScene) {
    if (_booted) {
        return true;
    }
    // Set before the hooks run, so a Boot call made from inside one returns at once instead of
    // loading again.
    _booted = true;
    for (size_t i = 0; i < _beforeLoad.size(); ++i) {
        _beforeLoad[i]();
    }
    const bool loaded = _scenes->LoadScene(firstScene);
    for (size_t i = 0; i < _afterLoad.size(); ++i) {
        _afterLoad[i]();
    }
    return loaded;
}

void Engine::BeginBuild() {
    ++_buildDepth;
}

void Engine::EndBuild(GameObject& root) {
    _builtRoots.emplace_back(&root);
    FinishBuild();
}

void Engine::EndBuildScene(Scene& scene) {
    for (auto& r : scene._roots) {
        _builtRoots.emplace_back(r.get());
    }
    FinishBuild();
}

// Only the outermost build wakes anything. With two nested builds the inner end takes the depth
// from 2 to 1 and returns, leaving its root in _builtRoots; the outer end reaches 0 and wakes both
// roots in the order they were finished.
void Engine::FinishBuild() {
    if (--_buildDepth > 0) {
        return;
    }
    std::vector<Ref<GameObject>> roots;
    // Taken out of the member first, because an Awake may start and finish a build of its own,
    // which fills _builtRoots again.
    roots.swap(_builtRoots);
    struct Walk {
        static void Awaken(GameObject& o) {
            // An inactive object ends the walk for its whole subtree. The counts below are read on
            // every turn, so components and children appended by an Awake are visited too.
            if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) {
                return;
            }
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                o.AwakeAndEnable(*o.ComponentAt(i));
            }
            for (size_t i = 0; i < o.ChildCount(); ++i) {
                Awaken(*o.ChildAt(i));
            }
        }
    };
    for (auto& r : roots) {
        // An earlier root's Awake may have destroyed this one; the Ref then reads as empty.
        if (r) {
            Walk::Awaken(*r);
        }
    }
}

// A component that has not started waits in the start queue, at most once thanks to _startQueued.
// One that started earlier and is enabled again skips Start and rejoins the lists directly.
void Engine::OnComponentEnabled(Component& c) {
    if (!c._started) {
        if (!c._startQueued) {
            c._startQueued = true;
            _startQueue.push_back(&c);
        }
        return;
    }
    AddToLists(c);
}

// A slot of -1 means "not in this list", which makes a second call harmless. A cleared wants flag
// keeps the component out for good, as nothing here sets it again.
void Engine::AddToLists(Component& c) {
    if (c._wantsUpdate && c._updateSlot < 0) {
        c._updateSlot = static_cast<int>(_update.size());
        _update.push_back(&c);
    }
    if (c._wantsFixed && c._fixedSlot < 0) {
        c._fixedSlot = static_cast<int>(_fixed.size());
        _fixed.push_back(&c);
    }
    if (c._wantsLate && c._lateSlot < 0) {
        c._lateSlot = static_cast<int>(_late.size());
        _late.push_back(&c);
    }
}

void Engine::OnComponentDisabled(Component& c) {
    if (c._updateSlot >= 0) {
        // Blanked rather than erased: this may run inside RunUpdates, and erasing would shift the
        // entries behind it and falsify their stored slots.
        _update[static_cast<size_t>(c._updateSlot)] = nullptr;
        c._updateSlot = -1;
    }
    if (c._fixedSlot >= 0) {
        _fixed[static_cast<size_t>(c._fixedSlot)] = nullptr;
        c._fixedSlot = -1;
    }
    if (c._lateSlot >= 0) {
        _late[static_cast<size_t>(c._lateSlot)] = nullptr;
        c._lateSlot = -1;
    }
    if (c._startQueued) {
        c._startQueued = false;
        auto it = std::find(_startQueue.begin(), _startQueue.end(), &c);
        if (it != _startQueue.end()) {
            *it = nullptr;
        }
    }
}

void Engine::ProcessStarts() {
    // Index loop: a Start may enable components that join this same pass.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i];
        if (!c) {
            continue;
        }
        _startQueue[i] = nullptr;
        c->_startQueued = false;
        // The component may have lost its enabled state since it was queued; it is queued again
        // when next enabled.
        if (c->_started || !c->_enabledState) {
            continue;
        }
        // Set before the call, so a Start that throws is not repeated, and one that disables and
        // re-enables its component goes to the lists rather than back into the queue.
        c->_started = true;
        try {
            c->Start();
        } catch (const std::exception& e) {
            Report("Start", *c, e);
        }
        // Start may have disabled its own component, which must then stay out of the lists.
        if (c->_enabledState) {
            AddToLists(*c);
        }
    }
    _startQueue.clear();
}

void Engine::RunUpdates(std::vector<Component*>& list, int Component::*slot, void (Component::*call)(),
                        bool Component::*wants) {
    // Fixed before the loop, so components appended by a callback wait for the next pass.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) {
            continue;
        }
        try {
            (c->*call)();
        } catch (const std::exception& e) {
            Report("An update", *c, e);
        }
        // The base callback clears the wants flag, so a component that does not override it is
        // dropped after one visit; an override that calls the base version is dropped as well. The
        // second test leaves the slot alone if the callback already took the component out of this
        // entry.
        if (!(c->*wants) && list[i] == c) {
            list[i] = nullptr;
            c->*slot = -1;
        }
    }
    // Close the holes left by disabled components, keeping the order.
    size_t w = 0;
    // Runs over the whole list, including entries appended during the calls. For example, [A,
    // null, B] becomes [A, B] and B's slot changes from 2 to 1.
    for (size_t r = 0; r < list.size(); ++r) {
        if (Component* c = list[r]) {
            c->*slot = static_cast<int>(w);
            list[w++] = c;
        }
    }
    list.resize(w);
}

void Engine::FixedStep() {
    _time.inFixedStep = true;
    ++_time.fixedStepCount;
    _time.fixedTime += _time.fixedDeltaTime;
    RunHooks(FramePhase::FixedStart);
    // Needed here as well as in Frame, since a step comes before the frame's own starts and Start
    // must precede the first FixedUpdate.
    ProcessStarts();
    RunUpdates(_fixed, &Component::_fixedSlot, &Component::FixedUpdate, &Component::_wantsFixed);
    RunHooks(FramePhase::Physics);
    _routines->ResumeAfterFixedStep();
    _time.inFixedStep = false;
}

void Engine::Frame(float realDeltaSeconds) {
    using WallClock = std::chrono::steady_clock;
    const WallClock::time_point wallStart = WallClock::now();
    // Real time advances by the full delta, game time by the capped one. With a maximumDeltaTime
    // of 0.1 and a time scale of 0.5, a delta of 0.5 adds 0.5 to realtime, 0.1 to unscaledTime and
    // 0.05 to time. A negative delta counts as 0.
    const float raw = std::max(realDeltaSeconds, 0.0f);
    const float dt = std::min(raw, _time.maximumDeltaTime);
    _time.realtime += raw;
    _time.unscaledDeltaTime = dt;
    _time.unscaledTime += dt;
    _time.deltaTime = dt * _time.timeScale;
    _time.time += _time.deltaTime;
    ++_time.frameCount;

    RunHooks(FramePhase::Input);
    if (!_posted.empty()) {
        // After the swap a Post from one of these functions goes into the other vector, so the one
        // being looped over does not change.
        _running.swap(_posted);
        for (auto& fn : _running) {
            fn();
        }
        _running.clear();
    }

    // What is left over carries to the next frame: with steps of 0.02, a delta of 0.05 runs two
    // steps and keeps 0.01. The small tolerance stops a rounding error from delaying a step that
    // is due.
    _fixedAccumulator += _time.deltaTime;
    // The step length is read every time: a step may change it (slow motion does).
    while (_fixedAccumulator + 1e-9 >= _time.fixedDeltaTime) {
        _fixedAccumulator -= _time.fixedDeltaTime;
        FixedStep();
    }

    // Catches what the fixed steps enabled, and everything queued when no step ran. A component
    // first enabled later in the frame, say by an Update, starts in the next frame.
    ProcessStarts();
    RunUpdates(_update, &Component::_updateSlot, &Component::Update, &Component::_wantsUpdate);
    _routines->ResumeFrame();
    TweenManager::Update(_time.deltaTime, _time.unscaledDeltaTime);
    RunHooks(FramePhase::Tweens);
    RunUpdates(_late, &Component::_lateSlot, &Component::LateUpdate, &Component::_wantsLate);
    RunHooks(FramePhase::Animation);
    RunHooks(FramePhase::Render);
    _routines->ResumeEndOfFrame();
    ProcessDestroys();
    const WallClock::time_point wallEnd = WallClock::now();
    _frameTimes.Add(std::chrono::duration<double>(wallEnd.time_since_epoch()).count(),
                    std::chrono::duration<double>(wallEnd - wallStart).count());
}

void Engine::Advance(float seconds, float dt) {
    // The tolerance avoids an extra frame when the sum of deltas falls just short: 1 second at
    // 0.25 takes four frames. dt must be above zero, or realtime never reaches the end.
    const double end = _time.realtime + seconds - 1e-9;
    while (_time.realtime < end) {
        Frame(dt);
    }
}

void Engine::QueueDestroy(GameObject& o) {
    _destroyObjects.emplace_back(&o);
}
void Engine::QueueDestroy(Component& c) {
    _destroyComponents.emplace_back(&c);
}

void Engine::ProcessDestroys() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(_destroyComponents);
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c) {
                continue;
            }
            GameObject& owner = c->gameObject();
            _routines->StopAllHostedBy(*c);
            if (c->_enabledState) {
                owner.DisableComponent(*c);
            }
            // Also covers a component that was not enabled. Repeating it does no harm, as each
            // slot and the queue flag are tested first.
            OnComponentDisabled(*c);
            if (c->_awoken) {
                // Cleared before the call, so OnDestroy cannot run twice for one component.
                c->_awoken = false;
                try {
                    c->OnDestroy();
                } catch (const std::exception& e) {
                    Report("OnDestroy", *c, e);
                }
            }
            if (ref) {
                owner.RemoveComponent(c);
            }
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(_destroyObjects);
        for (auto& ref : objects) {
            if (ref) {
                ref->RunDestroy();
            }
        }
        // A second loop, so every object of the batch has had its RunDestroy call before this one
        // frees the first. Objects already gone by then read as null and are skipped.
        for (auto& ref : objects) {
            if (GameObject* o = ref.Get()) {
                // Ownership passes to this local, so the object is destroyed at the end of this
                // block.
                std::unique_ptr<GameObject> dying = o->DetachFromParent();
            }
        }
    }
}

void Engine::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
    // Collected before any call, as a callback may change the hierarchy; components destroyed
    // meanwhile are skipped through their Ref. Disabled components are included, provided their
    // Awake has run.
    std::vector<Ref<Component>> targets;
    struct Walk {
        static void Collect(GameObject& o, std::vector<Ref<Component>>& out) {
            if (!o.ActiveInHierarchy()) {
                return;
            }
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                out.emplace_back(o.ComponentAt(i));
            }
            for (size_t i = 0; i < o.ChildCount(); ++i) {
                Collect(*o.ChildAt(i), out);
            }
        }
    };
    for (Scene* s : {&_scenes->Active(), &_scenes->KeepAlive()}) {
        for (size_t i = 0; i < s->RootCount(); ++i) {
            Walk::Collect(*s->RootAt(i), targets);
        }
    }
    for (auto& ref : targets) {
        if (Component* c = ref.Get(); c && c->_awoken) {
            try {
                fn(*c);
            } catch (const std::exception& e) {
                Report("An application callback", *c, e);
            }
        }
    }
}

void Engine::SendApplicationPause(bool paused) {
    // Recorded before delivery, so a Quit from within a callback does not send the pause a second
    // time.
    _paused = paused;
    ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    _unfocused = !focused;
    ForEachActiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::Quit() {
    _quitRequested = true;
    if (_quitDelivered) {
        return;
    }
    // Set before the callbacks, so a Quit called from one of them only repeats the request.
    _quitDelivered = true;
    // A phone takes the focus away and pauses an app before it quits; what is counted or saved on
    // those (the session's foreground seconds, the record's last values) must not depend on how
    // the app was left, so every way out here does the same.
    if (!_unfocused) {
        SendApplicationFocus(false);
    }
    if (!_paused) {
        SendApplicationPause(true);
    }
    ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Engine::Shutdown() {
    if (_shutDown) {
        return;
    }
    _shutDown = true;
    Quit();
    _scenes->UnloadAll();
    _routines->StopAll();
    TweenManager::Clear(); // their targets are gone
    // Emptied only after the scenes are unloaded: OnComponentDisabled indexes these lists by
    // stored slot, so they must outlast the components in them.
    _startQueue.clear();
    _update.clear();
    _fixed.clear();
    _late.clear();
}

} // namespace platform
