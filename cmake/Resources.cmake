# The resources of a program or DLL: its own script and pictures, with a version block and a manifest added.
if(WIN32)
    find_program(WRC NAMES wrc wrc-stable REQUIRED)
endif()

# _qarv_draw(svg out-variable): "name.ico.svg" becomes "name.ico" in the build folder; likewise .bmp and .avi.
function(_qarv_draw svg out)
    cmake_path(ABSOLUTE_PATH svg)
    cmake_path(GET svg STEM LAST_ONLY name)
    set(picture ${CMAKE_CURRENT_BINARY_DIR}/art/${name})
    get_source_file_property(known ${picture} GENERATED)
    if(NOT known)
        file(GLOB shared ${PROJECT_SOURCE_DIR}/art/*.svg)
        add_custom_command(OUTPUT ${picture} COMMAND ${PROJECT_SOURCE_DIR}/art/draw.py ${svg} ${picture}
                           DEPENDS ${svg} ${shared} ${PROJECT_SOURCE_DIR}/art/draw.py COMMENT "Drawing ${name}")
    endif()
    set(${out} ${picture} PARENT_SCOPE)
endfunction()

function(_qarv_add_resources target)
    cmake_parse_arguments(arg "" "RC;DESCRIPTION;VERSION" "ART" ${ARGN})
    file(GLOB inputs ${PROJECT_SOURCE_DIR}/cmake/program.manifest ${PROJECT_SOURCE_DIR}/win/res/*
                     ${PROJECT_SOURCE_DIR}/common/*/res/*)
    set(own_script "")
    if(arg_RC)
        cmake_path(ABSOLUTE_PATH arg_RC)
        cmake_path(GET arg_RC PARENT_PATH folder)
        file(GLOB included CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.rc)
        list(APPEND inputs ${included})
        file(RELATIVE_PATH script ${PROJECT_SOURCE_DIR} ${arg_RC})
        set(own_script "#include \"${script}\"")
    endif()
    foreach(svg IN LISTS arg_ART)
        _qarv_draw(${svg} picture)
        list(APPEND inputs ${picture})
    endforeach()

    if(NOT arg_VERSION)
        set(arg_VERSION 1.0)
    endif()
    set(version ${PROJECT_VERSION}.${arg_VERSION})
    string(REPLACE "." "," version_numbers ${version})
    get_target_property(type ${target} TYPE)
    string(COMPARE EQUAL ${type} EXECUTABLE is_program)

    set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/resources.rc.in ${stem}.rc @ONLY)
    add_custom_command(
        OUTPUT ${stem}.o
        COMMAND ${WRC} --nostdinc -I/usr/include/wine/wine/windows -I/usr/include/wine/wine/msvcrt
                -I${PROJECT_SOURCE_DIR} -I${CMAKE_CURRENT_BINARY_DIR}/art -o ${stem}.res ${stem}.rc
        COMMAND ${CMAKE_RC_COMPILER} -J res -O coff ${stem}.res ${stem}.o
        DEPENDS ${stem}.rc ${inputs}
        COMMENT "Compiling the resources of ${target}")
    target_sources(${target} PRIVATE ${stem}.o)
endfunction()
