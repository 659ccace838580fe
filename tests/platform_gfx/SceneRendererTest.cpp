/*
 * Draws small 3D scenes into a window, reads the frame back and checks pixel colours and draw
 * counters. SetUp builds the scene the tests share: a tagged main camera, a directional light and
 * a grey ground slab. Each test adds or changes objects, calls Render, then looks at the returned
 * image and at renderer.Stats(), which reflect that draw. Pixel checks use thresholds or
 * tolerances rather than exact shades, since lighting alters the set colours.
 */
#include "platform_gfx/SceneRenderer.h"

#include "GfxFixture.h"
#include "platform/camera/Camera.h"
#include "platform/scene/Renderers.h"
#include "platform_gfx/Screenshot.h"

#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>

using namespace platform;
using platform_gfx::RgbaImage;

namespace {

class SceneRendererTest : public testsupport::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // tested here. Without a window there is no GL context for Initialize to use.
        if (HasFatalFailure()) {
            return;
        }
        std::string error;
        ASSERT_TRUE(renderer.Initialize(error)) << error;

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 4, -8});
        // The aim point is the centre of a unit cube resting on the ground at the origin, so such
        // a cube covers the middle of the image.
        cam->transform().LookAt({0, 0.5f, 0});
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor({0.2f, 0.4f, 0.9f, 1});

        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetEulerAngles({60, 30, 0});
        light = sun->AddComponent<DirectionalLight>();

        GameObject* ground = GameObject::Create("Ground");
        // The slab is 0.1 thick, so a centre at y = -0.05 puts its top face exactly at y = 0.
        ground->transform().SetPosition({0, -0.05f, 0});
        CubeRenderer* g = ground->AddComponent<CubeRenderer>();
        g->SetSize({20, 0.1f, 20});
        g->SetColor({0.6f, 0.6f, 0.6f, 1});
    }
    // Releases the renderer while the window, a base class member destroyed later with the
    // fixture, still exists. GoogleTest also calls this after a failed SetUp, so Shutdown can run
    // when Initialize did not succeed.
    void TearDown() override { renderer.Shutdown(); }

    // The position is the cube's centre: with size 1, y = 0.5 rests it on the ground. The returned
    // component belongs to its GameObject and lets a test change flags later.
    CubeRenderer* AddCube(Vec3 position, Color color, float size = 1) {
        GameObject* o = GameObject::Create("Cube");
        o->transform().SetPosition(position);
        CubeRenderer* c = o->AddComponent<CubeRenderer>();
        c->SetColor(color);
        c->SetSize(Vec3(size));
        return c;
    }

    // Binds the window's own framebuffer first, so neither the drawing nor the reading depends on
    // what was bound before. The camera is looked up on each call, so disabling it between calls
    // takes effect.
    RgbaImage Render() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.Draw(Camera::Main(), kWidth, kHeight);
        return platform_gfx::ReadPixels(kWidth, kHeight);
    }

    platform_gfx::SceneRenderer renderer;
    Camera* camera = nullptr;
    DirectionalLight* light = nullptr;
};

// Pixels are packed as 0xRRGGBBAA, so 0xFF800040 gives red 255, green 128 and blue 0.
int Red(uint32_t p) {
    return static_cast<int>(p >> 24);
}
int Green(uint32_t p) {
    return static_cast<int>((p >> 16) & 255);
}
int Blue(uint32_t p) {
    return static_cast<int>((p >> 8) & 255);
}

// Ranges from 0 to 765; alpha is left out.
int Brightness(uint32_t p) {
    return Red(p) + Green(p) + Blue(p);
}

