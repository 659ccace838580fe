/*
 * Drives the quality tuner with simulated frame times and checks which quality setting it applies,
 * stores and reports. Quality runs from 1 to 10 and is derived from the measured frame rate
 * against a target of 60. A setting can come from the device's stored value, from the backend,
 * from a quick measurement after start, or from a search made of TakeSnapshot, a stretch of frames
 * and ApplyResult. Only the stored value and a finished search complete the tuning here.
 */
#include "backend/VanGmLiveTune.h"

#include "BackendFixture.h"

using namespace backendtest;
using vantor::VanGm;
using vantor::VanGmLiveTune;

namespace {

class LiveTune : public BackendTest {
protected:
    // Fetched anew on each call, so a test that stops and restarts the app does not hold on to an
    // earlier instance.
    VanGmLiveTune& Tune() { return *VanGm::LiveTune(); }
    std::vector<int> applied;
    // Call it after StartApp and before RunUntilInitialized, so that settings applied during
    // initialization are recorded; it has to be repeated after every new StartApp.
    void Watch() {
        Tune().QualitySettingsApplied.Subscribe([this](int q) { applied.push_back(q); });
    }
};

TEST(LiveTuneFormula, QualityFromFrameRate) {
    // The formula is round(fps * 9 / target + 1), held within 1 to 10: 200 fps gives 31 and is cut
    // to 10, while 0 fps gives exactly 1.
    EXPECT_EQ(VanGmLiveTune::CalculateQualitySetting(40, 60), 7);
    EXPECT_EQ(VanGmLiveTune::CalculateQualitySetting(0, 60), 1);
    EXPECT_EQ(VanGmLiveTune::CalculateQualitySetting(200, 60), 10);
    EXPECT_EQ(VanGmLiveTune::CalculateQualitySetting(25, 60), 5); // 4.75 -> 5
    const std::vector<float> samples = {10, 10, 10, 40};
    // The mean is 17.5, so 40 lies 22.5 away, more than one standard deviation (about 13), and is
    // dropped; each 10 is only 7.5 away and stays.
    const auto kept = vantor::VanGmFpsSampler::SkipOutliers(samples, 1.0, [](float v) { return v; });
    EXPECT_EQ(kept, (std::vector<float>{10, 10, 10}));
    // An empty sample list must give 0 rather than a division by zero.
    EXPECT_DOUBLE_EQ(
        vantor::VanGmFpsSampler::StandardDeviation(std::vector<float>{}, [](float v) { return v; }), 0);
}

TEST_F(LiveTune, AStoredSettingIsAppliedAndCompletesTheTuning) {
    StartServer();
    // Stored before StartApp, so the tuner finds it on its first start and has no need to measure.
    platform::Prefs::SetInt("qualitySetting", 7);
    StartApp();
    Watch();
    RunUntilInitialized();
    Advance(3);
    EXPECT_EQ(applied, (std::vector<int>{7}));
    EXPECT_TRUE(Tune().IsTuningCompleted());
    EXPECT_EQ(platform::Device::ScreenWidth(), 900); // 15/18 of 1080
    EXPECT_EQ(platform::Device::ScreenHeight(), 1600);
    EXPECT_FALSE(capture.Contains("QuickTune is started"));
    EXPECT_TRUE(server->PerformanceReports().empty());
}

TEST_F(LiveTune, TheBackendsSettingIsAppliedWithoutCompleting) {
    StartServer();
    gmdev::TrackerSettings settings = server->Settings();
    // A backend setting is a starting point only: it is applied, but it is neither written to the
    // preferences nor treated as the final result.
    settings.qualitySetting = 4;
    server->SetSettings(settings);
    StartApp();
    Watch();
    RunUntilInitialized();
    Advance(1);
    EXPECT_EQ(applied, (std::vector<int>{4}));
    EXPECT_EQ(Tune().Source(), VanGmLiveTune::LiveTuneSource::Remote);
    EXPECT_FALSE(Tune().IsTuningCompleted());
    EXPECT_FALSE(platform::Prefs::HasKey("qualitySetting"));
    EXPECT_EQ(platform::Device::TargetFrameRate(), 60);
    EXPECT_EQ(platform::Device::VSyncCount(), 0);
}

TEST_F(LiveTune, QuickTuneFollowsTheMeasuredFrameTime) {
    struct Case {
        float frame;
        std::vector<int> applied;
    };
    // 40 fps against 60: two thirds, setting round(40 * 9 / 60 + 1) = 7. 50 fps: five sixths,
    // fast enough, nothing applied.
    for (const Case& c : {Case{0.025f, {7}}, Case{0.02f, {}}}) {
        StartServer();
        StartApp();
        Watch();
        RunUntilInitialized();
        // The frame length sets the measured rate: 0.025 s is 40 fps and 0.02 s is 50 fps.
        Advance(4, c.frame);
        EXPECT_EQ(applied, c.applied) << c.frame;
        EXPECT_FALSE(Tune().IsTuningCompleted());
        EXPECT_FALSE(platform::Prefs::HasKey("qualitySetting"));
        if (!c.applied.empty()) {
            EXPECT_EQ(Tune().InitialFps(), 40);
            EXPECT_TRUE(capture.Contains(
                "[VanGmLiveTune] : QuickTune is finished. Average FPS: 40, QualitySetting: 7"));
        } else {
            EXPECT_TRUE(capture.Contains("[VanGmLiveTune] : Average FPS: 50, No need to QuickTune!"));
        }
        StopApp(false);
        server->Stop();
        applied.clear();
        // Without this the second pass could start from preferences left by the first. The log
        // capture is not cleared, but the two passes look for different FPS texts.
        platform::Prefs::DeleteAll();
    }
}

TEST_F(LiveTune, SettingsAreClampedAndSlowDevicesTargetThirty) {
    StartServer();
    StartApp();
    Watch();
    RunUntilInitialized();
    // 16 * 9 / 60 + 1 is 3.4, which rounds to 3.
    Advance(4, 0.0625f); // quick tune at 16 fps: setting 3
    EXPECT_EQ(Tune().CurrentQualitySetting(), 3);
    Tune().TakeSnapshot(1);
    // The snapshot needs frames to measure, so time has to pass between TakeSnapshot and
    // ApplyResult.
    Advance(1.5, 0.0625f);
    Tune().ApplyResult(); // 16 fps is below 20: the target drops to 30
    EXPECT_EQ(Tune().TargetFps(), 30);
    EXPECT_TRUE(capture.Contains("[VanGmLiveTune] : Got better"));
    EXPECT_EQ(Tune().CurrentQualitySetting(), 2);
    // Values set by hand are clamped as well: 12 becomes 10 and 0 becomes 1.
    Tune().SetQualitySetting(12);
    EXPECT_EQ(applied.back(), 10);
    Tune().SetQualitySetting(0);
    EXPECT_EQ(applied.back(), 1);
}

TEST_F(LiveTune, ASearchThatComesBackToAMeasuredSettingEndsOnTheBestOne) {
    StartServer();
    StartApp();
    Watch();
    RunUntilInitialized();
    Advance(4, 0.0625f); // quick tune at 16 fps: setting 3 (10 measured at 16 fps)
    Tune().TakeSnapshot(1);
    Advance(1.5, 0.0625f);
    Tune().ApplyResult(); // got better: setting 2
    Tune().TakeSnapshot(1);
    // Only the frame time changes here, imitating a device that speeds up from 16 to 40 fps at
    // setting 2.
    Advance(1.5, 0.025f); // 40 fps at setting 2
    Tune().ApplyResult(); // far above target after a big jump: try 3, measured before
    EXPECT_TRUE(capture.Contains("[VanGmLiveTune] : We are in a loop, choose best sample and continue"));
    EXPECT_TRUE(capture.Contains("[VanGmLiveTune] : ## BEST SAMPLE: QualitySetting: 2, FPS: 40"));
    EXPECT_TRUE(Tune().IsTuningCompleted());
    // Of the measured samples, setting 2 at 40 fps beats settings 10 and 3 at 16 fps, so 2 is
    // stored and 40 becomes the frame rate target.
    EXPECT_EQ(platform::Prefs::GetInt("qualitySetting"), 2);
    EXPECT_EQ(platform::Device::TargetFrameRate(), 40);
    EXPECT_EQ(Tune().Source(), VanGmLiveTune::LiveTuneSource::Runtime);
    // Gives the performance request time to be sent and answered before the calls are inspected.
    Advance(1);
    const auto calls = Calls("performance");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "deviceModel", "deviceOs",
                                        "qualitySetting", "initialFps", "finalFps"}));
    ASSERT_EQ(server->PerformanceReports().size(), 1u);
    EXPECT_EQ(server->PerformanceReports()[0].qualitySetting, 2);
    // initialFps keeps the quick tune's first measurement, while finalFps comes from the chosen
    // best sample.
    EXPECT_EQ(server->PerformanceReports()[0].initialFps, 16);
    EXPECT_EQ(server->PerformanceReports()[0].finalFps, 40);
    EXPECT_TRUE(capture.Contains("[VanGmLiveTune] : Performance report is sent!"));
    // Completed is final: no more snapshots.
    Tune().TakeSnapshot(1);
    EXPECT_TRUE(capture.Contains("[VanGmLiveTune] : Tuning is already completed"));
}

TEST_F(LiveTune, SwitchedOffLocallyNothingRuns) {
    StartServer();
    platform::Prefs::SetInt("LiveTuneEnabled", 0);
    StartApp();
    Watch();
    RunUntilInitialized();
    // The same 40 fps frames make the quick tune apply setting 7 when tuning is enabled, so an
    // empty list shows that the switch worked.
    Advance(4, 0.025f);
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(Tune().IsLiveTuneEnabled());
}

} // namespace
