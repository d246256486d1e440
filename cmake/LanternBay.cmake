# Shared helpers for the project's targets.

# A sanitizer build (make sanitize) instruments every target and stops at the first report, so a test that meets
# one fails.
if(LB_SANITIZE)
  add_compile_options(-fsanitize=${LB_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${LB_SANITIZE})
endif()

# Warnings for every first-party target, as errors: the project's own code builds without any.
function(lb_configure_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror)
  # Under the sanitizers' instrumentation GCC takes members of the standard library's own objects (std::function
  # inside std::regex) for maybe uninitialized.
  if(LB_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

# Programs that run the game allocate with mimalloc in place of the C library's allocator: the game makes and drops
# thousands of small objects (position strings, components, contact data), and glibc's allocator was the largest
# single cost of reading a save. Linked ahead of the C library, its malloc and free take over the whole process.
# A sanitizer build keeps the C library's allocator, which the sanitizers replace with their own.
function(lb_use_game_allocator target)
  if(NOT LB_SANITIZE)
    target_link_libraries(${target} PRIVATE mimalloc)
  endif()
endfunction()

# lb_library(name SOURCES ... DEPS ...): one static library per subsystem, rooted at src/.
function(lb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  lb_configure_target(${name})
endfunction()

# lb_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest executable registered with ctest.
function(lb_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lb_test_main)
  lb_configure_target(${name})
  # One value per property: a ";" inside a value splits it on its way through gtest_discover_tests, which
  # lost the second variable and every label.
  set(properties ENVIRONMENT "SDL_AUDIODRIVER=dummy" ENVIRONMENT_MODIFICATION "LB_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ${properties}
    NO_PRETTY_VALUES  # a parameter's name, not a dump of its bytes
    DISCOVERY_TIMEOUT 60)
endfunction()

# Adds each listed subdirectory that exists, so a subsystem joins the build by creating its folder.
function(lb_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
