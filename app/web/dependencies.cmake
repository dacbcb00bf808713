# The web build's dependencies, as targets under the same names the native build finds: SDL2,
# SDL2_mixer, Bullet and SQLite built by tools/web into KELVARRA_WEB_PREFIX, header-only libraries
# copied there from their Debian packages, and GL, EGL and threads from the compiler's own runtime.
set(KELVARRA_WEB_PREFIX "" CACHE PATH "Where tools/web installed the web build's dependencies")
if(NOT IS_DIRECTORY "${KELVARRA_WEB_PREFIX}/include")
  message(FATAL_ERROR "KELVARRA_WEB_PREFIX: expected the folder tools/web builds the "
                      "dependencies into, found '${KELVARRA_WEB_PREFIX}'")
endif()
set(web_include "${KELVARRA_WEB_PREFIX}/include")
set(web_lib "${KELVARRA_WEB_PREFIX}/lib")

find_package(SDL2 REQUIRED CONFIG PATHS "${KELVARRA_WEB_PREFIX}" NO_DEFAULT_PATH)
find_package(SDL2_mixer REQUIRED CONFIG PATHS "${KELVARRA_WEB_PREFIX}" NO_DEFAULT_PATH)
# Static builds export their libraries as NAME-static.
foreach(target SDL2::SDL2 SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
    target_link_libraries(${target} INTERFACE ${target}-static)
  endif()
endforeach()

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${web_include}/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${web_lib}/libBulletDynamics.a"
                      "${web_lib}/libBulletCollision.a" "${web_lib}/libLinearMath.a")

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE "${web_include}")
target_link_libraries(SQLite::SQLite3 INTERFACE "${web_lib}/libsqlite3.a")

foreach(target nlohmann_json::nlohmann_json CLI11::CLI11 spdlog::spdlog)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE "${web_include}")
endforeach()
# spdlog and fmt as header-only libraries.
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

# stb's implementations are compiled here; Debian's libstb is a host library.
add_library(kelvarra_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_library.cpp)
# Both ways of naming its headers, <stb/stb_truetype.h> and <stb_truetype.h>, as natively.
target_include_directories(kelvarra_stb PUBLIC "${web_include}" "${web_include}/stb")
add_library(PkgConfig::STB ALIAS kelvarra_stb)

# WebGL 2 and EGL come with the compiler's runtime; one thread needs no library.
foreach(target PkgConfig::GLES PkgConfig::EGL Threads::Threads)
  add_library(${target} INTERFACE IMPORTED)
endforeach()

# The standard library's gaps are filled in front of every source, and the one thread the page
# has selects the single-threaded forms of the background writers.
add_compile_options(
  "SHELL:-include ${PROJECT_SOURCE_DIR}/app/web/compat/library_gaps.h"
  -Wno-deprecated-experimental-coroutine -fexceptions)
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/app/web/compat")
add_compile_definitions(KELVARRA_NO_THREADS=1)
add_link_options(-fexceptions)
