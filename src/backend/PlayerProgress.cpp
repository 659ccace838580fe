/*
 * Times one step and turns the finished run into a storable record. The stopwatch runs from
 * construction by name; Finalize closes the run, and only the four plain fields travel through
 * JSON.
 */
#include "backend/PlayerProgress.h"

#include "backend/VanGmHelper.h"
#include "backend/detail/InvariantText.h"

#include <nlohmann/json.hpp>

namespace vantor {

PlayerProgress::PlayerProgress(std::string name) : stepName(std::move(name)) {
    _stopwatch.Start();
}

void PlayerProgress::SaveDuration() {
    _stopwatch.Stop();
    // Rounded at each save, so pieces of 2.5 s and 3.5 s add 2 and 4. Without the reset below, a
    // second save would count the same time again.
    stepDuration += detail::RoundHalfEven(_stopwatch.ElapsedSeconds());
    _stopwatch.Reset();
}

void PlayerProgress::Finalize(int targetStatus) {
    stepCount = 1;
    status = targetStatus;
    SaveDuration();
}

nlohmann::ordered_json PlayerProgress::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["stepName"] = stepName;
    j["stepCount"] = stepCount;
    j["stepDuration"] = stepDuration;
    j["status"] = status;
    return j;
}

bool PlayerProgress::FromJson(const nlohmann::json& object, PlayerProgress& out) {
    if (!object.is_object()) {
        return false;
    }
    // Also replaces the stopwatch with a stopped one.
    out = PlayerProgress();
    if (auto it = object.find("stepName"); it != object.end() && it->is_string()) {
        out.stepName = it->get<std::string>();
    }
    auto number = [&](const char* key, int32_t& field) {
        if (auto it = object.find(key); it != object.end() && it->is_number()) {
            field = VanGmHelper::ToInt32(*it).value_or(0);
        }
    };
    number("stepCount", out.stepCount);
    number("stepDuration", out.stepDuration);
    number("status", out.status);
    return true;
}

} // namespace vantor
