/*
 * Builds a JSON snapshot of the running game by searching the scene anew on each request; the
 * frame times are gathered separately, by FrameTimes::Add. Buttons are found by name inside their
 * panel and fighters by their controller, then both become boxes in canvas pixels, or null when
 * not found. Several helpers use the current engine unchecked, so PageStateJson and Fighting test
 * for one before calling them.
 */
#include "PageState.h"

#include "data/player/PlayerData.h"
#include "fighters/EnemyController.h"
#include "fighters/PlayerController.h"
#include "platform/camera/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiDrawList.h"
#include "screens/FaceOffPanel.h"
#include "screens/GameOverPanel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

namespace stompix::web {
namespace {

using nlohmann::json;
using namespace platform;

// Searches depth first, parent before children, and the first match wins. An inactive object ends
// its branch, so a hidden button gives null just like a missing one.
platform::GameObject* FindActiveNamed(platform::GameObject* root, const std::string& name) {
    if (!root || !root->ActiveInHierarchy()) {
        return nullptr;
    }
    if (root->name() == name) {
        return root;
    }
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        if (platform::GameObject* found = FindActiveNamed(root->ChildAt(i), name)) {
            return found;
        }
    }
    return nullptr;
}

template <class Panel>
platform::GameObject* PanelElement(const std::string& name) {
    Panel* panel = Engine::Current()->Scenes().FindObjectOfType<Panel>();
    return panel ? FindActiveNamed(&panel->gameObject(), name) : nullptr;
}

json Rgb(const Color& c) {
    // Clamping before scaling keeps overbright values within 0 to 255; 0.5 gives 127.5, which
    // rounds to 128. Alpha is left out.
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return json::array({byte(c.x), byte(c.y), byte(c.z)});
}

// A UI element's rect in canvas pixels and the colour it is drawn in.
json Element(platform::GameObject* element, int width, int height) {
    if (!element) {
        return nullptr;
    }
    const Rect r = element->GetComponent<RectTransform>()->WorldRect();
    const float sx = static_cast<float>(width) / static_cast<float>(Screen::Width());
    const float sy = static_cast<float>(height) / static_cast<float>(Screen::Height());
    // The rect counts rows from the bottom, the canvas from the top. With a Screen height of 1000
    // and a canvas height of 500, y 100 and height 200 give (1000 - 100 - 200) * 0.5 = 350 to
    // (1000 - 100) * 0.5 = 450.
    json out{{"box", json::array({r.x * sx, (static_cast<float>(Screen::Height()) - r.y - r.height) * sy,
                                  (r.x + r.width) * sx, (static_cast<float>(Screen::Height()) - r.y) * sy})}};
    if (auto* image = element->GetComponent<platform::Image>()) {
        Color c = image->DrawColor();
        // A sprite without stripes multiplies its fill into the image's colour; for a striped one
        // the draw colour alone is reported.
        if (const Sprite* sprite = image->GetSprite().get(); sprite && sprite->stripes.empty()) {
            c = Color(c.x * sprite->fill.x, c.y * sprite->fill.y, c.z * sprite->fill.z, c.w * sprite->fill.w);
        }
        out["color"] = Rgb(c);
        out["alpha"] = c.w;
    }
    return out;
}

// Where a fighter's body falls in the canvas (its cubes near their median, projected by the
// camera) and its most common cube colour.
json Fighter(const Component* fighter, int width, int height) {
    const Camera* camera = Camera::Main();
    if (!fighter || !camera) {
        return nullptr;
    }
    std::vector<CubeRenderer*> cubes;
    fighter->gameObject().GetComponentsInChildren<CubeRenderer>(cubes, false);
    if (cubes.empty()) {
        return nullptr;
    }
    std::vector<Vec3> centres;
    std::map<std::tuple<int, int, int>, int> colours;
    for (const CubeRenderer* c : cubes) {
        centres.emplace_back(c->WorldMatrix()[3]);
        const json rgb = Rgb(c->GetColor());
        ++colours[{rgb[0].get<int>(), rgb[1].get<int>(), rgb[2].get<int>()}];
    }
    // On a tie max_element keeps the first entry, which in this map is the smallest by red, then
    // green, then blue.
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // Copies the axis values because nth_element reorders its input. An even count yields the
    // upper middle value: 1, 2, 3, 4 gives 3. A few distant cubes hardly move it, unlike a mean.
    const auto median = [&](int axis) {
        std::vector<float> v;
        for (const Vec3& p : centres) {
            v.push_back(p[axis]);
        }
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const Vec3 mid(median(0), median(1), median(2));
    const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    // The edges start inverted so that the first cube kept sets all four. The box spans cube
    // centres, not their outer faces.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec3& p : centres) {
        if (glm::length(p - mid) > 1.5f) {
            continue; // knocked-off pieces fly away
        }
        const Vec3 s = camera->WorldToScreenPoint(p, screen);
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, screen.y - s.y);
        y1 = std::max(y1, screen.y - s.y);
    }
    return {{"box", json::array({x0, y0, x1, y1})},
            {"color",
             json::array({std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)})}};
}

