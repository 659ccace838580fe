#pragma once
// The screens as templates, built from ScreenContent at the portrait reference resolution:
//   "UI/Navigation" - the canvas with the panel, popup and overlay managers and every panel,
//                     popup and overlay of the game, the backdrop, and Nav;
//   "UI/FaceOff"    - the face-off screen with its upgrade row and challenge button;
//   "UI/Joystick"   - the on-screen joystick (a floating stick over the lower part of the screen).
// Install also runs the common screens' start-up hook (CommonUiController, AdUiController) once
// the first scene has loaded.
#include "content/screens/ScreenContent.h"
#include "platform/scene/Engine.h"

#include <memory>

namespace stompix {

class ScreenTemplates {
public:
    static inline const std::string Navigation = "UI/Navigation";
    static inline const std::string FaceOff = "UI/FaceOff";
    static inline const std::string Joystick = "UI/Joystick";

    /// Registers the three templates (they keep `content`).
    static void Register(platform::Templates& templates, std::shared_ptr<const ScreenContent> content);
    /// Register, plus the start-up hook.
    static void Install(platform::Engine& engine, std::shared_ptr<const ScreenContent> content);

    static void BuildNavigation(platform::GameObject& root, const ScreenContent& content);
    static void BuildFaceOff(platform::GameObject& root, const ScreenContent& content);
    static void BuildJoystick(platform::GameObject& root, const ScreenContent& content);
};

} // namespace stompix
