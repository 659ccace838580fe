#pragma once
// One game from start-up to teardown, the same for every front end: the app headless, windowed
// and offscreen, the browser's main loop, the tests and the benchmarks.
//
// Construction: the process-wide state is put back as the program started (platform::StaticState),
// so that a session run after another in one process plays as the first did, and the engine is
// created. Start: the stored preferences in the data folder are opened and bound, the random
// service is seeded and the player record is loaded; the content is read; analytics,
// attribution, the social SDK and the debug options are wired in, and the game-management
// backend when asked; the scene "Main" is installed. Boot: the scene loads (the game controller
// opens the loading panel and waits on the backend's gate), then the backend controller is
// created. Frame: one frame of the engine. Teardown: the engine shuts down (quit notifications,
// the record's last save), the process-wide state is reset again and the stores are closed.
//
// No call waits or loops: the caller owns the frame loop (fixed frames headless, the window's
// loop, the browser's animation frames) and calls Frame once per frame. Main thread only; one
// session at a time.
#include "content/levels/GameScene.h"
#include "data/stats/StatDictionary.h"
#include "platform/scene/Engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class HttpClient;
class PrefsStore;
} // namespace platform

namespace vantor {
struct VanGmSettingsFile;
}

namespace stompix {

class HeadlessBot;

struct GameSessionOptions {
    /// The player's folder: the stored preferences (prefs.sqlite) and the attribution SDK's own
    /// files. It must exist.
    std::filesystem::path dataDir;
    /// The content folder; empty: the program's own (ContentDir::Default()).
    std::filesystem::path contentDir;
    /// Content already read from that folder (tests and benchmarks read it once for many
    /// sessions); none: Start reads it.
    std::optional<GameScene::Content> content;
    /// Seed of the random service: one seed replays one game.
    uint64_t seed = 0;
    /// Turns on the debug lines of every component logger.
    bool logDebug = false;
    /// Plays against the game-management backend of the content's backend.json, with its URL
    /// and extra CA file replaced by these when they are not empty. Without it the game runs on
    /// its own: the gates open at once and nothing is reported.
    bool backend = false;
    std::string backendUrl;
    std::string caFile;
};

class GameSession {
public:
    /// Resets the process-wide state and creates the engine.
    explicit GameSession(GameSessionOptions options);
    /// Teardown.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Everything before the first scene loads (see above). False with one line in `error` when
    /// the content, the analytics settings or the backend settings cannot be read (the file, the
    /// JSON path and what was expected). Call once.
    bool Start(std::string& error);
    /// Loads the scene "Main", then creates the backend controller (when asked). False when Start
    /// did not succeed or the scene did not load. Call once.
    bool Boot();
    /// Puts the bot in the player's place (headless play, tests, benchmarks); after Boot.
    HeadlessBot* AddBot(bool buyUpgrades);

    /// Runs one frame of `realDeltaSeconds` of real time. Nothing before a successful Start or
    /// after Teardown.
    void Frame(float realDeltaSeconds);
    /// Whether the game has asked to end (the frame loop stops then).
    bool QuitRequested() const;

    /// Shuts the engine down, resets the process-wide state and closes the stores. Runs once;
    /// the destructor calls it.
    void Teardown();

    /// The engine of this session; valid from construction to Teardown.
    platform::Engine& Engine() { return *_engine; }

private:
    bool LoadServices(std::string& error);

    GameSessionOptions _options;
    std::unique_ptr<platform::PrefsStore> _store;
    // The backend's HTTP client outlives the engine: requests still in flight end before it goes.
    std::unique_ptr<platform::HttpClient> _backendHttp;
    std::unique_ptr<vantor::VanGmSettingsFile> _backend;
    std::unique_ptr<platform::Engine> _engine;
    // The player record's table, this session's own: a second session starts from the defaults.
    StatDictionary _stats;
    bool _started = false; // Start was called
    bool _ready = false;   // Start succeeded: the scene is installed
    bool _tornDown = false;
};

} // namespace stompix
