# The libraries of the browser build, as scripts/web.sh builds them for WebAssembly into its
# cache (STOMPIX_WEB_PREFIX), under the target names the native build gets from its packages.
set(STOMPIX_WEB_PREFIX "" CACHE PATH "The WebAssembly libraries built by scripts/web.sh")
if(NOT EXISTS "${STOMPIX_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "STOMPIX_WEB_PREFIX does not hold the WebAssembly libraries; build with scripts/web.sh")
endif()
# Only the game and its page are built for the browser; tests and benchmarks stay native.
set(STOMPIX_TESTS OFF)
set(STOMPIX_BENCH OFF)
set(STOMPIX_GFX ON)

set(_lib "${STOMPIX_WEB_PREFIX}/lib")
set(_inc "${STOMPIX_WEB_PREFIX}/include")

# Exceptions are caught (content errors, JSON), as on the desktop: WebAssembly's own exception
# handling, which costs nothing until something throws (emscripten's JavaScript-based handling
# routes every call that may throw through JavaScript: the game's part of a fight frame took
# three times as long with it).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The toolchain's library has the coroutine types only as the coroutines TS, which its compiler
# accepts with a notice of deprecation at every coroutine (platform/compat/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(Vantor::Bullet INTERFACE IMPORTED)
set_target_properties(Vantor::Bullet PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}/bullet"
                      INTERFACE_LINK_LIBRARIES
                      "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")

# Header-only libraries: the same headers as the native build.
foreach(target nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}/headers")
endforeach()

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_lib}/libsqlite3.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_inc}")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${_lib}/libSDL2.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_inc}/SDL2")

add_library(PkgConfig::IMGUI STATIC IMPORTED)
set_target_properties(PkgConfig::IMGUI PROPERTIES IMPORTED_LOCATION "${_lib}/libimgui.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_inc}/imgui;${_inc}/headers/stb"
                      INTERFACE_LINK_LIBRARIES SDL2::SDL2)

# OpenGL ES 3 is WebGL 2; the browser has no libepoxy (platform_gfx/detail/Gl.h chooses).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set_target_properties(PkgConfig::EPOXY PROPERTIES INTERFACE_LINK_OPTIONS
                      "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
