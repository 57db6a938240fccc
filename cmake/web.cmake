# The browser build (emscripten): the same targets the native build finds on the system, made from the libraries
# scripts/build-web-deps builds once from Debian's source packages into a cache outside the tree.
set(REEFDIVE_WEB_PREFIX "" CACHE PATH "Where build-web-deps installed SDL2, Bullet and FFTW (empty: run it)")
if(NOT REEFDIVE_WEB_PREFIX)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-web-deps
        OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "scripts/build-web-deps failed (status ${rc}); see above")
    endif()
    set(REEFDIVE_WEB_PREFIX ${prefix} CACHE PATH "" FORCE)
endif()
set(P ${REEFDIVE_WEB_PREFIX})
foreach(f lib/libSDL2.a lib/libBulletDynamics.a lib/libfftw3f.a include/nlohmann/json.hpp)
    if(NOT EXISTS ${P}/${f})
        message(FATAL_ERROR "the browser build's libraries are incomplete: no ${P}/${f} (run scripts/build-web-deps)")
    endif()
endforeach()

# Exceptions are on in the native build; emscripten's default is off.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${P}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${P}/lib/libSDL2.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${P}/include)
# GL comes from emscripten's own WebGL 2 headers and library: no loader.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::FFTW3F INTERFACE IMPORTED)
target_include_directories(PkgConfig::FFTW3F SYSTEM INTERFACE ${P}/include)
target_link_libraries(PkgConfig::FFTW3F INTERFACE ${P}/lib/libfftw3f.a)
add_library(Threads::Threads INTERFACE IMPORTED)
set(BULLET_INCLUDE_DIRS ${P}/include/bullet)
set(BULLET_LIBRARIES ${P}/lib/libBulletSoftBody.a ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a
    ${P}/lib/libLinearMath.a)
set(STB_INCLUDE_DIR ${P}/include/stb)
set(X11_FOUND FALSE)

# The JS optimizer run at link needs acorn, which Debian ships where node does not look by itself.
set(REEFDIVE_NODE_PATH "$ENV{NODE_PATH}")
list(APPEND REEFDIVE_NODE_PATH /usr/share/nodejs)
string(REPLACE ";" ":" REEFDIVE_NODE_PATH "${REEFDIVE_NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${REEFDIVE_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${REEFDIVE_NODE_PATH})

# Tests run under node, seeing the real file system; node 20 refuses the emulator option the toolchain passes.
find_program(REEFDIVE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${REEFDIVE_NODE} --no-experimental-fetch --stack-size=8000)
