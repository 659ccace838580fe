// The reading of stored preferences at start-up. The input describes a preferences file, one
// line each:
//
//     KEY<TAB>KIND<TAB>VALUE     a row: KIND is the stored kind number (any integer), VALUE is
//                                i:<integer>, r:<real>, t:<text to the end of the line>,
//                                x:<hex bytes> (a blob) or n (SQL null)
//     !user_version N            the file's schema version
//     !no_primary_key            the table rebuilt with the same columns and no primary key
//
// The rows are written with SQLite into a copy of a fresh preferences file, so every value and
// type SQLite can hold can reach the readers. The file is then opened as the game opens it and
// read as a start-up reads it: the stat store loads the player record (and one stat of every
// other kind the store knows), the economy and the coin texts use the record, the backend client
// starts offline (its identifiers, dates, stored progress, session records and remote settings)
// and the analytics layer starts; a pause then saves what changed, as a phone's does.
#include "FuzzTarget.h"
#include "analytics/VanAnalyticsSettings.h"
#include "analytics/VanAnalyticsStartup.h"
#include "backend/VanGm.h"
#include "backend/VanGmController.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmSettingsFile.h"
#include "content/ContentDir.h"
#include "data/economy/EconomyController.h"
#include "data/format/KiloFormatter.h"
#include "data/player/PlayerData.h"
#include "data/stats/DateStat.h"
#include "data/stats/DictStat.h"
#include "data/stats/FloatStat.h"
#include "data/stats/ListStat.h"
#include "data/stats/LongStat.h"
#include "data/stats/PlayerStats.h"
#include "data/stats/StringStat.h"
#include "foundation/DateTimeExtensions.h"
#include "platform/http/HttpClient.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/StaticState.h"
#include "platform/services/OutsideSdks.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace stompix;

namespace {

// A folder of this process's own, removed when it ends.
struct WorkDir {
    fs::path path;
    fs::path blank; // a fresh preferences file, as the store creates one
    std::unique_ptr<platform::HttpClient> http;
    std::optional<vantor::VanAnalyticsSettings> analytics;

    WorkDir() {
        std::string pattern = (fs::temp_directory_path() / "stompix-fuzz-prefs-XXXXXX").string();
        FUZZ_EXPECT(mkdtemp(pattern.data()) != nullptr, "a work folder can be made");
        path = pattern;
        blank = path / "blank.sqlite";
        platform::PrefsStore::Open(blank).reset();
        http = std::make_unique<platform::HttpClient>();
        std::string error;
        analytics = vantor::VanAnalyticsSettings::Load(ContentDir::Default() / "analytics.json", error);
        FUZZ_EXPECT(analytics.has_value(), "the content's analytics settings load: " + error);
    }
    ~WorkDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

WorkDir& Work() {
    static WorkDir work;
    return work;
}

std::string Hex(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned value = 0;
        if (std::from_chars(text.data() + i, text.data() + i + 2, value, 16).ec != std::errc()) {
            break;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

void Exec(sqlite3* db, const std::string& sql) {
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// One row line into the prefs table; lines that do not read as a row are left out.
void WriteRow(sqlite3* db, std::string_view line) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
        return;
    }
    const std::string_view key = line.substr(0, tab1);
    const std::string_view kindText = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view value = line.substr(tab2 + 1);
    int64_t kind = 0;
    std::from_chars(kindText.data(), kindText.data() + kindText.size(), kind);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                           &insert, nullptr) != SQLITE_OK) {
        FUZZ_EXPECT(false, std::string("the prefs table takes rows: ") + sqlite3_errmsg(db));
    }
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, kind);
    const std::string_view rest = value.size() >= 2 ? value.substr(2) : std::string_view{};
    if (value.substr(0, 2) == "i:") {
        int64_t v = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), v);
        sqlite3_bind_int64(insert, 3, v);
    } else if (value.substr(0, 2) == "r:") {
        double v = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), v);
        sqlite3_bind_double(insert, 3, v);
    } else if (value.substr(0, 2) == "t:") {
        sqlite3_bind_text(insert, 3, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT);
    } else if (value.substr(0, 2) == "x:") {
        const std::string bytes = Hex(rest);
        sqlite3_bind_blob(insert, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(insert, 3);
    }
    sqlite3_step(insert);
    sqlite3_finalize(insert);
}

