# Shared build settings and the helpers every module uses.

add_library(longshot_warnings INTERFACE)
target_compile_options(longshot_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<BOOL:${LONGSHOT_WERROR}>:-Werror>
    # gcc 12 reports a false overlap inside std::string at -O2 and above (its bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# Debug information goes to .dwo files beside the objects, so the linker copies none of it: links
# of the many test programs take a fraction of the time. (No effect without -g.)
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-gsplit-dwarf>)

# lld links several times faster than the default linker; used wherever the compiler can reach it
# (scripts/setup installs it).
option(LONGSHOT_LLD "Link with lld when it is installed" ON)
if(LONGSHOT_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld LONGSHOT_HAVE_LLD)
    if(LONGSHOT_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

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
    longshot_test_headers(${T_NAME})
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "LONGSHOT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# longshot_test_headers(TARGET)
# The test program's sources start from the headers every test reads (tests/precompiled.hpp),
# compiled once for all of them: those headers were most of a test file's compile time.
function(longshot_test_headers target)
    target_precompile_headers(${target} REUSE_FROM longshot_test_main)
endfunction()
