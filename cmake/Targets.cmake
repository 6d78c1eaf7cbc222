# One function for each kind of thing that is built.
#
# Includes are written from the root of the tree ("common/formats/dates.h"), but a target sees only its own folder and
# those of the targets that it LINKS. That is what keeps includes pointing one way.

# _qarv_show_folder(target scope folder): lets the target include files below the folder.
function(_qarv_show_folder target scope folder)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER ${relative} name)
    set(view ${PROJECT_BINARY_DIR}/include/${name})
    cmake_path(GET relative PARENT_PATH parent)
    file(MAKE_DIRECTORY ${view}/${parent})
    file(CREATE_LINK ${folder} ${view}/${relative} SYMBOLIC)
    target_include_directories(${target} ${scope} ${view})
endfunction()

# _qarv_set_up(target precompiled-header links...)
function(_qarv_set_up target pch)
    _qarv_show_folder(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN} fmt)
    target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# qarv_portable_library(name SOURCES ... LINKS ...): code without <windows.h>, built by every preset.
function(qarv_portable_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
    _qarv_set_up(${name} pch_portable ${arg_LINKS})
endfunction()

# qarv_windows_library(name SOURCES ... LINKS ...): a static library that needs Windows.
function(qarv_windows_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    if(WIN32)
        add_library(${name} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
        _qarv_set_up(${name} pch_windows ${arg_LINKS})
    endif()
endfunction()

# qarv_public_headers(name folder): the part of a deliverable that others may include.
function(qarv_public_headers name folder)
    add_library(${name} INTERFACE)
    _qarv_show_folder(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
endfunction()

# Programs and DLLs take:
#   SOURCES ... LINKS ...
#   DESCRIPTION text, VERSION major.minor   for the version resource, whose FileVersion starts with the suite's release
#   RC file                                 dialogs, menus, strings and pictures
#   ART ...                                 the SVG sources of the pictures that the RC file names
#   TEST_ONLY                               built beside the tests and never shipped
macro(_qarv_parse_binary)
    cmake_parse_arguments(PARSE_ARGV 1 arg "TEST_ONLY" "DESCRIPTION;VERSION;RC;DEF" "SOURCES;LINKS;ART")
    if(NOT WIN32 OR (arg_TEST_ONLY AND NOT QARV_WINE_TESTS))
        return()
    endif()
endmacro()

macro(_qarv_finish_binary)
    _qarv_set_up(${name} pch_windows ${arg_LINKS})
    _qarv_add_resources(${name} RC ${arg_RC} ART ${arg_ART} DESCRIPTION ${arg_DESCRIPTION} VERSION ${arg_VERSION})
    if(arg_TEST_ONLY)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QARV_TEST_DIR})
    else()
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QARV_PRODUCT_DIR})
        # The release holds the program or DLL itself, beside the others; never a DLL's import library.
        install(TARGETS ${name} RUNTIME DESTINATION .)
        set_property(GLOBAL APPEND PROPERTY QARV_DELIVERABLES ${name})
    endif()
endmacro()

# qarv_program(name ...): name.exe.
function(qarv_program name)
    _qarv_parse_binary()
    add_executable(${name} WIN32 ${arg_SOURCES})
    _qarv_finish_binary()
endfunction()

# qarv_dll(name DEF file ...): name.dll, which exports what the .def file lists and nothing else.
function(qarv_dll name)
    _qarv_parse_binary()
    add_library(${name} SHARED ${arg_SOURCES} ${arg_DEF})
    set_target_properties(${name} PROPERTIES PREFIX "" DEFINE_SYMBOL "")
    target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup)
    _qarv_finish_binary()

    # Whoever links the DLL gets its import library, but neither its folder nor its own libraries.
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "" INTERFACE_LINK_LIBRARIES "")
    cmake_path(ABSOLUTE_PATH arg_DEF)
    add_test(NAME exports.${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/check_binaries.py exports $<TARGET_FILE:${name}> ${arg_DEF})
endfunction()

# qarv_ship_files(files...): data files that lie beside the programs.
function(qarv_ship_files)
    if(WIN32)
        foreach(file IN LISTS ARGN)
            cmake_path(GET file FILENAME name)
            configure_file(${file} ${QARV_PRODUCT_DIR}/${name} @ONLY NEWLINE_STYLE CRLF)
            install(FILES ${QARV_PRODUCT_DIR}/${name} DESTINATION .)
            set_property(GLOBAL APPEND PROPERTY QARV_SHIPPED_FILES ${QARV_PRODUCT_DIR}/${name})
        endforeach()
    endif()
endfunction()
