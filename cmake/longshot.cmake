# Shared build settings and the helpers every module uses.

add_library(longshot_warnings INTERFACE)
target_compile_options(longshot_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<BOOL:${LONGSHOT_WERROR}>:-Werror>
    # gcc 12 reports a false overlap inside std::string at -O2 and above (its bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# longshot_module(NAME engine_core SOURCES a.cpp ... DEPS engine_math ... PRIVATE_DEPS Bullet ...)
# A static library whose headers are included from the repository root ("engine/core/core.hpp").
function(longshot_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${M_NAME} STATIC ${M_SOURCES})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE longshot_warnings ${M_PRIVATE_DEPS})
endfunction()

# longshot_test(NAME test_core SOURCES a_test.cpp ... DEPS engine_core ...)
# A GoogleTest program registered with CTest, one CTest entry per test case.
function(longshot_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} longshot_test_main longshot_warnings)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "LONGSHOT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
