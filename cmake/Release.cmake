# The release: one zip for each Windows build, which the user unpacks into a folder of their choice. It holds what
# build/<preset>/bin holds (the programs, the DLLs, the shipped data files and the help) and an empty "data" folder,
# where the suite keeps recordings. Tests, simulators and the rig's DLLs have no install rules and stay out.
#
#   scripts/release    builds both and puts them in build/release
if(NOT WIN32)
    return()
endif()

install(DIRECTORY DESTINATION data)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(bits 64bit)
else()
    set(bits 32bit)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME QARVLite)
set(CPACK_PACKAGE_VENDOR "Brindmoor Ltd")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME QARVLite-${PROJECT_VERSION}-${bits})
# The folder that the unpacked zip makes, in a path with blanks: what the working day's journey runs.
set(QARV_UNPACKED_RELEASE "${PROJECT_BINARY_DIR}/unpacked release/${CPACK_PACKAGE_FILE_NAME}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/release)
# Unpacked, the zip makes one folder named as the zip is.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES OFF)  # Already stripped when linked
include(CPack)

# The unpacked zip, made with the same install rules as the zip itself, again whenever a part of it changes.
get_property(deliverables GLOBAL PROPERTY QARV_DELIVERABLES)
get_property(shipped GLOBAL PROPERTY QARV_SHIPPED_FILES)
set(unpacked ${PROJECT_BINARY_DIR}/unpacked_release.stamp)
add_custom_command(OUTPUT ${unpacked}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${QARV_UNPACKED_RELEASE}
                   COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${QARV_UNPACKED_RELEASE} > ${unpacked}
                   DEPENDS ${deliverables} ${shipped} ${QARV_PRODUCT_DIR}/help/index.html
                   COMMENT "Unpacking the release into ${QARV_UNPACKED_RELEASE}")
add_custom_target(unpacked_release DEPENDS ${unpacked})
