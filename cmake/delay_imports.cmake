# Delay-load import libraries of system DLLs, for the Windows build.
#
# orbelin_delay_import(DLL) makes the target orbelin::delay_import::DLL
# (say, DLL = user32). Linked in place of MinGW's ordinary import library,
# it keeps the DLL out of the program's import table, which the system
# resolves before the program's first instruction, searching the program's
# own folder first. The DLL is loaded on the first call into it instead,
# through MinGW's delay-load helper and its notify hook: the Win32 front
# end's hook (win32/delay_load_hook.cpp) loads it from System32 only; a
# program without that hook gets MinGW's, a plain LoadLibrary. The
# functions come from MinGW's import library (delay_import_def.py), so
# nobody keeps a list of them.
function(orbelin_delay_import dll)
    set(target orbelin_delay_import_${dll})
    if(TARGET ${target})
        return()
    endif()
    find_library(ORBELIN_IMPORT_LIBRARY_${dll} NAMES lib${dll}.a REQUIRED NO_CACHE)
    set(folder ${CMAKE_BINARY_DIR}/delay_imports)
    set(def ${folder}/${dll}.def)
    set(library ${folder}/lib${dll}_delay.a)
    add_custom_command(
        OUTPUT ${library}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/delay_import_def.py
                ${CMAKE_NM} ${ORBELIN_IMPORT_LIBRARY_${dll}} ${dll}.dll ${def}
        # dlltool names its temporary files after the output's whole path,
        # which in a deep build folder is longer than a file name may be.
        COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll}.dll --output-delaylib ${library}
                --temp-prefix ${folder}/${dll}
        DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/delay_import_def.py ${ORBELIN_IMPORT_LIBRARY_${dll}}
        COMMENT "Making the delay-load import library of ${dll}.dll")
    add_custom_target(${target}_library DEPENDS ${library})
    add_library(${target} INTERFACE)
    add_dependencies(${target} ${target}_library)
    target_link_libraries(${target} INTERFACE ${library})
    # Nothing refers to the notify hook by name: without this the linker
    # would take MinGW's empty one even where the front end's is linked.
    target_link_options(${target} INTERFACE "LINKER:--undefined=__pfnDliNotifyHook2")
    add_library(orbelin::delay_import::${dll} ALIAS ${target})
endfunction()
