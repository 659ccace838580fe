/*
 * Picks the canvases that are layers of their own in the requested mode, sorts them, brings each
 * one's root layout up to date and walks its tree, appending graphics to the caller's list. The
 * walk of an outer layer stops at a nested canvas that overrides sorting, which is then reached
 * through its own layer.
 */
#include "platform/ui/UiDrawList.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform {
namespace {

// The root flag exempts the layer's own canvas from the nested check; without it an overriding
// canvas would return at once and draw nothing.
void Walk(const GameObject& object, const Canvas* layer, int order, std::vector<UiDrawItem>& out,
          bool isLayerRoot) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (!isLayerRoot) {
        if (const Canvas* nested = object.GetComponent<Canvas>()) {
            if (!nested->Enabled() || nested->OverrideSorting()) {
                return; // hidden, or drawn as a layer of its own
            }
        }
    }
    // The object's own graphics go in before its children's, which puts a parent behind them.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* g = detail::ComponentAs<Graphic>(object.ComponentAt(i)); g && g->IsActiveAndEnabled()) {
            out.push_back({g, layer, order});
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Walk(*object.ChildAt(i), layer, order, out, false);
    }
}

} // namespace

void UiDrawList::Collect(std::vector<UiDrawItem>& out, RenderMode mode) {
    std::vector<const Canvas*> layers;
    for (const Canvas* c : Canvas::All()) {
        if (!c->IsActiveAndEnabled() || c->LayerCanvas() != c) {
            continue;
        }
        if (c->RootCanvas()->GetRenderMode() != mode) {
            continue;
        }
        layers.push_back(c);
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    for (const Canvas* layer : layers) {
        if (const Canvas* root = layer->RootCanvas(); root->IsActiveAndEnabled()) {
            root->UpdateLayout();
        }
        Walk(layer->gameObject(), layer, layer->SortingOrder(), out, true);
    }
}

} // namespace platform
