/*
 * Draws the debug window in immediate mode and carries out its clicks in a second pass. Draw walks
 * the sorted options once; DrawOption lays out one table row and queues an Action for a press or
 * edit instead of calling the option. After the window is closed off, the queue is played back
 * through the registry by name. Along the way Record notes the rectangle of the item just drawn,
 * which ItemRect later looks up.
 */
#include "platform_gfx/DebugPanel.h"

#include <algorithm>
#include <cfloat>
#include <imgui.h>

namespace platform_gfx {

namespace {

platform::Rect LastItemRect() {
    const ImVec2 lo = ImGui::GetItemRectMin();
    const ImVec2 hi = ImGui::GetItemRectMax();
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

// Linear search in drawing order, so the first rectangle recorded under a name wins.
std::optional<platform::Rect> DebugPanel::ItemRect(const std::string& name) const {
    for (const auto& [n, r] : _itemRects) {
        if (n == name) {
            return r;
        }
    }
    return std::nullopt;
}

// Has to come right after the item it names: ImGui remembers only the last item's rectangle, so a
// widget drawn in between would be recorded instead.
void DebugPanel::Record(const std::string& name) {
    _itemRects.emplace_back(name, LastItemRect());
}

void DebugPanel::DrawFrameTimes(const platform::FrameTimes& frameTimes) {
    const platform::FrameTimes::Summary s = frameTimes.LastSecond();
    ImGui::TextUnformatted("Frame time");
    Record("FrameTime.label");
    ImGui::TextWrapped("last %.1f ms   mean %.1f ms   worst %.1f ms   (%d frames in the last second)",
                       s.last * 1000, s.mean * 1000, s.worst * 1000, s.frames);
    Record("FrameTime");
    ImGui::Separator();
}

void DebugPanel::DrawOption(const platform::DebugOption& o) {
    // The widgets below reuse the labels "-", "+" and "##value" in each row; the option's address
    // keeps their ImGui ids apart.
    ImGui::PushID(&o);
    const std::string& label = o.displayName.empty() ? o.name : o.displayName;
    const std::string why = o.unavailable ? o.unavailable() : std::string();
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextWrapped("%s", label.c_str());
    Record(o.name + ".label");
    ImGui::TableSetColumnIndex(1);
    // A read-only value has nothing to block, so it is neither dimmed nor given its reason line.
    const bool disabled = !why.empty() && o.kind != platform::DebugOptionKind::ReadOnly;
    if (disabled) {
        ImGui::BeginDisabled();
    }
    switch (o.kind) {
    case platform::DebugOptionKind::ReadOnly:
        ImGui::TextWrapped("%s", platform::DebugOptionRegistry::ValueText(o).c_str());
        Record(o.name);
        break;
    case platform::DebugOptionKind::EditableInt: {
        const int current = o.getInt ? o.getInt() : 0;
        int value = current;
        const float button = ImGui::GetFrameHeight();
        // The range test uses the getter's value, so at minValue a click queues nothing. With
        // current 5 and a minimum of 1 it queues 4.
        if (ImGui::Button("-", ImVec2(button, button)) && current > o.minValue) {
            _actions.push_back({o.name, false, current - 1});
        }
        Record(o.name + ".decrease");
        ImGui::SameLine(0, 4);
        if (ImGui::Button("+", ImVec2(button, button)) && current < o.maxValue) {
            _actions.push_back({o.name, false, current + 1});
        }
        Record(o.name + ".increase");
        ImGui::SameLine(0, 4);
        ImGui::SetNextItemWidth(-FLT_MIN);
        // Typed values apply on Enter: a level number is not loaded digit by digit.
        if (ImGui::InputInt("##value", &value, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue) &&
            value != current) {
            // Out-of-range input is pulled to the nearest bound: with a range of 1 to 50, typing
            // 80 queues 50.
            _actions.push_back({o.name, false, std::clamp(value, o.minValue, o.maxValue)});
        }
        Record(o.name);
        break;
    }
    case platform::DebugOptionKind::Button:
        if (ImGui::Button("Press", ImVec2(-FLT_MIN, 0))) {
            _actions.push_back({o.name, true, 0});
        }
        Record(o.name);
        break;
    }
    if (disabled) {
        ImGui::EndDisabled();
        // The reason is drawn after EndDisabled, so it takes the disabled colour explicitly rather
        // than being faded as well.
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("%s", why.c_str());
        ImGui::PopStyleColor();
        Record(o.name + ".why");
    }
    ImGui::PopID();
}

void DebugPanel::Draw(const platform::FrameTimes* frameTimes) {
    // Cleared before the visibility test, so a hidden panel reports no rectangles from an earlier
    // frame.
    _itemRects.clear();
    _windowRect.reset();
    if (!_visible) {
        return;
    }
    // The window fits the one it is drawn in, so nothing of it is cut off at the edges.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Leaves 10 pixels on each side: a display 300 wide allows 280, so the first width is 280
    // rather than 440. The floors keep the maximum from falling below the minimum size set further
    // down.
    const ImVec2 most(std::max(display.x - 20, 160.0f), std::max(display.y - 20, 120.0f));
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::min(440.0f, most.x), std::min(560.0f, most.y)),
                             ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(160, 120), most);
    if (!ImGui::Begin("Debug options", &_visible)) {
        // ImGui requires End even when Begin returns false, as it does for a collapsed window.
        // Returning here also skips the playback loop, so actions left from an earlier frame do
        // not run again.
        ImGui::End();
        return;
    }
    const ImVec2 lo = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    _windowRect = platform::Rect{lo.x, lo.y, size.x, size.y};
    _actions.clear();
    if (frameTimes) {
        DrawFrameTimes(*frameTimes);
    }
    const std::vector<const platform::DebugOption*> options = _registry->Sorted();
    if (options.empty()) {
        ImGui::TextDisabled("No options registered");
    }
    // One table per category: names in the first column, values and controls in the second,
    // both wrapping within their column.
    const std::string* category = nullptr;
    bool open = false;
    bool inTable = false;
    for (const platform::DebugOption* o : options) {
        // Relies on Sorted keeping a category's options next to each other; a category that came
        // back later would get a second header. The open table must end before the next header is
        // drawn.
        if (!category || *category != o->category) {
            if (inTable) {
                ImGui::EndTable();
                inTable = false;
            }
            category = &o->category;
            open = ImGui::CollapsingHeader(o->category.empty() ? "General" : o->category.c_str(),
                                           ImGuiTreeNodeFlags_DefaultOpen);
            if (open && ImGui::BeginTable(o->category.c_str(), 2,
                                          ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
                ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 0.45f);
                ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.55f);
                inTable = true;
            }
        }
        if (inTable) {
            DrawOption(*o);
        }
    }
    if (inTable) {
        ImGui::EndTable();
    }
    ImGui::End();

    for (const Action& a : _actions) {
        // Looked up again by name because an earlier action may have changed the registry, leaving
        // the pointers in options stale.
        const platform::DebugOption* o = _registry->Find(a.name);
        if (!o) {
            continue;
        }
        if (a.press && o->press) {
            o->press();
        } else if (!a.press && o->setInt) {
            o->setInt(a.value);
        }
    }
}

} // namespace platform_gfx
