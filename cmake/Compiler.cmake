# How everything is compiled and linked, and where it ends up.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

find_program(CCACHE ccache)
if(CCACHE)
    # These settings let precompiled headers be cached, and let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=12G
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# Fields left out of a designated initializer take their defaults: that is the point of writing one.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual -Werror
                    -Wno-missing-field-initializers -ffp-contract=off)

if(WIN32)
    # GCC 12 sees overlapping copies in the standard library's string concatenation where there are none.
    add_compile_options(-O2 -Wno-restrict -ffunction-sections)
    # The system's COM interfaces have no virtual destructors.
    add_compile_options(-Wno-non-virtual-dtor)
    add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX STRICT)
    add_link_options(-static -Wl,--gc-sections -s)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # The same arithmetic as the 64-bit build; Windows keeps the stack aligned to four bytes only.
        add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
    endif()
else()
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(-Og -g1 -Wno-maybe-uninitialized ${sanitizers})
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers} -pthread)
endif()

set(QARV_PRODUCT_DIR ${PROJECT_BINARY_DIR}/bin)
set(QARV_TEST_DIR ${PROJECT_BINARY_DIR}/test-bin)
file(MAKE_DIRECTORY ${QARV_PRODUCT_DIR} ${QARV_TEST_DIR})

# The 32-bit build cannot be run on the build machines.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(QARV_WINE_TESTS ON)
endif()
if(NOT WIN32 OR QARV_WINE_TESTS)
    set(QARV_TESTS ON)
endif()
