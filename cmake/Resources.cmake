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
        # A script may take another folder's, as a test program takes the dialogs of the program that it stands for.
        file(STRINGS ${arg_RC} include_lines REGEX "^#include \"")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_RC})
        foreach(line IN LISTS include_lines)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" path "${line}")
            cmake_path(GET path PARENT_PATH other)
            file(GLOB more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${other}/*.h ${PROJECT_SOURCE_DIR}/${other}/*.rc)
            list(APPEND inputs ${more})
        endforeach()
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
    set(wrc_options --nostdinc -I/usr/include/wine/wine/windows -I/usr/include/wine/wine/msvcrt
                    -I${PROJECT_SOURCE_DIR} -I${CMAKE_CURRENT_BINARY_DIR}/art)
    set(compiled ${stem}.rc)
    if(target IN_LIST QARV_TRANSLATED)
        _qarv_add_translations(${target} ${stem} "${wrc_options}" "${inputs}")
        set(compiled ${stem}_all.rc)
        list(APPEND inputs ${stem}_languages.rc)
    endif()
    add_custom_command(
        OUTPUT ${stem}.o
        COMMAND ${WRC} ${wrc_options} -o ${stem}.res ${compiled}
        COMMAND ${CMAKE_RC_COMPILER} -J res -O coff ${stem}.res ${stem}.o
        DEPENDS ${compiled} ${stem}.rc ${inputs}
        COMMENT "Compiling the resources of ${target}")
    target_sources(${target} PRIVATE ${stem}.o)
endfunction()

# The programs and libraries that carry languages besides English: the first word of each line of po/languages.txt.
file(STRINGS ${PROJECT_SOURCE_DIR}/po/languages.txt QARV_TRANSLATED REGEX "^[A-Za-z]")
list(TRANSFORM QARV_TRANSLATED REPLACE "[ \t].*" "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/languages.txt)
if(WIN32)
    # scripts/translations builds this to see every translated script as the preprocessor leaves it.
    add_custom_target(translation_sources)
endif()

# _qarv_add_translations: the English script preprocessed (stem.i), its translated copies made from the catalogues
# (stem_languages.rc), and both together (stem_all.rc), which is what is compiled. Making the copies fails on a
# translation whose % fields or access keys differ from the English.
function(_qarv_add_translations target stem wrc_options inputs)
    set(tool ${PROJECT_SOURCE_DIR}/cmake/translations.py)
    file(GLOB catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/${target}/*.po ${PROJECT_SOURCE_DIR}/po/common/*.po)
    add_custom_command(
        OUTPUT ${stem}.i
        COMMAND ${WRC} ${wrc_options} -E ${stem}.rc > ${stem}.i
        DEPENDS ${stem}.rc ${inputs}
        COMMENT "Preprocessing the resources of ${target}")
    add_custom_command(
        OUTPUT ${stem}_languages.rc
        COMMAND ${tool} build ${target} ${stem}.i ${stem}_languages.rc
        DEPENDS ${stem}.i ${catalogues} ${tool} ${PROJECT_SOURCE_DIR}/po/languages.txt
                ${PROJECT_SOURCE_DIR}/po/english.txt
        COMMENT "Translating the resources of ${target}")
    cmake_path(GET stem FILENAME name)
    file(CONFIGURE OUTPUT ${stem}_all.rc CONTENT "#include \"${name}.rc\"\n#include \"${name}_languages.rc\"\n")
    # Where scripts/translations finds the preprocessed script.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/translations/${target}.txt CONTENT "${stem}.i\n")
    add_custom_target(${target}_preprocessed DEPENDS ${stem}.i)
    add_dependencies(translation_sources ${target}_preprocessed)
endfunction()
