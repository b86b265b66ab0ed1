# The browser build's platform, read by the top CMakeLists.txt under emscripten's toolchain: WebGL under our own
# fixed function (src/web/gl_web.cpp) and emscripten's GLUT stand in for the desktop's libraries, and the page's
# folder is the run folder.
# KABUMI_WEB_DIR: the page's folder (scripts/web.sh: build-web/); KABUMI_ASSETS_DIR: a desktop build's run
# folder, whose models, textures and sounds our generator made.
set(KABUMI_WEB_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "The folder the page is built into")
set(KABUMI_ASSETS_DIR "" CACHE PATH "A desktop build's run folder with the generated models, textures and sounds")
if(NOT EXISTS ${KABUMI_ASSETS_DIR}/models)
  message(FATAL_ERROR "KABUMI_ASSETS_DIR must name a desktop build's run folder with generated assets "
                      "(build/game after the kabumi_assets target); scripts/web.sh sets it.")
endif()
# The programs and pages are built into the page's parts; publishing makes the page's folder from them.
set(KABUMI_GAME_DIR ${CMAKE_BINARY_DIR}/page-parts)
file(MAKE_DIRECTORY ${KABUMI_GAME_DIR})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-lGL")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_library(OpenGL::GLU INTERFACE IMPORTED)
add_library(GLUT::GLUT INTERFACE IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES INTERFACE_LINK_OPTIONS "-lglut")

add_subdirectory(src)
