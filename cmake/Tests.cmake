# Test programs. Each TEST becomes one CTest test, named "<target>.<Suite>.<Test>".
enable_testing()
include(GoogleTest)

set(QARV_WINE_SESSION ${PROJECT_SOURCE_DIR}/tests/rig/wine_session.py)

function(_qarv_set_up_test target)
    _qarv_set_up(${target} pch_test gtest ${ARGN})
    target_compile_options(${target} PRIVATE -O0)
endfunction()

# qarv_test_library(name [WINDOWS] SOURCES ... LINKS ...): code that several test programs share.
function(qarv_test_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWS" "" "SOURCES;LINKS")
    if(QARV_WINE_TESTS OR (QARV_TESTS AND NOT arg_WINDOWS))
        add_library(${name} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
        _qarv_set_up_test(${name} ${arg_LINKS})
    endif()
endfunction()

macro(_qarv_add_tests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QARV_TEST_DIR})
    gtest_add_tests(TARGET ${name} SOURCES ${arg_SOURCES} TEST_PREFIX ${name}. TEST_LIST tests)
    set_tests_properties(${tests} PROPERTIES TIMEOUT 400)
endmacro()

# qarv_native_test(name SOURCES ... LINKS ...): tests of portable code, run on Linux under the sanitizers.
function(qarv_native_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    if(NOT WIN32)
        add_executable(${name} ${arg_SOURCES})
        _qarv_set_up_test(${name} gtest_main test_fakes test_builders ${arg_LINKS})
        _qarv_add_tests()
    endif()
endfunction()

# qarv_wine_test(name SOURCES ... LINKS ... RUNS programs... [RC file] [LANGUAGE nl_NL] [DPI 144] [SUITE folder]):
# tests that need Windows. Each runs in a Wine session of its own, in English or in the language given, on a screen of
# 96 dots per inch or of those given, and on a copy of the built programs or of the suite in the folder given.
function(qarv_wine_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "RC;LANGUAGE;DPI;SUITE" "SOURCES;LINKS;RUNS")
    if(QARV_WINE_TESTS)
        add_executable(${name} ${arg_SOURCES})
        _qarv_set_up_test(${name} rig_main rig test_fakes test_builders ${arg_LINKS})
        _qarv_add_resources(${name} RC ${arg_RC} DESCRIPTION Tests)
        if(arg_RUNS)
            add_dependencies(${name} ${arg_RUNS})
        endif()
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${QARV_WINE_SESSION})
        _qarv_add_tests()
        set(environment)
        if(arg_LANGUAGE)
            list(APPEND environment QARV_LANG=${arg_LANGUAGE})
        endif()
        if(arg_DPI)
            list(APPEND environment QARV_DPI=${arg_DPI})
        endif()
        if(arg_SUITE)
            list(APPEND environment "QARV_SUITE=${arg_SUITE}")
        endif()
        if(environment)
            set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${environment}")
        endif()
    endif()
endfunction()

# qarv_benchmark(name SOURCES ... LINKS ... RUNS programs...): like a Wine test, but optimised, and run only by
# scripts/bench. The name ends in _bench.
function(qarv_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;RUNS")
    if(QARV_WINE_TESTS)
        add_executable(${name} ${arg_SOURCES})
        _qarv_set_up(${name} pch_windows bench rig_main rig test_builders ${arg_LINKS})
        if(arg_RUNS)
            add_dependencies(${name} ${arg_RUNS})
        endif()
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QARV_TEST_DIR})
    endif()
endfunction()

# qarv_demo(name SOURCES ... LINKS ...): a program that scripts/demo runs in a Wine session on the user's screen. It is
# built with everything else and never run by ctest.
function(qarv_demo name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    if(QARV_WINE_TESTS)
        add_executable(${name} ${arg_SOURCES})
        _qarv_set_up(${name} pch_windows rig_main rig ${arg_LINKS})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QARV_TEST_DIR})
    endif()
endfunction()
