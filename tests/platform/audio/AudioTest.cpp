/*
 * Checks that one-shot sounds reach the installed output callback with their volume held between 0
 * and 1, that requests are counted with or without a callback, and that the master volume keeps to
 * the same range.
 */
#include "platform/audio/Audio.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

class AudioTest : public ::testing::Test {
protected:
    // Audio is used through static calls, so its count carries over from test to test: the 3
    // requests of one would spoil the 1 expected in the next.
    void TearDown() override { Audio::Reset(); }
};

TEST_F(AudioTest, OneShotsReachTheOutputWithTheirVolumeClamped) {
    std::vector<std::pair<std::string, float>> played;
    Audio::SetOutput([&](const std::string& name, float volume) { played.emplace_back(name, volume); });
    Audio::PlayOneShot("hit");
    Audio::PlayOneShot("coin", 2.0f);
    Audio::PlayOneShot("button", std::nanf(""));
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], std::make_pair(std::string("hit"), 1.0f));
    EXPECT_EQ(played[1].second, 1.0f);
    EXPECT_EQ(played[2].second, 0.0f);
    EXPECT_EQ(Audio::PlayedCount(), 3);
}

TEST_F(AudioTest, WithoutAnOutputRequestsAreOnlyCounted) {
    Audio::PlayOneShot("hit");
    EXPECT_EQ(Audio::PlayedCount(), 1);
}

TEST_F(AudioTest, MasterVolumeIsClampedAndNanIsSilent) {
    // NaN fails every ordered comparison, so a plain clamp could let it through; it has to come
    // out as 0.
    const std::pair<float, float> cases[] = {{0, 0},  {1, 1}, {0.5f, 0.5f},
                                             {-1, 0}, {3, 1}, {std::nanf(""), 0}};
    for (const auto& [set, expected] : cases) {
        Audio::SetMasterVolume(set);
        EXPECT_EQ(Audio::MasterVolume(), expected) << set;
    }
}

} // namespace