TEST_F(SceneRendererTest, DrawsALitCubeOverTheGroundAndSky) {
    AddCube({0, 0.5f, 0}, {1, 0, 0, 1});
    const RgbaImage image = Render();
    // The ground is a CubeRenderer too, so one added cube makes two.
    EXPECT_EQ(renderer.Stats().cubes, 2);
    EXPECT_TRUE(renderer.Stats().shadowPass);

    // The top face faces the light: pure, bright red; the faces turned away are darker red.
    int litRed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = image.At(x, y);
            litRed += Red(p) > 200 && Green(p) < 40 && Blue(p) < 40;
        }
    }
    EXPECT_GT(litRed, 50);
    // From (0, 4, -8) towards (0, 0.5, 0) the view drops 0.4375 per unit of z, so it meets the
    // cube's near face (z = -0.5) at y = 0.72, below the top edge at 1. This pixel is therefore
    // the near face and gets a lower red limit than the top.
    const uint32_t centre = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(Red(centre), 100) << std::hex << centre;
    EXPECT_LT(Green(centre) + Blue(centre), 40);
    // Row 0 is the top of the image, so this is above the ground. The background's 0.2 and 0.9
    // become 51 and 229.5 out of 255, hence the tolerance.
    const uint32_t sky = image.At(kWidth / 2, 2);
    EXPECT_NEAR(Red(sky), 51, 2);
    EXPECT_NEAR(Blue(sky), 230, 2);

    const std::string path = (std::filesystem::temp_directory_path() / "stompix-scene-test.png").string();
    std::string error;
    // Must stop the test on failure, because file_size throws when the file does not exist.
    ASSERT_TRUE(platform_gfx::WritePng(image, path, error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(SceneRendererTest, ShadowsFollowTheCastAndReceiveFlags) {
    // The light travels along +x and +z while it falls, so the cube's shadow lies behind it to
    // the right, where the camera sees the ground past the cube.
    const Vec3 inShadow(0.75f, 0, 0.7f);
    // Has the same z as the shadowed point and lies on the same flat face, so without a shadow
    // both points should be almost equally bright.
    const Vec3 inLight(-2.0f, 0, 0.7f);
    struct Case {
        bool cubeCasts;
        bool groundReceives;
        bool lightShadows;
        bool shadowSeen;
    };
    // The first case has all three flags on; each other case turns off a single one, which shows
    // that any of them alone removes the shadow.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    CubeRenderer* cube = AddCube({0, 0.5f, 0}, {1, 0, 0, 1});
    CubeRenderer* ground = GameObject::Find("Ground")->GetComponent<CubeRenderer>();
    // All three flags are set on every pass, so no case inherits a value from the one before.
    for (const Case& c : cases) {
        cube->SetCastShadows(c.cubeCasts);
        ground->SetReceiveShadows(c.groundReceives);
        light->SetShadows(c.lightShadows);
        const RgbaImage image = Render();
        const Vec3 a = camera->WorldToScreenPoint(inShadow, Vec2(kWidth, kHeight));
        const Vec3 b = camera->WorldToScreenPoint(inLight, Vec2(kWidth, kHeight));
        // Screen points have y going up while image rows go down, hence the flip: y = 0 maps to
        // row 239.
        const int shadowed = Brightness(image.At(int(a.x), kHeight - 1 - int(a.y)));
        const int lit = Brightness(image.At(int(b.x), kHeight - 1 - int(b.y)));
        if (c.shadowSeen) {
            // Needs a clear drop: if the lit ground sums to 400, the shadowed point must stay
            // below 300.
            EXPECT_LT(shadowed, lit * 3 / 4) << "casts " << c.cubeCasts << " receives " << c.groundReceives;
        } else {
            EXPECT_NEAR(shadowed, lit, 6) << "casts " << c.cubeCasts << " receives " << c.groundReceives
                                          << " light shadows " << c.lightShadows;
        }
    }
}

TEST_F(SceneRendererTest, HealthBarFillDrawsFromTheLeft) {
    GameObject* owner = GameObject::Create("Fighter");
    owner->transform().SetPosition({0, 2, 0});
    HealthBarRenderer* bar = owner->AddComponent<HealthBarRenderer>();
    bar->SetSize({2, 0.4f});
    bar->SetFillColor({0, 1, 0, 1});
    bar->SetBackColor({0, 0, 0, 1});
    // The bar is 2 wide and centred on x = 0, so half full means green from -1 to 0 and black from
    // 0 to 1. The samples at -0.5 and 0.5 are the middles of those halves.
    bar->SetFill(0.5f);
    const RgbaImage image = Render();
    EXPECT_EQ(renderer.Stats().healthBars, 1);
    const Vec3 left = camera->WorldToScreenPoint({-0.5f, 2, 0}, Vec2(kWidth, kHeight));
    const Vec3 right = camera->WorldToScreenPoint({0.5f, 2, 0}, Vec2(kWidth, kHeight));
    const uint32_t filled = image.At(int(left.x), kHeight - 1 - int(left.y));
    const uint32_t empty = image.At(int(right.x), kHeight - 1 - int(right.y));
    EXPECT_GT(Green(filled), 200) << std::hex << filled;
    EXPECT_LT(Brightness(empty), 30) << std::hex << empty;
}

// A source with one particle for as long as it is enabled.
class OneParticle : public Component, public ParticleSource {
public:
    // Registration follows the enabled state, so a disabled source is no longer asked for
    // particles.
    void OnEnable() override { RegisterParticles(); }
    void OnDisable() override { UnregisterParticles(); }
    // Appends to the list without clearing it.
    void CollectParticles(std::vector<ParticleDraw>& out) const override {
        ParticleDraw p;
        p.position = transform().Position();
        p.rotation = math::Euler(0, 45, 0);
        p.size = 0.8f;
        p.color = Color(1, 1, 0, 1);
        out.push_back(p);
    }
};

TEST_F(SceneRendererTest, ParticleSourcesAreDrawnWhileEnabled) {
    GameObject* o = GameObject::Create("Confetti");
    o->transform().SetPosition({0, 1, 0});
    OneParticle* source = o->AddComponent<OneParticle>();
    // Counts yellow pixels: red and green nearly equal, with hardly any blue. The grey ground and
    // the blue sky fail the blue limit, and the low limit of 80 still admits shaded faces.
    const auto yellow = [](const RgbaImage& image) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t p = image.At(x, y);
                n += Red(p) > 80 && Green(p) > 80 && Blue(p) < 20 && std::abs(Red(p) - Green(p)) < 10;
            }
        }
        return n;
    };
    EXPECT_GT(yellow(Render()), 100);
    EXPECT_EQ(renderer.Stats().particles, 1);
    source->SetEnabled(false);
    // Only the source has changed since the first frame, so this also shows that no particle is
    // kept from one draw to the next.
    EXPECT_EQ(yellow(Render()), 0);
    EXPECT_EQ(renderer.Stats().particles, 0);
}

// The scene still holds the ground and a red cube, so a count of zero means they were skipped, not
// absent. Equal centre and corner pixels show that nothing was drawn over the clear colour,
// whatever that colour is.
TEST_F(SceneRendererTest, WithoutACameraOnlyClears) {
    AddCube({0, 0.5f, 0}, {1, 0, 0, 1});
    camera->SetEnabled(false);
    const RgbaImage image = Render();
    EXPECT_EQ(renderer.Stats().cubes, 0);
    EXPECT_EQ(image.At(kWidth / 2, kHeight / 2), image.At(0, 0));
}

} // namespace
