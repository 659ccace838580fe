// The stat store during a reward animation: 1,000 Set calls on the coin stat, then one save pass.
// Device writes are counted from the preferences file itself: every commit appends a commit
// frame to SQLite's write-ahead log, so the commit frames of the log between two points are the
// transactions that reached the device. The figures come from the debug build of the benchmark
// library: compare them within one run.
#include "data/player/PlayerData.h"
#include "data/player/StatKeys.h"
#include "data/stats/PlayerStats.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace stompix;

uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Commit frames and all frames of the current write-ahead log (frames whose salts match the
// log header's).
struct WalCount {
    int64_t commits = 0;
    int64_t frames = 0;
};

WalCount CountWal(const std::filesystem::path& database) {
    WalCount count;
    std::ifstream in(database.string() + "-wal", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 32) {
        return count;
    }
    const uint32_t pageSize = BigEndian(&bytes[8]);
    const uint32_t salt1 = BigEndian(&bytes[16]);
    const uint32_t salt2 = BigEndian(&bytes[20]);
    for (size_t at = 32; at + 24 + pageSize <= bytes.size(); at += 24 + pageSize) {
        if (BigEndian(&bytes[at + 8]) != salt1 || BigEndian(&bytes[at + 12]) != salt2) {
            break;
        }
        ++count.frames;
        count.commits += BigEndian(&bytes[at + 4]) != 0 ? 1 : 0;
    }
    return count;
}

// A player record on a fresh preferences file in a temporary folder.
class Record {
public:
    Record() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stompix-bench-XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        _file = _dir / platform::PrefsStore::FileName;
        _store = platform::PrefsStore::Open(_file);
        platform::Prefs::Bind(_store.get());
        PlayerData::AddStats(_stats);
        PlayerStats::Initialize(_stats);
    }
    ~Record() {
        PlayerStats::Shutdown();
        platform::Prefs::Bind(nullptr);
        _store.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    const std::filesystem::path& File() const { return _file; }
    platform::PrefsStore& Store() { return *_store; }

private:
    std::filesystem::path _dir;
    std::filesystem::path _file;
    std::unique_ptr<platform::PrefsStore> _store;
    StatDictionary _stats;
};

// 1,000 coin updates as the reward counter ticks up: memory only.
void BM_RewardAnimationSets(benchmark::State& state) {
    Record record;
    PlayerData& data = PlayerData::Instance();
    const WalCount before = CountWal(record.File());
    const int64_t writesBefore = PlayerStats::Counters().Writes;
    int coins = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            data.SetCurrencyAmount(++coins);
        }
        benchmark::DoNotOptimize(coins);
    }
    const WalCount after = CountWal(record.File());
    state.counters["device_commits"] = static_cast<double>(after.commits - before.commits);
    state.counters["store_writes"] = static_cast<double>(PlayerStats::Counters().Writes - writesBefore);
    state.counters["sets_per_iter"] = 1000;
    if (after.commits != before.commits || record.Store().GetInt(StatKeys::CurrencyAmount, -1) != 0) {
        state.SkipWithError("a Set reached the device before the save pass");
    }
}
BENCHMARK(BM_RewardAnimationSets)->Unit(benchmark::kMicrosecond);

// The save pass after the animation: the coin stat (and, with range 11, every stat of the record)
// written in one transaction.
void BM_SavePassAfterAnimation(benchmark::State& state) {
    Record record;
    PlayerData& data = PlayerData::Instance();
    const bool everyStat = state.range(0) == 11;
    int coins = 0;
    int round = 0;
    int64_t commits = 0;
    int64_t passes = 0;
    int64_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) {
            data.SetCurrencyAmount(++coins);
        }
        if (everyStat) {
            const int flip = ++round % 2;
            data.SetPlayerLevel(coins);
            // Every value differs from the previous round's (and from the defaults in round 1).
            data.SetFirstLevelCompleted(flip == 1);
            data.SetVibration(flip == 0);
            data.SetSoundEnabled(flip == 0);
            data.SetIsReachedSufficientCurrency(flip == 1);
            data.SetLeaderboardLeagueIndex(coins % 7);
            data.SetLeaderboardPosition(coins + 1);
            data.SetPowerUpgradeLevel(1 + flip);
            data.SetSpeedUpgradeLevel(1 + flip);
            data.SetIncomeUpgradeLevel(1 + flip);
        }
        const WalCount before = CountWal(record.File());
        state.ResumeTiming();

        PlayerStats::SaveDirtyStats();

        state.PauseTiming();
        const WalCount after = CountWal(record.File());
        // A checkpoint lets the next commit restart the log from its beginning.
        commits += after.commits >= before.commits ? after.commits - before.commits : after.commits;
        writes += PlayerStats::Counters().LastPassWrites;
        ++passes;
        if (after.frames > 500) {
            record.Store().Save(); // fold the log back so it stays small
        }
        state.ResumeTiming();
    }
    state.counters["commits_per_pass"] = static_cast<double>(commits) / static_cast<double>(passes);
    state.counters["writes_per_pass"] = static_cast<double>(writes) / static_cast<double>(passes);
    if (record.Store().GetInt(StatKeys::CurrencyAmount, -1) != coins) {
        state.SkipWithError("the save pass did not store the last coin value");
    }
}
BENCHMARK(BM_SavePassAfterAnimation)->Arg(1)->Arg(11)->Unit(benchmark::kMicrosecond);

// For comparison: the same 1,000 coin values written straight to the device, one commit each.
void BM_DirectWritesForComparison(benchmark::State& state) {
    Record record;
    int coins = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            record.Store().SetInt(StatKeys::CurrencyAmount, ++coins);
        }
        state.PauseTiming();
        record.Store().Save();
        state.ResumeTiming();
    }
    state.counters["commits_per_iter"] = 1000;
}
BENCHMARK(BM_DirectWritesForComparison)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    platform::Log::SetStderrThreshold(platform::LogSeverity::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
