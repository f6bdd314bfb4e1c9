# Shared build helpers.

# -Wno-pointer-arith: kernel code adds offsets to `void __iomem *` (a GNU C idiom).
set(TESSA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-pointer-arith)
if(TESSA_WERROR)
  list(APPEND TESSA_WARNINGS -Werror)
endif()
add_compile_options(${TESSA_WARNINGS})
if(TESSA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# Add the listed subdirectories that exist (the tree grows one folder at a time).
# TESSA_SKIP: folders to leave out (a developer's partial build).
set(TESSA_SKIP "" CACHE STRING "folders to leave out of the build")
function(tessa_subdirs)
  foreach(d ${ARGN})
    if(d IN_LIST TESSA_SKIP)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# All sources below a folder, re-globbed at every build.
function(tessa_glob out)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
  list(FILTER files EXCLUDE REGEX "/tests/")
  list(FILTER files EXCLUDE REGEX "/bench/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A GoogleTest executable: one CTest test per case (one process each, so each test starts
# from a cold board).
function(tessa_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
