#pragma once
// Steps every started routine at the points of the frame its wait names. Owned by the Engine;
// game code starts routines through Component::StartCoroutine.
#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

#include <deque>
#include <memory>
#include <vector>

namespace platform {

class Component;
class GameObject;
struct TimeState;

struct RoutineEntry {
    Routine routine;
    std::vector<Routine*> nested; // routines awaited by `routine`, innermost last
    WaitInstruction wait;
    double until = 0;
    int64_t setFrame = 0;
    int64_t setFixedStep = 0;
    bool setAtEndOfFrame = false;
    Component* host = nullptr;
    GameObject* hostObject = nullptr;
    std::shared_ptr<LifeToken> hostLife;
    uint32_t generation = 0;
    bool live = false;
    bool stepping = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(TimeState& time) : _time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `routine` hosted by `host` and steps it at once to its first wait. Returns an empty
    /// handle when the routine is empty or ended in that first step.
    RoutineHandle Start(Component& host, Routine routine);
    /// Stops a routine; it is not stepped again. Safe from inside the routine itself.
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void StopAllHostedBy(const Component& host);
    void StopAllHostedBy(const GameObject& object);
    void StopAll();
    size_t RunningCount() const { return _active.size() - _dead; }

    // Frame loop entry points (Engine).
    void ResumeAfterFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

private:
    RoutineEntry* Acquire();
    void Release(RoutineEntry& e);
    void Advance(RoutineEntry& e);
    bool HostGone(const RoutineEntry& e) const;
    template <class Pred>
    void ResumeWhere(Pred ready);
    void Compact();

    TimeState& _time;
    std::deque<RoutineEntry> _storage;
    std::vector<RoutineEntry*> _active;
    std::vector<RoutineEntry*> _free;
    size_t _dead = 0;
    int _depth = 0;
    bool _inEndOfFrame = false;
};

} // namespace platform