// A full-screen cover (a transition or a hit flash) is over the picture.
bool Covered() {
    std::vector<UiDrawItem> items;
    UiDrawList::Collect(items);
    const float screen = static_cast<float>(Screen::Width() * Screen::Height());
    // One item must qualify alone; areas are not added up. On a 1000 x 500 screen it must exceed
    // 400000 in area, and a cover faded to an alpha of 0.02 or less no longer counts.
    return std::any_of(items.begin(), items.end(), [screen](const UiDrawItem& item) {
        const Rect r = item.graphic->GetRectTransform()->WorldRect();
        return r.width * r.height > 0.8f * screen && item.graphic->DrawColor().w > 0.02f;
    });
}

} // namespace

void FrameTimes::Add(double ms, double drawMs, bool fighting) {
    lastMs = ms;
    lastDrawMs = drawMs;
    if (fighting) {
        // Running mean without a list of frames: a mean of 10 over 4 frames and a new frame of 20
        // give (10 * 4 + 20) / 5 = 12. The count is raised last because both means need the old
        // one.
        fightMeanMs = (fightMeanMs * fightFrames + ms) / (fightFrames + 1);
        fightDrawMeanMs = (fightDrawMeanMs * fightFrames + drawMs) / (fightFrames + 1);
        fightMaxMs = std::max(fightMaxMs, ms);
        ++fightFrames;
    }
}

bool Fighting() {
    Engine* engine = Engine::Current();
    // The engine test must stay first, since PanelElement dereferences it. A player alone is not
    // enough while either button shows.
    return engine && !PanelElement<FaceOffPanel>("challenge") && !PanelElement<GameOverPanel>("claim") &&
           engine->Scenes().FindObjectOfType<PlayerController>() != nullptr;
}

std::string PageStateJson(int width, int height, bool paused, int persisted, const FrameTimes& times) {
    json state{{"canvas", json::array({width, height})}, {"paused", paused}, {"persisted", persisted}};
    state["frameMs"] = {{"last", times.lastMs},           {"lastDraw", times.lastDrawMs},
                        {"fightMean", times.fightMeanMs}, {"fightDrawMean", times.fightDrawMeanMs},
                        {"fightMax", times.fightMaxMs},   {"fightFrames", times.fightFrames}};
    Engine* engine = Engine::Current();
    // Without an engine the answer is still valid JSON but ends with the frame times, so a reader
    // must allow for missing keys.
    if (!engine) {
        return state.dump();
    }
    state["covered"] = Covered();
    state["challenge"] = Element(PanelElement<FaceOffPanel>("challenge"), width, height);
    state["claim"] = Element(PanelElement<GameOverPanel>("claim"), width, height);
    state["fighting"] = Fighting();
    bool hit = false;
    for (const HealthBarRenderer* bar : HealthBarRenderer::All()) {
        // One bar below full is enough. The margin keeps a tiny rounding error from counting as a
        // hit; with no bars the result is false.
        hit = hit || bar->Fill() < 0.999f;
    }
    state["hit"] = hit;
    state["player"] = Fighter(engine->Scenes().FindObjectOfType<PlayerController>(), width, height);
    state["enemy"] = Fighter(engine->Scenes().FindObjectOfType<EnemyController>(), width, height);
    state["frame"] = Time::FrameCount();
    state["level"] = PlayerData::Instance().PlayerLevel();
    state["coins"] = PlayerData::Instance().CurrencyAmount();
    return state.dump();
}

} // namespace stompix::web
