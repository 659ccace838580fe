// The real game drawn by the desktop shell: the scene the app boots, run on the fixed frame at a
// small portrait size, read back and checked by where colours appear rather than by exact
// pixels, so that layout and framing changes keep it passing while a missing or misplaced
// fighter, screen element or a blank frame fails it. Each check reads positions from the live
// game (the camera's projection of the fighters, the UI's own rects) and colours from the live
// objects (the fighters' cubes, the elements' draw colours).
//
// Every frame is drawn twice: the scene alone and the whole picture; fighter checks look at the
// scene alone (no UI colour can stand in for a fighter), element checks at the whole picture
// against the scene under it (an element's colour blended over what it covers).
//
// The layout tests render the screens at a portrait and a landscape size and check, from the live
// layout's rects, that no two texts and no text and card overlap and that every text fits its box.
//
// Set STOMPIX_SCREENSHOT_DIR to keep the pictures (among them faceoff.png, fight.png,
// gameover.png and settings.png at 540 x 960, and the landscape ones at 1024 x 600); the pictures
// of a failed test (and its scene alone) are kept in the temporary folder.
#include "content/levels/GameScene.h"
#include "content/levels/LevelContent.h"
#include "data/player/PlayerData.h"
#include "fighters/EnemyController.h"
#include "fighters/PlayerController.h"
#include "flow/DragTutorial.h"
#include "platform/camera/Camera.h"
#include "platform/camera/GroupFraming.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiDrawList.h"
#include "platform_gfx/Desktop.h"
#include "screens/FaceOffPanel.h"
#include "screens/GameContentTypes.h"
#include "screens/GameOverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/navigation/Nav.h"
#include "session/GameSession.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;
using platform_gfx::RgbaImage;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb At(const RgbaImage& image, int x, int y) {
    const uint32_t p = image.At(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}

Rgb ToRgb(const Color& c) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(c.x), byte(c.y), byte(c.z)};
}

int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Whether `p` is `c` under some light: a multiple of it (shaded faces down to a fifth, lit ones
// a little over full) with a small error for the light's own colour.
bool Shade(Rgb p, Rgb c) {
    const float cc = static_cast<float>(c.r * c.r + c.g * c.g + c.b * c.b);
    if (cc < 1) {
        return false;
    }
    const float k = static_cast<float>(p.r * c.r + p.g * c.g + p.b * c.b) / cc;
    if (k < 0.2f || k > 1.3f) {
        return false;
    }
    const auto off = [k](int pc, int cc1) {
        return std::abs(static_cast<float>(pc) - k * static_cast<float>(cc1));
    };
    return std::max({off(p.r, c.r), off(p.g, c.g), off(p.b, c.b)}) <= 10 + 12 * k;
}

// A region of the picture in pixels, [x0, x1) x [y0, y1), rows from the top.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return std::max(x1 - x0, 0); }
    int Height() const { return std::max(y1 - y0, 0); }
    int Area() const { return Width() * Height(); }
    float CenterX() const { return 0.5f * static_cast<float>(x0 + x1); }
    Box Clipped(const RgbaImage& image) const {
        return {std::clamp(x0, 0, image.width), std::clamp(y0, 0, image.height),
                std::clamp(x1, 0, image.width), std::clamp(y1, 0, image.height)};
    }
};

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << "[" << b.x0 << ", " << b.y0 << ") - [" << b.x1 << ", " << b.y1 << ")";
    return s.str();
}

template <class Match>
int CountIf(const RgbaImage& image, const Box& region, Match match) {
    const Box r = region.Clipped(image);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            n += match(x, y) ? 1 : 0;
        }
    }
    return n;
}

// A screen rect (origin bottom-left, Screen units) as a region of the picture.
Box ToPicture(const Rect& r, const RgbaImage& image) {
    const float sx = static_cast<float>(image.width) / static_cast<float>(Screen::Width());
    const float sy = static_cast<float>(image.height) / static_cast<float>(Screen::Height());
    return {static_cast<int>(std::lround(r.x * sx)),
            static_cast<int>(std::lround((static_cast<float>(Screen::Height()) - r.y - r.height) * sy)),
            static_cast<int>(std::lround((r.x + r.width) * sx)),
            static_cast<int>(std::lround((static_cast<float>(Screen::Height()) - r.y) * sy))};
}

