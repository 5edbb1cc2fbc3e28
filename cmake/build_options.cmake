# What every target of ours is compiled and linked with, as one target,
# orbelin::build_options: C++20, the warnings, the sanitizers when asked for,
# and on Windows the static runtime and the hardening that ships. Linked by
# every target defined under this source tree (orbelin_link_build_options,
# called once at the end of the top CMakeLists.txt), so a new target gets it
# without a line of its own; third-party sources built here (GoogleTest for
# Windows) keep their own options.
#
# The Debian package's hardening is the distribution's own: scripts/package.sh
# passes dpkg-buildflags' flags in, as Debian's build tools do.
add_library(orbelin_build_options INTERFACE)
add_library(orbelin::build_options ALIAS orbelin_build_options)
target_compile_features(orbelin_build_options INTERFACE cxx_std_20)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(orbelin_build_options INTERFACE -Wall -Wextra -Wpedantic)
endif()
if(ORBELIN_SANITIZE)
    target_compile_options(orbelin_build_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(orbelin_build_options INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
    # Linked statically, the Windows program needs only the DLLs every
    # Windows has; stripped, it is a fifth of the size.
    target_link_options(orbelin_build_options INTERFACE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
    # What MinGW-w64 offers of the hardening Debian gives its programs: the
    # stack protector and checked string and memory calls (what they call is
    # win32/stack_protector.cpp, in place of libssp's; _FORTIFY_SOURCE needs
    # the optimiser), and the image
    # flags Windows reads: relocatable anywhere in the 64-bit space
    # (dynamic base, high-entropy ASLR) and no code run from data pages (NX).
    target_compile_options(orbelin_build_options INTERFACE -fstack-protector-strong)
    target_compile_definitions(orbelin_build_options INTERFACE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    target_link_options(orbelin_build_options INTERFACE -fstack-protector-strong
        -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
endif()

# orbelin_link_build_options(DIR): links orbelin::build_options into every
# compiled target defined in DIR and the folders below it that belong to this
# source tree.
function(orbelin_link_build_options dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE orbelin::build_options)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdirectory}" NORMALIZE ours)
        if(ours)
            orbelin_link_build_options(${subdirectory})
        endif()
    endforeach()
endfunction()
