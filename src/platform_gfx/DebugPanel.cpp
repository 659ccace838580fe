/*
 * Lists the registry's options in an ImGui window and turns clicks and edits into calls on them.
 * Draw walks the sorted options, starts a collapsible header where the category changes, and
 * queues what the user did as actions. Only after the window has ended are the actions carried
 * out, each through a fresh lookup by name. Along the way Record notes where controls landed,
 * which ItemRect answers from until the next Draw clears the list.
 */
#include "platform_gfx/DebugPanel.h"

#include <imgui.h>

namespace platform_gfx {

// A linear search in drawing order; if two entries share a name, the first one drawn wins.
std::optional<platform::Rect> DebugPanel::ItemRect(const std::string& name) const {
    for (const auto& [n, r] : _itemRects) {
        if (n == name) {
            return r;
        }
    }
    return std::nullopt;
}

// Reads the rectangle of the item ImGui submitted last, so it has to follow its control directly.
// Corners (10, 20) and (110, 45) are stored as x 10, y 20, width 100, height 25.
void DebugPanel::Record(const std::string& name) {
    const ImVec2 lo = ImGui::GetItemRectMin();
    const ImVec2 hi = ImGui::GetItemRectMax();
    _itemRects.emplace_back(name, platform::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
}

void DebugPanel::Draw() {
    // Cleared before the visibility check, so a hidden or collapsed panel reports no rectangles
    // instead of stale ones.
    _itemRects.clear();
    if (!_visible) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 460), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Debug options", &_visible)) {
        // ImGui requires End for each Begin, even when Begin returns false for a collapsed window.
        ImGui::End();
        return;
    }
    _actions.clear();
    const std::vector<const platform::DebugOption*> options = _registry->Sorted();
    if (options.empty()) {
        ImGui::TextDisabled("No options registered");
    }
    const std::string* category = nullptr;
    bool open = false;
    for (const platform::DebugOption* o : options) {
        // Only the previous option is compared, so options share a header when they are neighbours
        // in the sorted list.
        if (!category || *category != o->category) {
            category = &o->category;
            open = ImGui::CollapsingHeader(o->category.empty() ? "General" : o->category.c_str(),
                                           ImGuiTreeNodeFlags_DefaultOpen);
        }
        if (!open) {
            continue;
        }
        // The option's address keeps the repeated "-" and "+" labels apart in ImGui's ids.
        ImGui::PushID(o);
        const std::string& label = o->displayName.empty() ? o->name : o->displayName;
        switch (o->kind) {
        case platform::DebugOptionKind::ReadOnly:
            ImGui::TextUnformatted(label.c_str());
            ImGui::SameLine(ImGui::GetWindowWidth() * 0.5f);
            ImGui::TextUnformatted(platform::DebugOptionRegistry::ValueText(*o).c_str());
            break;
        case platform::DebugOptionKind::EditableInt: {
            const int current = o->getInt ? o->getInt() : 0;
            int value = current;
            const float button = ImGui::GetFrameHeight();
            if (ImGui::Button("-", ImVec2(button, button))) {
                _actions.push_back({o->name, false, current - 1});
            }
            Record(o->name + ".decrease");
            ImGui::SameLine(0, 4);
            if (ImGui::Button("+", ImVec2(button, button))) {
                _actions.push_back({o->name, false, current + 1});
            }
            Record(o->name + ".increase");
            ImGui::SameLine(0, 4);
            ImGui::SetNextItemWidth(ImGui::GetWindowWidth() * 0.3f);
            // Typed values apply on Enter: a level number is not loaded digit by digit.
            if (ImGui::InputInt(label.c_str(), &value, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue) &&
                value != current) {
                _actions.push_back({o->name, false, value});
            }
            break;
        }
        case platform::DebugOptionKind::Button:
            if (ImGui::Button(label.c_str())) {
                _actions.push_back({o->name, true, 0});
            }
            break;
        }
        Record(o->name);
        ImGui::PopID();
    }
    ImGui::End();

    for (const Action& a : _actions) {
        // Looked up again because an earlier action may have removed the option; the queue holds
        // copied names, not pointers.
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
