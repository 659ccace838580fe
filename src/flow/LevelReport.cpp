/*
 * Renders a level report as a one-line summary and converts it to and from JSON. The whole-number
 * fields pass through one shared visitor, so writing and reading cannot disagree on their keys,
 * and the cause of death is translated through a table in both directions. Reading is strict: the
 * first missing or mistyped field stops it, and the caller gets an error text instead of a partly
 * filled report.
 */
#include "flow/LevelReport.h"

#include "platform/json/Json.h"

#include <array>
#include <cstdio>
#include <utility>

namespace stompix {

namespace {

// A new cause needs a row and a larger array size here, and its name in the error text of
// FromJson.
constexpr std::array<std::pair<DeathCause, const char*>, 4> kCauses{{
    {DeathCause::Health, "health"},
    {DeathCause::Legs, "legs"},
    {DeathCause::Head, "head"},
    {DeathCause::Torso, "torso"},
}};

// The whole-number fields, read and written by name.
template <class Report, class Visit>
void ForEachCount(Report& r, Visit&& visit) {
    // Report is deduced as const when writing and mutable when reading, so the same list hands out
    // values or assignable fields. An int field added here is covered in both directions.
    visit("level", r.level);
    visit("hitsDealt", r.hitsDealt);
    visit("hitsTaken", r.hitsTaken);
    visit("voxelsKnockedOff", r.voxelsKnockedOff);
    visit("voxelsLost", r.voxelsLost);
    visit("partsDestroyed", r.partsDestroyed);
    visit("partsLost", r.partsLost);
    visit("coinsEarned", r.coinsEarned);
    visit("coinsHeld", r.coinsHeld);
    visit("upgradesBought", r.upgradesBought);
    visit("powerLevel", r.powerLevel);
    visit("speedLevel", r.speedLevel);
    visit("incomeLevel", r.incomeLevel);
}

} // namespace

const char* DeathCauseName(DeathCause cause) {
    for (const auto& [c, name] : kCauses) {
        if (c == cause) {
            return name;
        }
    }
    // Reached only for a value that has no row in the table.
    return "health";
}

// The match is exact, including case.
std::optional<DeathCause> ParseDeathCause(const std::string& name) {
    for (const auto& [c, n] : kCauses) {
        if (name == n) {
            return c;
        }
    }
    return std::nullopt;
}

std::string LevelReport::Line() const {
    char text[256];
    // snprintf cuts the text at 255 characters instead of overrunning the buffer. The upgrades
    // part is appended to the string afterwards, outside that limit.
    std::snprintf(
        text, sizeof text,
        "level %d %s in %.1f s: hits %d dealt %d taken, voxels %d knocked off %d lost, parts %d destroyed "
        "%d lost, coins +%d (%d held)",
        level, won ? "won" : "lost", gameSeconds, hitsDealt, hitsTaken, voxelsKnockedOff, voxelsLost,
        partsDestroyed, partsLost, coinsEarned, coinsHeld);
    std::string line = text;
    if (upgradesBought > 0) {
        line += ", " + std::to_string(upgradesBought) + " upgrades bought";
    }
    return line;
}

nlohmann::json LevelReport::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    ForEachCount(*this, [&out](const char* key, int value) { out[key] = value; });
    out["won"] = won;
    out["gameSeconds"] = gameSeconds;
    out["clockSeconds"] = clockSeconds;
    out["death"] = DeathCauseName(death);
    return out;
}

std::optional<LevelReport> LevelReport::FromJson(const nlohmann::json& value, std::string& error) {
    error.clear();
    if (!value.is_object()) {
        error = std::string("(root): expected object, found ") + platform::Json::KindName(value);
        return std::nullopt;
    }
    LevelReport r;
    auto read = [&](const char* key, auto get, auto& field) {
        // Once a read has failed the later ones do nothing, so the error names the first bad field
        // in reading order.
        if (!error.empty()) {
            return;
        }
        auto v = get(value, key);
        if (v) {
            field = *v;
        } else {
            error = v.Error();
        }
    };
    ForEachCount(r, [&](const char* key, int& field) { read(key, &platform::Json::GetInt, field); });
    read("won", &platform::Json::GetBool, r.won);
    read("gameSeconds", &platform::Json::GetDouble, r.gameSeconds);
    read("clockSeconds", &platform::Json::GetDouble, r.clockSeconds);
    std::string cause;
    read("death", &platform::Json::GetString, cause);
    // Checked before the cause is parsed; otherwise a failed read would leave it empty and the
    // message below would replace the real error.
    if (!error.empty()) {
        return std::nullopt;
    }
    if (auto parsed = ParseDeathCause(cause)) {
        r.death = *parsed;
    } else {
        error = "death: expected health, legs, head or torso, found \"" + cause + "\"";
        return std::nullopt;
    }
    return r;
}

} // namespace stompix
