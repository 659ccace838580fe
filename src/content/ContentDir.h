#pragma once
// Where the game's authored content lives. A built game reads it from "share/stompix" beside the
// folder its program is in: an installed game finds <prefix>/share/stompix from
// <prefix>/bin/stompix, and the build tree holds a link of that name to the source tree's
// content/, so every program built there (the game, the tests, the benchmarks) reads the
// sources' content. Nothing of the path is fixed when the game is built, so a built or installed
// game can be moved as a whole.
#include <filesystem>

namespace stompix {

class ContentDir {
public:
    /// The content folder of the running program as described above; empty when the program's
    /// own path cannot be read (then the caller names the folder).
    static std::filesystem::path Default();
    /// The content folder of a program at `program`: its folder's parent / "share" / "stompix".
    static std::filesystem::path BesideProgram(const std::filesystem::path& program);
};

} // namespace stompix
