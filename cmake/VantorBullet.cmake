# Bullet as one imported target, Vantor::Bullet, for the engine layer to link. Debian's
# BulletConfig.cmake is broken, so Bullet is found through CMake's own FindBullet, which gives
# variables only. The build and the installed package both include this file, so the exported
# engine target names the same target wherever it is used.
if(NOT TARGET Vantor::Bullet)
  find_package(Bullet REQUIRED)
  add_library(Vantor::Bullet INTERFACE IMPORTED)
  set_target_properties(Vantor::Bullet PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${BULLET_INCLUDE_DIRS}"
                                                  INTERFACE_LINK_LIBRARIES "${BULLET_LIBRARIES}")
endif()
