# Small helpers that keep every library and test program built the same way.

function(tmw_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TMW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tmw_glob_sources(var patterns...): the files matching the patterns (recursively), looked
# for again at every build. The list is also written to a file that this directory
# includes, rewritten only when it changes. With Ninja, a target's autogen (moc) step
# reruns only when a file in its dependency file changed: the headers it scanned last
# time and this directory's CMake files. A newly globbed header is neither, so without
# this record it would never get its moc code in an existing build directory.
function(tmw_glob_sources var)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  string(SHA1 key "${ARGN}")
  set(record ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/TmwSourceLists/${key}.cmake)
  string(REPLACE ";" "\n#   " listing "${ARGN};${found}")
  set(content "# Files found for:\n#   ${listing}\n")
  set(previous "")
  if(EXISTS ${record})
    file(READ ${record} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${record} "${content}")
  endif()
  include(${record})
  set(${var} ${found} PARENT_SCOPE)
endfunction()

if(TMW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# tmw_use_test_launcher(target): in a sanitizer build the test program `target` runs through
# cmake/sanitizer-test-launcher, which runs a failed test once more only when LeakSanitizer's
# own tracer crashed at its exit and nothing else went wrong, and names each such rerun in
# <build>/sanitizer-reruns.log. add_test and gtest_discover_tests (listing and running)
# put the target's CROSSCOMPILING_EMULATOR in front of the program: set it before them.
# Other builds run every test once, as it is.
set(TMW_SANITIZER_TEST_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/sanitizer-test-launcher)
function(tmw_use_test_launcher target)
  if(TMW_SANITIZE)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                          "${TMW_SANITIZER_TEST_LAUNCHER};${CMAKE_BINARY_DIR}/sanitizer-reruns.log")
  endif()
endfunction()

# tmw_add_library(Name LINKS deps... [PRIVATE_LINKS deps...] [VIEWS regex... [HEADLESS regex...]])
# LINKS reach every consumer (the library's headers use them); PRIVATE_LINKS are
# used by its sources only. Sources: every .cpp/.h below SubProjects/Name/Name;
# resources: every .qrc in SubProjects/Name/Resources; translations: every .ts
# there, compiled into the library.
# VIEWS: sources whose path below SubProjects/Name/Name matches one of these regexes (and none
# of HEADLESS) are widget code, built as the internal object library NameViews (with
# Qt6::Widgets) and merged into Name.
# The rest of Name compiles without Qt Widgets, so headless code cannot include a view;
# users of the views link Qt6::Widgets themselves.
function(tmw_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;VIEWS;HEADLESS" ${ARGN})
  set(root ${CMAKE_SOURCE_DIR}/SubProjects/${name})
  tmw_glob_sources(sources ${root}/${name}/*.cpp ${root}/${name}/*.h)
  file(GLOB_RECURSE qrcs CONFIGURE_DEPENDS ${root}/Resources/*.qrc)
  set(view_sources "")
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${root}/${name} ${source})
    set(is_view FALSE)
    foreach(pattern ${ARG_VIEWS})
      if(relative MATCHES "${pattern}")
        set(is_view TRUE)
      endif()
    endforeach()
    foreach(pattern ${ARG_HEADLESS})
      if(relative MATCHES "${pattern}")
        set(is_view FALSE)
      endif()
    endforeach()
    if(is_view)
      list(APPEND view_sources ${source})
    endif()
  endforeach()
  if(view_sources)
    list(REMOVE_ITEM sources ${view_sources})
  endif()
  add_library(${name} SHARED ${sources} ${qrcs})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  tmw_apply_warnings(${name})
  if(view_sources)
    add_library(${name}Views OBJECT ${view_sources})
    set_target_properties(${name}Views PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name}Views PUBLIC ${root})
    target_link_libraries(${name}Views PUBLIC ${ARG_LINKS} Qt6::Widgets PRIVATE ${ARG_PRIVATE_LINKS})
    tmw_apply_warnings(${name}Views)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${name}Views>)
    target_link_libraries(${name} PRIVATE $<LINK_ONLY:Qt6::Widgets>)
  endif()
  file(GLOB_RECURSE ts_files CONFIGURE_DEPENDS ${root}/Resources/*.ts)
  if(ts_files)
    qt_add_translations(${name} TS_FILES ${ts_files} RESOURCE_PREFIX /${name}/i18n
                        LRELEASE_OPTIONS -idbased -silent)
  endif()
  tmw_check_headers(${name} ${sources} ${view_sources})
  if(TMW_BUILD_TESTS AND EXISTS ${root}/tests)
    tmw_add_test(${name}Tests DIR ${root}/tests LINKS ${name})
  endif()
endfunction()

# tmw_add_test(Name DIR dir LINKS deps...): one GoogleTest program from every .cpp in dir;
# .ts files there are compiled into it under /Name/i18n. A CMakeLists.txt in dir holds
# what only that program needs (further links, definitions).
function(tmw_add_test name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  tmw_glob_sources(sources ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${ARG_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} TmwTestSupport GTest::gtest GTest::gmock)
  tmw_apply_warnings(${name})
  # A test program may bring its own translations (e.g. a second language).
  file(GLOB_RECURSE ts_files CONFIGURE_DEPENDS ${ARG_DIR}/*.ts)
  if(ts_files)
    qt_add_translations(${name} TS_FILES ${ts_files} RESOURCE_PREFIX /${name}/i18n
                        LRELEASE_OPTIONS -idbased -silent)
  endif()
  tmw_use_test_launcher(${name})
  # Parameterized cases are named by their name generators; without NO_PRETTY_VALUES the
  # test name would carry the parameter's printed value (raw bytes for a struct).
  # Listing a sanitizer build's tests on a loaded machine can take longer than the
  # default 5 s, which fails the whole test program before any test runs.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(EXISTS ${ARG_DIR}/CMakeLists.txt)
    add_subdirectory(${ARG_DIR} ${CMAKE_CURRENT_BINARY_DIR}/${name}-settings)
  endif()
  tmw_check_headers(${name} ${sources})
endfunction()

# tmw_check_headers(target headers... [LINKS deps...]): shows that every header compiles on
# its own: one translation unit per header, compiled with -fsyntax-only and the include
# paths, definitions and links of `target` (plus Qt Widgets and the given links). Not part
# of the default build: the target tmw_header_check builds them all (scripts/test runs it).
function(tmw_check_headers target)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  set(units "")
  foreach(header ${ARG_UNPARSED_ARGUMENTS})
    if(NOT header MATCHES "\\.h$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
    set(unit ${CMAKE_BINARY_DIR}/HeaderCheck/${relative}.cpp)
    # Rewritten only when it changes, so an existing unit is not rebuilt for nothing.
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
    list(APPEND units ${unit})
  endforeach()
  if(NOT units)
    return()
  endif()
  set(check ${target}HeaderCheck)
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${units})
  # Nothing to cache or generate: the compiler only parses.
  set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF
                        POSITION_INDEPENDENT_CODE ON CXX_COMPILER_LAUNCHER "")
  target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  # The target's links as set so far (a test program's own CMakeLists.txt has run by now);
  # Qt Widgets stands for the views' link-only one.
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  list(FILTER links EXCLUDE REGEX "^\\$<")
  target_link_libraries(${check} PRIVATE ${links} Qt6::Widgets ${ARG_LINKS})
  target_compile_options(${check} PRIVATE -fsyntax-only)
  tmw_apply_warnings(${check})
  if(NOT TARGET tmw_header_check)
    add_custom_target(tmw_header_check)
  endif()
  add_dependencies(tmw_header_check ${check})
endfunction()

# tmw_add_xcb_tests(Name FILTER gtest-filter): the GUI end-to-end tests of test program Name
# (those matching the filter) registered a second time as "xcb/<test>", to run in a real X
# server: there a window-system resize paints at once, which offscreen it never does.
# They carry the label "xcb" and QT_QPA_PLATFORM=xcb; scripts/test runs them under
# xvfb-run. Without an X display they report themselves skipped.
function(tmw_add_xcb_tests name)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "xcb/" TEST_FILTER "${ARG_FILTER}"
                       NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS xcb
                       SKIP_RETURN_CODE 77)
endfunction()
