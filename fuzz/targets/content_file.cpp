// The readers of the game's content and settings files. Built once per file kind, with
// FUZZ_CONTENT_FILE naming the file inside the content folder ("levels/arena.json"): the input is
// that file's text. It is read by the reader the game uses for it, beside the real content's
// other files (a copy of the content folder of this process's own), and the reader must either
// take it or refuse it with a message that names the file.
#include "FuzzTarget.h"
#include "analytics/VanAnalyticsSettings.h"
#include "backend/VanGmSettingsFile.h"
#include "content/ContentDir.h"
#include "content/bodies/VoxelFighterModel.h"
#include "content/levels/LevelContent.h"
#include "content/screens/ScreenContent.h"
#include "platform/scene/StaticState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>

#ifndef FUZZ_CONTENT_FILE
#error "FUZZ_CONTENT_FILE names the content file the target reads"
#endif

namespace fs = std::filesystem;

namespace {

struct ContentCopy {
    fs::path root;
    ContentCopy() {
        std::string pattern = (fs::temp_directory_path() / "stompix-fuzz-content-XXXXXX").string();
        FUZZ_EXPECT(mkdtemp(pattern.data()) != nullptr, "a work folder can be made");
        root = pattern;
        const fs::path source = stompix::ContentDir::Default();
        std::error_code error;
        fs::copy(source, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        FUZZ_EXPECT(!error, "the content folder " + source.string() + " can be copied: " + error.message());
    }
    ~ContentCopy() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const fs::path& Root() {
    static ContentCopy copy;
    return copy.root;
}

// A refusal names the file at fault first, as every content error does: the file read, or one
// of `others` when it refers to what they should hold.
void ExpectNamed(const std::string& error, const std::string& name,
                 std::initializer_list<const char*> others = {}) {
    bool named = error.rfind(name + ":", 0) == 0;
    for (const char* other : others) {
        named = named || error.rfind(std::string(other) + ":", 0) == 0;
    }
    FUZZ_EXPECT(named, "the error names the file at fault: " + error);
}

void Read(const fs::path& file, const std::string& text) {
    const std::string relative = FUZZ_CONTENT_FILE;
    const std::string name = file.filename().string();
    if (relative.rfind("bodies/", 0) == 0) {
        stompix::VoxelFighterModel model;
        const std::string error = stompix::VoxelFighterModel::Parse(text, name, model);
        if (error.empty()) {
            FUZZ_EXPECT(model.VoxelCount() >= 0, "a model places no negative number of voxels");
        } else {
            ExpectNamed(error, name);
        }
        return;
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        FUZZ_EXPECT(out.good(), "the input can be written to " + file.string());
    }
    std::string error;
    if (relative.rfind("levels/", 0) == 0) {
        stompix::LevelContent content;
        error = content.Load(file.parent_path());
        if (!error.empty()) {
            ExpectNamed(error, name, {"fighters.json", "levels.json", "arena.json"});
        }
    } else if (relative.rfind("screens/", 0) == 0) {
        stompix::ScreenContent content;
        error = content.Load(file.parent_path());
        if (!error.empty()) {
            ExpectNamed(error, name, {"layout.json", "sprites.json", "flags.json", "leagues.json"});
        }
        // The sprites and flags it registered go with the process-wide state.
        platform::StaticState::ResetAll();
    } else if (relative == "backend.json") {
        if (!vantor::VanGmSettingsFile::Load(file, error)) {
            ExpectNamed(error, file.string());
        }
    } else if (relative == "analytics.json") {
        if (!vantor::VanAnalyticsSettings::Load(file, error)) {
            ExpectNamed(error, file.string());
        }
    } else {
        FUZZ_EXPECT(false, "no reader for " + relative);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    Read(Root() / FUZZ_CONTENT_FILE, std::string(fuzz::Text(data, size)));
    return 0;
}
