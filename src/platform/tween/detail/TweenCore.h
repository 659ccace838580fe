#pragma once
// The pool and the clock of all tweens. Internal: Tween, Sequence and TweenManager are its only
// callers. Main thread only.
//
// Records live in fixed blocks, so a reference to one stays valid while callbacks create more.
// Every piece of game code a tween runs (callbacks, getters, setters) is guarded: an exception is
// written to the log as an exception report and the tween goes on as if the call had returned.
// A killed record's generation changes at once (every handle to it reads as gone), but its slot
// is released only when no manager call is running any more, so a callback is never destroyed
// while it runs and a slot is never reused inside the Update that freed it.
#include "platform/tween/detail/TweenRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::detail {

class TweenCore {
public:
    static TweenCore& Get();

    /// A new record in the pending list (runs from the next Update on).
    TweenId Create(TweenKind kind, float duration);
    /// The live record (pending, active or nested) of `id`, or nullptr.
    TweenRecord* Find(TweenId id);
    TweenRecord& At(uint32_t index) { return _blocks[index >> BlockShift][index & BlockMask]; }
    const TweenRecord& At(uint32_t index) const { return _blocks[index >> BlockShift][index & BlockMask]; }

    void Kill(TweenId id, bool complete);
    void Complete(TweenId id);
    void ApplyFrom(TweenId id);

    enum class Placement { Append, Join, Insert };
    void Add(TweenId sequence, TweenId child, Placement placement, float at);
    void AddCallback(TweenId sequence, float at, TweenCallback callback);
    void AppendInterval(TweenId sequence, float seconds);
    void PrependInterval(TweenId sequence, float seconds);

    int KillTarget(const void* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* target);
    int LiveCount() const;

    void Update(float scaledDt, float unscaledDt);
    void Clear();
    void Reserve(int records);

    /// Length of one record's whole timeline: delay plus every loop (one loop when forever).
    static float FullDuration(const TweenRecord& r);

private:
    // Kills (or completes) every top-level tween of `target`, or every one when it is null.
    int KillMatching(const void* target, bool complete);

    static constexpr uint32_t BlockShift = 8;
    static constexpr uint32_t BlockSize = 1u << BlockShift;
    static constexpr uint32_t BlockMask = BlockSize - 1;

    // Keeps slot releases back until the outermost manager call returns.
    class Busy {
    public:
        explicit Busy(TweenCore& core) : _core(core) { ++_core._depth; }
        ~Busy() {
            if (--_core._depth == 0) {
                _core.ReleaseDying();
            }
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenCore& _core;
    };

    template <class F>
    static void Guarded(const char* what, F&& call) {
        try {
            call();
        } catch (...) {
            ReportFailure(what);
        }
    }
    static void ReportFailure(const char* what);

    bool Alive(TweenId id) { return id.generation != 0 && At(id.index).generation == id.generation; }
    TweenId IdOf(uint32_t index) { return {index, At(index).generation}; }
    uint32_t AllocateSlot();
    void KillRecord(uint32_t index, bool fireOnKill);
    void ReleaseDying();
    void CompleteRecord(uint32_t index);

    // Brings a record to `time` on its own timeline (delay included). Returns false when the
    // root record was killed meanwhile; the caller then stops touching anything of it.
    bool Goto(uint32_t index, double time, bool fire, TweenId root);
    bool GotoTween(uint32_t index, double time, bool fire, TweenId root);
    bool GotoSequence(uint32_t index, double time, bool fire, TweenId root);
    bool MoveChildren(uint32_t index, float from, float to, bool fire, TweenId root);
    bool Startup(uint32_t index, TweenId root);
    bool ApplyValue(uint32_t index, float progress, TweenId root);
    bool TargetGone(uint32_t index);
    bool FinishStep(TweenRecord& r, int oldLoops, bool reachedEnd, bool wasCompleted, bool fire,
                    TweenId root);

    std::vector<std::unique_ptr<TweenRecord[]>> _blocks;
    uint32_t _slotCount = 0;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _dying;
    std::vector<TweenId> _pending;
    std::vector<TweenId> _active;
    int _depth = 0;
    bool _updating = false;
};

} // namespace platform::detail