GameObject* FindActiveNamed(GameObject* root, const std::string& name) {
    if (!root || !root->ActiveInHierarchy()) {
        return nullptr;
    }
    if (root->name() == name) {
        return root;
    }
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        if (GameObject* found = FindActiveNamed(root->ChildAt(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// What a fighter looks like in the picture: its most common cube colour, and where its body
// falls (the camera's projection of its cubes).
struct FighterView {
    Rgb color;
    Box body;
    // The upper part of the body (torso and head), clear of the stage and shadows at its feet.
    Box Upper() const { return {body.x0, body.y0, body.x1, body.y0 + body.Height() * 55 / 100}; }
};

FighterView View(const Component& fighter, const Camera& camera, const RgbaImage& image) {
    std::vector<CubeRenderer*> cubes;
    fighter.gameObject().GetComponentsInChildren<CubeRenderer>(cubes, false);
    std::vector<Vec3> centres;
    std::map<std::tuple<int, int, int>, int> colours;
    for (const CubeRenderer* c : cubes) {
        const Mat4 m = c->WorldMatrix();
        centres.emplace_back(m[3]);
        const Rgb rgb = ToRgb(c->GetColor());
        ++colours[{rgb.r, rgb.g, rgb.b}];
    }
    FighterView view;
    if (centres.empty()) {
        return view;
    }
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    view.color = {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
    // Knocked-off pieces fly away: the body is what lies near the median of the cubes.
    const auto median = [&](int axis) {
        std::vector<float> v;
        for (const Vec3& p : centres) {
            v.push_back(p[axis]);
        }
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const Vec3 mid(median(0), median(1), median(2));
    const Vec2 screen(static_cast<float>(image.width), static_cast<float>(image.height));
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec3& p : centres) {
        if (glm::length(p - mid) > 1.5f) {
            continue;
        }
        const Vec3 s = camera.WorldToScreenPoint(p, screen);
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, screen.y - s.y);
        y1 = std::max(y1, screen.y - s.y);
    }
    view.body = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                 static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    return view;
}

// The colour an image element is drawn with (its sprite's plain fill times its draw colour).
Color DrawnColor(const platform::Image& image) {
    Color c = image.DrawColor();
    if (const Sprite* sprite = image.GetSprite().get(); sprite && sprite->stripes.empty()) {
        c = Color(c.x * sprite->fill.x, c.y * sprite->fill.y, c.z * sprite->fill.z, c.w * sprite->fill.w);
    }
    return c;
}

// Where a UI element sits in the scene, for messages ("Navigation/Panels/InGamePanel/level").
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

bool IsAncestorOf(const Transform* ancestor, const Transform* t) {
    for (; t; t = t->Parent()) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

// One visible box of the layout: a text's rect or a card's (a panel, badge or button).
struct LayoutBox {
    std::string name;
    Rect rect;
    const Transform* transform = nullptr;
};

bool Overlap(const Rect& a, const Rect& b) {
    const Rect i = a.Intersect(b);
    return i.width > 0.5f && i.height > 0.5f; // touching edges are not an overlap
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

// What the layout shows now: the visible texts and cards, in screen units (mask clipping
// applied), and the texts that do not fit their boxes.
struct LiveLayout {
    std::vector<LayoutBox> texts;
    std::vector<LayoutBox> cards;
    std::vector<std::string> overflowing;

    static LiveLayout Now() {
        LiveLayout layout;
        std::vector<UiDrawItem> items;
        UiDrawList::Collect(items);
        const float screen = static_cast<float>(Screen::Width() * Screen::Height());
        for (const UiDrawItem& item : items) {
            Graphic& graphic = *item.graphic;
            Rect rect = graphic.GetRectTransform()->WorldRect();
            if (Rect clip; graphic.ClipRect(clip)) {
                rect = rect.Intersect(clip);
            }
            if (graphic.DrawColor().w < 0.05f || rect.width < 1 || rect.height < 1) {
                continue; // not seen
            }
            if (rect.width * rect.height > 0.8f * screen) {
                if (graphic.DrawColor().w >= 0.5f) {
                    layout = {}; // a backdrop or a panel's background: what lies under it is hidden
                }
                continue;
            }
            const LayoutBox box{PathOf(graphic.gameObject()), rect, &graphic.transform()};
            if (auto* label = dynamic_cast<platform::Label*>(&graphic)) {
                if (label->PlainText().empty()) {
                    continue;
                }
                layout.texts.push_back(box);
                const Vec2 needs = label->Layout().size;
                const Rect room = label->GetRectTransform()->GetRect();
                if (needs.x > room.width + 0.5f || needs.y > room.height + 0.5f) {
                    layout.overflowing.push_back(box.name + " (\"" + label->PlainText() + "\")");
                }
            } else if (auto* image = dynamic_cast<platform::Image*>(&graphic)) {
                const Sprite* sprite = image->GetSprite().get();
                const std::string kind = sprite ? sprite->name : "";
                if (kind == "panel" || kind == "badge" || kind == "button") {
                    layout.cards.push_back(box);
                }
            }
        }
        return layout;
    }

    // Every overlap of two texts, or of a text and a card it is not written on (a text is on a
    // card when it lies inside it and belongs to the card's group), and every text that does not
    // fit its box; `extraCards` are cards outside the UI (the health bars).
    std::vector<std::string> Problems(const std::vector<LayoutBox>& extraCards = {}) const {
        std::vector<std::string> problems = overflowing;
        for (std::string& p : problems) {
            p = "the text does not fit its box: " + p;
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (Overlap(texts[i].rect, texts[j].rect)) {
                    problems.push_back("texts overlap: " + texts[i].name + " and " + texts[j].name);
                }
            }
        }
        std::vector<LayoutBox> allCards = cards;
        allCards.insert(allCards.end(), extraCards.begin(), extraCards.end());
        for (const LayoutBox& text : texts) {
            for (const LayoutBox& card : allCards) {
                const bool onIt = card.transform && Inside(text.rect, card.rect) &&
                                  IsAncestorOf(card.transform->Parent(), text.transform);
                if (Overlap(text.rect, card.rect) && !onIt) {
                    problems.push_back("text on a card: " + text.name + " and " + card.name);
                }
            }
        }
        return problems;
    }
};

// Each health bar's box on the screen, as a card no text may cover.
std::vector<LayoutBox> HealthBarBoxes() {
    std::vector<LayoutBox> boxes;
    const Camera* camera = Camera::Main();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    for (const HealthBarRenderer* bar : HealthBarRenderer::All()) {
        const Vec3 centre = bar->transform().Position() + bar->Offset();
        const Vec3 right = camera->transform().Right() * (bar->Size().x * 0.5f);
        const Vec3 up = camera->transform().Up() * (bar->Size().y * 0.5f);
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Vec3& corner :
             {centre - right - up, centre - right + up, centre + right - up, centre + right + up}) {
            const Vec3 p = camera->WorldToScreenPoint(corner, screen);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        boxes.push_back(
            {"health bar of " + bar->gameObject().name(), Rect{x0, y0, x1 - x0, y1 - y0}, nullptr});
    }
    return boxes;
}

// Where each fighter falls on the screen, from the live camera's projection of every corner of
// the cubes still on its body and of its health bar; a corner behind the camera is off screen.
std::vector<LayoutBox> FighterBoxes() {
    std::vector<LayoutBox> boxes;
    const Camera* camera = Camera::Main();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    std::vector<Component*> fighters;
    for (auto* f : Engine::Current()->Scenes().FindObjectsOfType<stompix::PlayerController>()) {
        fighters.push_back(f);
    }
    for (auto* f : Engine::Current()->Scenes().FindObjectsOfType<stompix::EnemyController>()) {
        fighters.push_back(f);
    }
    for (const Component* fighter : fighters) {
        std::vector<CubeRenderer*> cubes;
        fighter->gameObject().GetComponentsInChildren<CubeRenderer>(cubes, false);
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const CubeRenderer* cube : cubes) {
            if (!cube->IsActiveAndEnabled()) {
                continue;
            }
            const Mat4 m = cube->WorldMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                 corner & 4 ? 0.5f : -0.5f);
                Vec3 p = camera->WorldToScreenPoint(Vec3(m * Vec4(local, 1)), screen);
                if (p.z <= 0) {
                    p = Vec3(-INFINITY, -INFINITY, 0);
                }
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
        }
        boxes.push_back({fighter->gameObject().name(), Rect{x0, y0, x1 - x0, y1 - y0}, nullptr});
    }
    for (const LayoutBox& bar : HealthBarBoxes()) {
        boxes.push_back(bar);
    }
    return boxes;
}

class GameRenderTest : public ::testing::Test {
protected:
    // `enemySize` > 0 scales every enemy of the real content to that size.
    explicit GameRenderTest(float enemySize = 0) : _session{SessionOptions(_dir.Path(), enemySize)} {}

    // The pictures are small; kept pictures twice the size (the checks hold at any size). The
    // layout tests choose their own.
    int Width() const { return _width > 0 ? _width : KeepDir().empty() ? 270 : 540; }
    int Height() const { return _height > 0 ? _height : KeepDir().empty() ? 480 : 960; }
    static std::string KeepDir() {
        const char* dir = std::getenv("STOMPIX_SCREENSHOT_DIR");
        return dir ? dir : "";
    }

    // The app's own start-up (headless play's: no backend), the scene "Main", then the window.
    static stompix::GameSessionOptions SessionOptions(const std::filesystem::path& dir, float enemySize) {
        stompix::GameSessionOptions options;
        options.dataDir = dir;
        options.seed = 1;
        if (enemySize > 0) {
            stompix::GameScene::Content content;
            const std::string error = stompix::GameScene::Load(content);
            EXPECT_EQ(error, "");
            auto levels = std::make_shared<stompix::LevelContent>(*content.levels);
            for (stompix::FighterDefinition& enemy : levels->enemies) {
                enemy.look.size = enemySize;
            }
            content.levels = levels;
            options.content = content;
        }
        return options;
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(_session.Start(error)) << error;
        ASSERT_TRUE(_session.Boot());

        platform_gfx::DesktopOptions options;
        options.window.width = Width();
        options.window.height = Height();
        options.window.resizable = false;
        options.window.vsync = false;
        options.window.offscreenWithoutDisplay = true;
        options.sound = false;
        ASSERT_TRUE(desktop.Open(engine, options, error)) << error;
        // Escape goes to the screens, as in the app.
        desktop.SetOnBack([] { vantor::Nav::HandleEscapeButton(); });
    }
    void TearDown() override {
        if (HasFailure()) {
            Keep(std::filesystem::temp_directory_path().string(), "stompix-game-render-", true);
        }
        desktop.Close();
        _session.Teardown();
    }

    // Runs frames the way the app does for a screenshot: the real loop on the fixed step.
    void Run(int frames) {
        platform_gfx::RunOptions run;
        run.frames = frames;
        run.fixedStep = true;
        run.fixedDelta = kFrame;
        ASSERT_EQ(desktop.Run(run), 0);
    }
    // Frames, one at a time, until `done` holds; whether it did within `maxFrames`.
    template <class Done>
    bool RunUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            Run(1);
        }
        return done();
    }

    // Frames until the face-off screen shows uncovered and the camera has settled.
    void WaitForFaceOff();
    // That, then a finger takes the challenge and holds the joystick towards the enemy; `stick`
    // is where it went down.
    void StartFight(Vec2& stick);
    // That, then its picture.
    void ShowFaceOff() {
        WaitForFaceOff();
        Capture("faceoff-first");
    }

    // The state as it stands now, drawn with and without the UI.
    void Capture(const std::string& name) {
        ASSERT_TRUE(desktop.GetRenderer().DrawScene());
        scene = desktop.GetRenderer().ReadFrame();
        desktop.GetRenderer().Draw(engine);
        full = desktop.GetRenderer().ReadFrame();
        ASSERT_EQ(full.width, Width());
        ASSERT_EQ(full.height, Height());
        _name = name;
        if (!KeepDir().empty()) {
            Keep(KeepDir(), "", false);
        }
    }
    void Keep(const std::string& dir, const std::string& prefix, bool withScene) {
        if (_name.empty()) {
            return;
        }
        std::string error;
        const std::string path = (std::filesystem::path(dir) / (prefix + _name + ".png")).string();
        if (platform_gfx::WritePng(full, path, error)) {
            std::printf("picture kept at %s\n", path.c_str());
        }
        if (withScene) {
            platform_gfx::WritePng(
                scene, (std::filesystem::path(dir) / (prefix + _name + "-scene.png")).string(), error);
        }
    }

    // Something large covers the screen (the cross-fade cover, a hit flash).
    static bool Covered() {
        std::vector<UiDrawItem> items;
        UiDrawList::Collect(items);
        const float screen = static_cast<float>(Screen::Width() * Screen::Height());
        for (const UiDrawItem& item : items) {
            const Rect r = item.graphic->GetRectTransform()->WorldRect();
            if (r.width * r.height > 0.8f * screen && item.graphic->DrawColor().w > 0.02f) {
                return true;
            }
        }
        return false;
    }

    // Queues one touch event of a finger at a screen point, as the window would receive it; the
    // desktop's input hook takes it at the next frame.
    void Touch(Uint32 type, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = screen.x / static_cast<float>(Screen::Width());
        e.tfinger.y = 1 - screen.y / static_cast<float>(Screen::Height());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    FighterView Player() {
        auto* f = engine.Scenes().FindObjectOfType<stompix::PlayerController>();
        EXPECT_NE(f, nullptr);
        return f ? View(*f, *Camera::Main(), scene) : FighterView{};
    }
    FighterView Enemy() {
        auto* f = engine.Scenes().FindObjectOfType<stompix::EnemyController>();
        EXPECT_NE(f, nullptr);
        return f ? View(*f, *Camera::Main(), scene) : FighterView{};
    }

    // The frame shows a picture: many colours and light and dark parts.
    void ExpectNotBlank() {
        std::set<int> buckets;
        int lo = 255, hi = 0;
        for (int y = 0; y < full.height; y += 2) {
            for (int x = 0; x < full.width; x += 2) {
                const Rgb p = At(full, x, y);
                buckets.insert((p.r / 16) * 256 + (p.g / 16) * 16 + p.b / 16);
                const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
                lo = std::min(lo, luma);
                hi = std::max(hi, luma);
            }
        }
        EXPECT_GE(buckets.size(), 40u) << _name << ": too few colours";
        EXPECT_GE(hi - lo, 120) << _name << ": no contrast";
    }

    // The fighter is drawn in its own colour where the camera puts it, on screen.
    void ExpectFighterShows(const FighterView& f, const std::string& who) {
        const Box upper = f.Upper();
        const Box inside = upper.Clipped(scene);
        ASSERT_GT(upper.Area(), 0) << _name << ": the " << who << " has no cubes in view";
        EXPECT_GE(inside.Area(), upper.Area() * 3 / 4)
            << _name << ": the " << who << " is not in the picture (its body falls at " << Describe(f.body)
            << " of " << scene.width << " x " << scene.height << ")";
        const int shown =
            CountIf(scene, upper, [&](int x, int y) { return Shade(At(scene, x, y), f.color); });
        EXPECT_GE(shown, std::max(12, upper.Area() / 25))
            << _name << ": the " << who << "'s colour is missing from " << Describe(upper);
    }

    // An image element is drawn over its rect: its colour blended over the scene under it.
    void ExpectImageShows(GameObject* element, const std::string& what) {
        ASSERT_NE(element, nullptr) << _name << ": no active " << what;
        auto* image = element->GetComponent<platform::Image>();
        ASSERT_NE(image, nullptr) << what;
        const Color c = DrawnColor(*image);
        const Box box = ToPicture(element->GetComponent<RectTransform>()->WorldRect(), full);
        ASSERT_GT(box.Clipped(full).Area(), 0)
            << _name << ": " << what << " is off screen at " << Describe(box);
        const int matching = CountIf(full, box, [&](int x, int y) {
            const Rgb s = At(scene, x, y);
            const auto blend = [&](float top, int under) {
                return static_cast<int>(std::lround(top * 255 * c.w + static_cast<float>(under) * (1 - c.w)));
            };
            return Distance(At(full, x, y), {blend(c.x, s.r), blend(c.y, s.g), blend(c.z, s.b)}) <= 12;
        });
        EXPECT_GE(matching, box.Clipped(full).Area() / 2)
            << _name << ": " << what << " is not drawn over " << Describe(box);
    }

    // A label's text is drawn in its colour inside its rect.
    void ExpectTextShows(GameObject* element, const std::string& what) {
        ASSERT_NE(element, nullptr) << _name << ": no active " << what;
        auto* label = element->GetComponentInChildren<platform::Label>(false);
        ASSERT_NE(label, nullptr) << what;
        ASSERT_FALSE(label->Layout().fragments.empty()) << what;
        const Color tint = label->Tint();
        const Color f = label->Layout().fragments.front().color;
        const Rgb want = ToRgb(Color(f.x * tint.x, f.y * tint.y, f.z * tint.z, 1));
        const Box box = ToPicture(label->GetRectTransform()->WorldRect(), full);
        const int ink =
            CountIf(full, box, [&](int x, int y) { return Distance(At(full, x, y), want) <= 40; });
        EXPECT_GE(ink, std::max(10, box.Clipped(full).Area() / 50))
            << _name << ": the text of " << what << " is missing from " << Describe(box);
    }

    // Escape on the keyboard, as the window receives it (taken at the next frame).
    void PressEscape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        e.type = SDL_KEYUP;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A finger's tap on an element's centre.
    void TapOn(GameObject* element, const std::string& what) {
        ASSERT_NE(element, nullptr) << "no " << what << " to tap";
        const Vec2 at = element->GetComponent<RectTransform>()->WorldRect().Center();
        Touch(SDL_FINGERDOWN, at);
        Touch(SDL_FINGERUP, at);
    }
    // No overlaps in the layout as it stands, and every text fits its box.
    void ExpectTidyLayout(const std::vector<LayoutBox>& extraCards = {}) {
        const LiveLayout layout = LiveLayout::Now();
        EXPECT_FALSE(layout.texts.empty()) << _name;
        for (const std::string& problem : layout.Problems(extraCards)) {
            ADD_FAILURE() << _name << " at " << Width() << " x " << Height() << ": " << problem;
        }
    }

    int _width = 0;
    int _height = 0;
    testsupport::TempDir _dir;
    stompix::GameSession _session;
    Engine& engine = _session.Engine();
    platform_gfx::Desktop desktop;
    RgbaImage full;
    RgbaImage scene;
    std::string _name;
};

stompix::FaceOffPanel* FaceOff() {
    return Engine::Current()->Scenes().FindObjectOfType<stompix::FaceOffPanel>();
}

GameObject* FaceOffElement(const std::string& name) {
    stompix::FaceOffPanel* panel = FaceOff();
    return panel ? FindActiveNamed(&panel->gameObject(), name) : nullptr;
}

GameObject* GameOverElement(const std::string& name) {
    auto* panel = Engine::Current()->Scenes().FindObjectOfType<stompix::GameOverPanel>();
    return panel ? FindActiveNamed(&panel->gameObject(), name) : nullptr;
}

void GameRenderTest::StartFight(Vec2& stick) {
    WaitForFaceOff();
    // A finger on the challenge button, then on the joystick pushing towards the enemy.
    const Vec2 button = FaceOffElement("challenge")->GetComponent<RectTransform>()->WorldRect().Center();
    Touch(SDL_FINGERDOWN, button);
    Touch(SDL_FINGERUP, button);
    ASSERT_TRUE(RunUntil([] { return !FaceOffElement("challenge"); }, 60)) << "the challenge was not taken";
    Run(30);
    stick = Vec2(static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.25f);
    Touch(SDL_FINGERDOWN, stick);
    Run(2);
    const Vec2 pushed = stick + Vec2(static_cast<float>(Screen::Width()) * 0.25f, 0);
    Touch(SDL_FINGERMOTION, pushed);
}

void GameRenderTest::WaitForFaceOff() {
    ASSERT_TRUE(RunUntil([] { return FaceOffElement("challenge") && !Covered(); }, 60 * 10))
        << "the face-off screen never showed";
    Run(30);
}

// The face-off screen over the arena: both fighters' panels and the challenge button with its
// text, drawn where the UI lays them out.
TEST_F(GameRenderTest, FaceOffShowsItsScreenOverTheArena) {
    ShowFaceOff();
    ExpectNotBlank();
    ExpectImageShows(FaceOffElement("player"), "the player's panel");
    ExpectImageShows(FaceOffElement("enemy"), "the enemy's panel");
    ExpectImageShows(FaceOffElement("challenge"), "the challenge button");
    ExpectTextShows(FaceOffElement("challenge"), "the challenge button");
}

// The face-off camera shows both fighters in the portrait window, the player on the left half
// and the enemy on the right.
TEST_F(GameRenderTest, FaceOffFramesBothFightersOnTheirSides) {
    ShowFaceOff();
    const FighterView player = Player();
    const FighterView enemy = Enemy();
    ExpectFighterShows(player, "player");
    ExpectFighterShows(enemy, "enemy");
    EXPECT_LT(player.body.CenterX(), static_cast<float>(scene.width) / 2) << "the player stands left";
    EXPECT_GT(enemy.body.CenterX(), static_cast<float>(scene.width) / 2) << "the enemy stands right";
}

// A fight after the challenge button and the joystick were worked by a finger on the window:
// both fighters on their sides with their health bars over them, the level badge, the joystick
// where the finger is.
TEST_F(GameRenderTest, FightShowsBothFightersTheirHealthBarsAndTheHud) {
    Vec2 stick;
    StartFight(stick);
    // Until the first hit lands, then until its flash is gone.
    const auto hit = [] {
        for (const HealthBarRenderer* bar : HealthBarRenderer::All()) {
            if (bar->Fill() < 0.999f) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(RunUntil(hit, 60 * 20)) << "no hit in twenty seconds of fighting";
    ASSERT_TRUE(RunUntil([] { return !Covered(); }, 60 * 5)) << "the hit flash stayed";
    Capture("fight");
    ExpectNotBlank();

    const FighterView player = Player();
    const FighterView enemy = Enemy();
    ExpectFighterShows(player, "player");
    ExpectFighterShows(enemy, "enemy");
    EXPECT_LT(player.body.CenterX(), enemy.body.CenterX()) << "the player stands left of the enemy";

    // Each fighter's health bar floats over it in the bar's fill colour.
    ASSERT_GE(HealthBarRenderer::All().size(), 2u);
    for (const HealthBarRenderer* bar : HealthBarRenderer::All()) {
        const Vec2 size(static_cast<float>(scene.width), static_cast<float>(scene.height));
        const Vec3 at = Camera::Main()->WorldToScreenPoint(bar->transform().Position() + bar->Offset(), size);
        const int x = static_cast<int>(at.x);
        const int y = scene.height - static_cast<int>(at.y);
        const Box around{x - scene.width / 8, y - scene.height / 40, x + scene.width / 8,
                         y + scene.height / 40};
        const Rgb fill = ToRgb(bar->FillColor());
        EXPECT_GE(
            CountIf(scene, around, [&](int px, int py) { return Distance(At(scene, px, py), fill) <= 12; }),
            6)
            << "fight: no health bar fill around " << Describe(around);
    }

    // The HUD: the level badge and its text, and the joystick where the finger is.
    auto* hud = engine.Scenes().FindObjectOfType<stompix::InGamePanel>();
    ASSERT_NE(hud, nullptr);
    ExpectImageShows(FindActiveNamed(&hud->gameObject(), "levelBadge"), "the level badge");
    ExpectTextShows(FindActiveNamed(&hud->gameObject(), "level"), "the level");
    auto* joystick = engine.Scenes().FindObjectOfType<Joystick>();
    ASSERT_NE(joystick, nullptr);
    ASSERT_NE(joystick->Background(), nullptr);
    const Rect ring = joystick->Background()->WorldRect();
    EXPECT_TRUE(ring.Contains(stick)) << "the joystick shows where the finger went down";
    ExpectImageShows(&joystick->Background()->gameObject(), "the joystick");
}

// The game-over screen once the fight has ended, won or lost: the message, the coins earned and
// the claim button, over the panel's own background.
TEST_F(GameRenderTest, GameOverShowsTheRewardAndTheClaimButton) {
    Vec2 stick;
    StartFight(stick);
    ASSERT_TRUE(RunUntil([] { return GameOverElement("claim") != nullptr; }, 60 * 130))
        << "the fight did not end within 130 seconds";
    // The league table climbs first; then the reward and the claim button pop in.
    const auto claimShown = [] {
        GameObject* claim = GameOverElement("claim");
        return claim && claim->GetComponent<RectTransform>()->WorldRect().width > 100;
    };
    ASSERT_TRUE(RunUntil(claimShown, 60 * 15)) << "the claim button never showed";
    Run(60);
    Capture("gameover");
    ExpectNotBlank();
    ExpectImageShows(GameOverElement("claim"), "the claim button");
    ExpectTextShows(GameOverElement("claim"), "the claim button");
    ExpectTextShows(GameOverElement("message"), "the message");
    ExpectTextShows(GameOverElement("amount"), "the coins earned");
}

// Escape on every screen of three levels, pressed on the window's keyboard, while fingers play:
// each press keeps a screen up (the game-over screen among them), so every level is claimed and
// the next one comes.
TEST_F(GameRenderTest, EscapeOnEveryScreenKeepsTheGameGoing) {
    for (int level = 0; level < 3; ++level) {
        const int coins = stompix::PlayerData::Instance().CurrencyAmount();
        WaitForFaceOff();
        PressEscape();
        Run(10);
        ASSERT_TRUE(FaceOffElement("challenge")) << "level " << level << ": back left the face-off";
        ASSERT_FALSE(engine.QuitRequested()) << "one press quit";
        Vec2 stick;
        StartFight(stick);
        Run(20);
        PressEscape();
        Run(10);
        ASSERT_TRUE(vantor::Nav::Panel()->CompareActiveContentType(stompix::GameContentTypes::InGamePanel));
        ASSERT_TRUE(RunUntil([] { return GameOverElement("claim") != nullptr; }, 60 * 130))
            << "level " << level << ": the fight did not end";
        Touch(SDL_FINGERUP, stick);
        ASSERT_TRUE(RunUntil(
            [] {
                GameObject* claim = GameOverElement("claim");
                return claim && claim->GetComponent<RectTransform>()->WorldRect().width > 100;
            },
            60 * 15));
        Run(30);
        PressEscape();
        Run(10);
        ASSERT_TRUE(GameOverElement("claim")) << "level " << level << ": back closed the game-over screen";
        TapOn(GameOverElement("claim"), "claim button");
        ASSERT_TRUE(RunUntil([] { return FaceOffElement("challenge") != nullptr; }, 60 * 10))
            << "level " << level << ": the next level never came";
        EXPECT_GT(stompix::PlayerData::Instance().CurrencyAmount(), coins)
            << "level " << level << "'s reward";
    }
    EXPECT_FALSE(engine.QuitRequested());
}

// The screens at a portrait and a landscape window size, checked from the live layout.
struct WindowSize {
    int width, height;
};

class GameLayoutTest : public GameRenderTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    GameLayoutTest() {
        _width = GetParam().width;
        _height = GetParam().height;
    }
    bool Portrait() const { return _height > _width; }
};

// The face-off with everything it can show: the cards, VS, the coins, the gear, the upgrade row
// and the challenge.
TEST_P(GameLayoutTest, FaceOff) {
    stompix::PlayerData::Instance().SetFirstLevelCompleted(true);
    stompix::PlayerData::Instance().SetCurrencyAmount(1250);
    WaitForFaceOff();
    ASSERT_TRUE(FaceOffElement("settings"));
    ASSERT_TRUE(FaceOffElement("currency"));
    ASSERT_TRUE(FaceOffElement("income")) << "the upgrade row shows";
    Capture(Portrait() ? "faceoff" : "faceoff-landscape");
    ExpectTidyLayout();
    // The fighters stand clear of the cards.
    const FighterView player = Player();
    const FighterView enemy = Enemy();
    ExpectFighterShows(player, "player");
    ExpectFighterShows(enemy, "enemy");
}

// The settings opened with the face-off's gear.
TEST_P(GameLayoutTest, Settings) {
    WaitForFaceOff();
    TapOn(FaceOffElement("settings"), "gear");
    ASSERT_TRUE(RunUntil([] { return vantor::Nav::Popup()->ActiveView.Get() != nullptr; }, 60))
        << "no settings";
    Run(40);
    ASSERT_TRUE(vantor::Nav::Popup()->CompareActiveContentType(stompix::GameContentTypes::SettingsPopup));
    Capture(Portrait() ? "settings" : "settings-landscape");
    ExpectTidyLayout();
    PressEscape();
    Run(30);
    EXPECT_EQ(vantor::Nav::Popup()->ActiveView.Get(), nullptr) << "Escape closes the settings";
}

// The first fight, with the tutorial's caption over it, clear of both health bars.
TEST_P(GameLayoutTest, FightWithTheTutorialCaption) {
    WaitForFaceOff();
    TapOn(FaceOffElement("challenge"), "challenge button");
    const auto caption = [] {
        GameObject* root =
            Engine::Current()->Scenes().FindObjectOfType<stompix::DragTutorial>(true)
                ? &Engine::Current()->Scenes().FindObjectOfType<stompix::DragTutorial>(true)->gameObject()
                : nullptr;
        return root ? FindActiveNamed(root, "Caption") : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return caption() != nullptr && HealthBarRenderer::All().size() >= 2; }, 120))
        << "no caption";
    Run(30);
    ASSERT_NE(caption(), nullptr) << "the caption stays until the joystick is used";
    Capture(Portrait() ? "fight-tutorial" : "fight-tutorial-landscape");
    ExpectTidyLayout(HealthBarBoxes());
    EXPECT_EQ(caption()->GetComponent<platform::Label>()->PlainText(), "Use joystick to attack");
}

// The game-over screen once its reward and league table have settled.
TEST_P(GameLayoutTest, GameOver) {
    Vec2 stick;
    StartFight(stick);
    ASSERT_TRUE(RunUntil([] { return GameOverElement("claim") != nullptr; }, 60 * 130));
    ASSERT_TRUE(RunUntil(
        [] {
            GameObject* claim = GameOverElement("claim");
            return claim && claim->GetComponent<RectTransform>()->WorldRect().width > 100;
        },
        60 * 15));
    Run(60);
    Capture(Portrait() ? "gameover-settled" : "gameover-landscape");
    ExpectTidyLayout();
}

// The debug panel over the face-off: inside the window, no name running into its value, no
// value cut off, the frame times on top.
TEST_P(GameLayoutTest, DebugPanel) {
    WaitForFaceOff();
    desktop.Panel().SetVisible(true);
    Run(3);
    Capture(Portrait() ? "debug" : "debug-landscape");
    const auto window = desktop.Panel().WindowRect();
    ASSERT_TRUE(window.has_value());
    EXPECT_GE(window->x, 0);
    EXPECT_GE(window->y, 0);
    EXPECT_LE(window->x + window->width, static_cast<float>(Width()));
    EXPECT_LE(window->y + window->height, static_cast<float>(Height()));
    const auto& rects = desktop.Panel().ItemRects();
    ASSERT_GT(rects.size(), 20u);
    EXPECT_EQ(rects.front().first, "FrameTime.label");
    ASSERT_TRUE(desktop.Panel().ItemRect("ConnectedServer").has_value());
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& a = rects[i].second;
        EXPECT_LE(a.x + a.width, window->x + window->width + 0.5f) << rects[i].first << " is cut off";
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(Overlap(a, rects[j].second)) << rects[i].first << " overlaps " << rects[j].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameLayoutTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1024, 600}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Both fighters wholly in view, a margin clear of every edge, at the face-off and through the
// fight: at phone shapes from narrow to wide, in a landscape window, and with enemies smaller
// and bigger than the player.
struct Framing {
    int width, height;
    float enemySize;
};

void PrintTo(const Framing& f, std::ostream* out) {
    *out << f.width << " x " << f.height << ", enemies of size " << (f.enemySize > 0 ? f.enemySize : 1);
}

class GameFramingTest : public GameRenderTest, public ::testing::WithParamInterface<Framing> {
protected:
    GameFramingTest() : GameRenderTest(GetParam().enemySize) {
        _width = GetParam().width;
        _height = GetParam().height;
    }

    // Every fighter's box lies inside the window with `margin` of its width to spare.
    void ExpectFramed(const std::string& when) {
        const float margin = 0.03f * static_cast<float>(Screen::Width());
        const Rect view{margin, margin, static_cast<float>(Screen::Width()) - 2 * margin,
                        static_cast<float>(Screen::Height()) - 2 * margin};
        const std::vector<LayoutBox> boxes = FighterBoxes();
        ASSERT_GE(boxes.size(), 2u);
        for (const LayoutBox& box : boxes) {
            EXPECT_TRUE(Inside(box.rect, view) && box.rect.width > 0)
                << when << " at " << Width() << " x " << Height() << ": " << box.name << " falls at ("
                << box.rect.x << ", " << box.rect.y << ") - (" << box.rect.x + box.rect.width << ", "
                << box.rect.y + box.rect.height << "), outside (" << view.x << ", " << view.y << ") - ("
                << view.x + view.width << ", " << view.y + view.height << ")";
        }
    }
};

TEST_P(GameFramingTest, BothFightersStayInView) {
    const std::string shape = std::to_string(Width()) + "x" + std::to_string(Height());
    WaitForFaceOff();
    Capture("framing-faceoff-" + shape);
    ExpectFramed("the face-off");
    // At the default window the authored face-off holds the fighters: its look stays as made.
    if (Width() == 540 && Height() == 960 && GetParam().enemySize == 0) {
        for (const GroupFraming* framing : engine.Scenes().FindObjectsOfType<GroupFraming>()) {
            EXPECT_EQ(framing->Dolly(), 0) << framing->gameObject().name() << " backed away at the face-off";
        }
    }
    Vec2 stick;
    StartFight(stick);
    const auto bothAlive = [this] {
        auto* player = engine.Scenes().FindObjectOfType<stompix::PlayerController>();
        auto* enemy = engine.Scenes().FindObjectOfType<stompix::EnemyController>();
        return player && enemy && player->IsAlive() && enemy->IsAlive();
    };
    // Every tenth of a second of the fight while both stand, up to twenty seconds.
    int checked = 0;
    for (; checked < 200 && bothAlive() && !HasFailure(); ++checked) {
        Run(6);
        if (!bothAlive()) {
            break; // a fighter taken apart in these frames has no cubes left to frame
        }
        ExpectFramed("the fight after " + std::to_string(checked * 6) + " frames");
        if (checked == 30) {
            Capture("framing-fight-" + shape);
        }
    }
    EXPECT_GT(checked, 30) << "the fight was over too soon to watch";
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameFramingTest,
                         ::testing::Values(Framing{360, 800, 0}, Framing{390, 844, 0}, Framing{540, 960, 0},
                                           Framing{1024, 600, 0}, Framing{360, 800, 1.6f},
                                           Framing{1024, 600, 1.6f}, Framing{390, 844, 0.6f}),
                         [](const ::testing::TestParamInfo<Framing>& info) {
                             std::string name =
                                 std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                             if (info.param.enemySize > 0) {
                                 name +=
                                     "_enemy" + std::to_string(static_cast<int>(info.param.enemySize * 100));
                             }
                             return name;
                         });

} // namespace
