#include "platform_gfx/DebugPanel.h"

#include <imgui.h>

namespace platform_gfx {

void DebugPanel::Draw() {
    if (!_visible) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 460), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Debug options", &_visible)) {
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
        if (!category || *category != o->category) {
            category = &o->category;
            open = ImGui::CollapsingHeader(o->category.empty() ? "General" : o->category.c_str(),
                                           ImGuiTreeNodeFlags_DefaultOpen);
        }
        if (!open) {
            continue;
        }
        ImGui::PushID(o);
        const std::string& label = o->displayName.empty() ? o->name : o->displayName;
        switch (o->kind) {
        case platform::DebugOptionKind::ReadOnly:
            ImGui::TextUnformatted(label.c_str());
            ImGui::SameLine(ImGui::GetWindowWidth() * 0.5f);
            ImGui::TextUnformatted(platform::DebugOptionRegistry::ValueText(*o).c_str());
            break;
        case platform::DebugOptionKind::EditableInt: {
            int value = o->getInt ? o->getInt() : 0;
            ImGui::SetNextItemWidth(ImGui::GetWindowWidth() * 0.45f);
            // Typed values apply on Enter (a level number is not loaded digit by digit); the
            // step buttons apply at once.
            if (ImGui::InputInt(label.c_str(), &value, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) {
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
        ImGui::PopID();
    }
    ImGui::End();

    for (const Action& a : _actions) {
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
