#pragma once
// A canvas: the root of a tree of UI elements, drawn and hit-tested as one layer.
//
// A root screen-space canvas covers the whole screen: its RectTransform is driven by the screen
// size and the canvas scale factor (position at the screen centre, size = screen / scale,
// Transform scale = scale), so every element below it has its world position in screen pixels.
// A canvas below another canvas is a nested canvas: it lays out as an ordinary element of its
// parent and, with OverrideSorting set, is drawn and hit-tested as its own layer with its own
// SortingOrder. A world-space canvas is placed by its Transform like any 3D object and is sized
// by its own RectTransform (health bars above the fighters).
//
// Layers are ordered by SortingOrder (higher on top); ties keep the order in which the canvases
// were enabled. Inside a layer, later siblings and children draw over earlier ones.
#include "platform/scene/Component.h"

#include <vector>

namespace platform {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
public:
    ~Canvas() override;
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    /// Draw order of this canvas's layer (root canvases, and nested ones with OverrideSorting).
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    /// For a nested canvas: whether it is its own layer with its own SortingOrder.
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }

    /// True when no canvas sits above this one.
    bool IsRootCanvas() const;
    /// The topmost canvas of this tree (this one for a root canvas).
    Canvas* RootCanvas() const;
    /// The canvas whose layer this canvas draws in (itself when it is a layer of its own).
    const Canvas* LayerCanvas() const;
    /// The sorting order that decides where this canvas's layer draws.
    int LayerSortingOrder() const { return LayerCanvas()->_sortingOrder; }
    /// Units to pixels: from the CanvasScaler on the root canvas, 1 without one.
    float ScaleFactor() const;

    /// Every enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& All();
    /// Brings the layout of every element below this canvas up to date (runs every frame in
    /// LateUpdate, after the tweens of the frame, so drawing reads settled positions).
    void UpdateLayout() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class RectTransform;
    /// Drives the RectTransform of a root screen-space canvas from the screen.
    void ApplyScreenLayout(RectTransform& rect) const;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    // What the last layout pass saw; the pass of a frame in which none of it changed is skipped.
    struct LayoutInputs {
        uint64_t hierarchy = 0;
        uint64_t layout = 0;
        int width = -1;
        int height = -1;
        float scale = 0;
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs _laidOut;
};

} // namespace platform
