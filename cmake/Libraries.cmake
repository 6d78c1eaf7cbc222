# The two outside libraries, {fmt} and GoogleTest, and the precompiled headers.

# The cross compiler must see {fmt} without seeing the rest of /usr/include.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/outside)
file(CREATE_LINK /usr/include/fmt ${PROJECT_BINARY_DIR}/outside/fmt SYMBOLIC)
include_directories(SYSTEM ${PROJECT_BINARY_DIR}/outside)
add_library(fmt STATIC ${CMAKE_CURRENT_LIST_DIR}/fmt_instances.cpp)

# _qarv_precompile(name headers...): a target whose precompiled header other targets reuse.
function(_qarv_precompile name)
    set(source ${PROJECT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

set(standard_headers
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional> <span>
    <string> <string_view> <thread> <variant> <vector> <fmt/format.h>)
set(system_headers "")
_qarv_precompile(pch_portable ${standard_headers})
if(WIN32)
    set(system_headers <windows.h> <commctrl.h>)
    _qarv_precompile(pch_windows ${standard_headers} ${system_headers})
endif()

if(QARV_TESTS)
    set(root /usr/src/googletest)
    add_library(gtest STATIC EXCLUDE_FROM_ALL ${root}/googletest/src/gtest-all.cc ${root}/googlemock/src/gmock-all.cc)
    add_library(gtest_main STATIC EXCLUDE_FROM_ALL ${root}/googletest/src/gtest_main.cc)
    target_include_directories(gtest SYSTEM PUBLIC ${root}/googletest/include ${root}/googlemock/include
                                            PRIVATE ${root}/googletest ${root}/googlemock)
    target_compile_options(gtest PRIVATE -w -O0)
    target_link_libraries(gtest_main PUBLIC gtest)

    _qarv_precompile(pch_test ${standard_headers} ${system_headers} <gmock/gmock.h> <gtest/gtest.h>)
    target_link_libraries(pch_test PRIVATE gtest)
    target_compile_options(pch_test PRIVATE -O0)
endif()
