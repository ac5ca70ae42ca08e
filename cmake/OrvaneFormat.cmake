# `format` rewrites the tracked C/C++ sources with the pinned clang-format;
# `format-check` changes nothing and fails listing the files that would
# change. Both go through scripts/format, which CI also calls directly.
set(ORVANE_FORMAT_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/format)
add_custom_target(format
    COMMAND ${ORVANE_FORMAT_SCRIPT}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Formatting the tracked C/C++ sources"
    USES_TERMINAL VERBATIM)
add_custom_target(format-check
    COMMAND ${ORVANE_FORMAT_SCRIPT} --check
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Checking the formatting of the tracked C/C++ sources"
    USES_TERMINAL VERBATIM)