// Writes the file the input describes at `file`.
void WriteFile(std::string_view text, const fs::path& file) {
    fs::copy_file(Work().blank, file, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    FUZZ_EXPECT(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "the copy of a fresh file opens");
    Exec(db, "BEGIN");
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.rfind("!user_version ", 0) == 0) {
            int64_t version = 0;
            std::from_chars(line.data() + 14, line.data() + line.size(), version);
            Exec(db, "PRAGMA user_version=" + std::to_string(version));
        } else if (line == "!no_primary_key") {
            Exec(db,
                 "CREATE TABLE plain(key TEXT, kind INTEGER, value); INSERT INTO plain SELECT * FROM prefs; "
                 "DROP TABLE prefs; ALTER TABLE plain RENAME TO prefs");
        } else if (!line.empty() && line[0] != '#') {
            WriteRow(db, line);
        }
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The player record and one stat of every other kind the store loads.
void AddStats(StatDictionary& stats) {
    PlayerData::AddStats(stats);
    stats.Emplace<FloatStat>("Fuzz.Float", -1000.0f, 1000.0f, 0.5f);
    stats.Emplace<LongStat>("Fuzz.Long", int64_t{-1}, int64_t{1} << 40, int64_t{0});
    stats.Emplace<StringStat>("Fuzz.String", "text");
    stats.Emplace<DateStat>("Fuzz.Date");
    stats.Emplace<ListStat<int32_t>>("Fuzz.List", "{\"_list\":[1,2,3]}");
    stats.Emplace<DictStat<std::string, int32_t>>("Fuzz.Dict", "{\"_keys\":[\"a\"],\"_values\":[1]}");
}

void UseRecord() {
    PlayerData& record = PlayerData::Instance();
    (void)KiloFormatter::KiloFormat(record.CurrencyAmount());
    for (int level : {record.PowerUpgradeLevel(), record.SpeedUpgradeLevel(), record.IncomeUpgradeLevel()}) {
        (void)EconomyController::GetUpgradePrice(level);
        (void)EconomyController::GetUpgradePrice(level + (level < INT32_MAX ? 1 : 0));
    }
    (void)PlayerStats::Get<float>("Fuzz.Float");
    (void)PlayerStats::Get<int64_t>("Fuzz.Long");
    (void)PlayerStats::Get<std::string>("Fuzz.String");
    (void)PlayerStats::Get<DateTime>("Fuzz.Date").ToString();
    for (int32_t v : PlayerStats::Get<ObservableList<int32_t>>("Fuzz.List")) {
        (void)v;
    }
    (void)PlayerStats::Get<ObservableDict<std::string, int32_t>>("Fuzz.Dict").Count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    WorkDir& work = Work();
    const fs::path dir = work.path / "data";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    const fs::path file = dir / platform::PrefsStore::FileName;
    WriteFile(fuzz::Text(data, size), file);

    vantor::DateTimeExtensions::SetUtcNowSource(
        [] { return vantor::DateTimeExtensions::FromUnixTimestamp(int64_t{1700000000000}); });
    platform::AttributionSdk::Instance().SetDataDirectory(dir.string());
    platform::HttpClient::Bind(work.http.get());
    std::unique_ptr<platform::PrefsStore> store = platform::PrefsStore::Open(file);
    platform::Prefs::Bind(store.get());
    {
        platform::Engine engine;
        engine.Scenes().Register("Main", [](platform::Scene&) {});
        StatDictionary stats;
        AddStats(stats);
        PlayerStats::Initialize(stats);
        UseRecord();
        vantor::VanAnalyticsStartup::Install(engine, *work.analytics);
        engine.Boot("Main");
        vantor::VanGmSettingsFile backend;
        backend.BaseUrl = "http://127.0.0.1:9/tracker";
        backend.GameId = 0; // nothing is ever sent: the client starts from what is stored
        backend.SecretKey = "fuzz";
        vantor::VanGmController::Create(backend);
        vantor::VanGmIDFAController::Initialize();
        engine.Step(1.0f / 60, 3);
        engine.SendApplicationFocus(false);
        engine.SendApplicationPause(true);
        engine.Step(1.0f / 60);
        engine.Shutdown();
        platform::StaticState::ResetAll();
    }
    platform::Prefs::Bind(nullptr);
    store.reset();
    platform::HttpClient::Bind(nullptr);
    vantor::DateTimeExtensions::SetUtcNowSource({});
    return 0;
}
