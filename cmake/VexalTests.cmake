# One test executable per file under tests/<folder>/ (each a CTest test),
# linked with the shared fixtures of tests/support/. Every test runs with the
# environment that keeps it off the user's desktop and files.
find_package(GTest REQUIRED)

file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
if(NOT support_sources)
  set(support_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
endif()
add_library(vexal_testsupport STATIC ${support_sources})
target_link_libraries(vexal_testsupport PUBLIC vexal_all GTest::gtest GTest::gmock)
target_include_directories(vexal_testsupport PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(vexal_testsupport PUBLIC
  VEXAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VEXAL_BINARY_DIR="${CMAKE_BINARY_DIR}"
  VEXAL_GAME_DIR="${VEXAL_GAME_DIR}"
  VEXAL_EXE="$<TARGET_FILE:vexal>")

set(VEXAL_TEST_HOME ${CMAKE_BINARY_DIR}/testhome)
file(MAKE_DIRECTORY ${VEXAL_TEST_HOME})
set(VEXAL_TEST_ENV
  "HOME=${VEXAL_TEST_HOME}"
  "XDG_CONFIG_HOME=${VEXAL_TEST_HOME}/.config"
  "VEXAL_NO_DIALOGS=1"
  "SDL_VIDEODRIVER=x11"
  "SDL_AUDIODRIVER=dummy"
  "ALSOFT_DRIVERS=null"
  "ALSOFT_LOGLEVEL=0"
  "MESA_SHADER_CACHE_DISABLE=true"
  "LP_NUM_THREADS=2"
  "LANG=C")

file(GLOB test_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir IN LISTS test_dirs)
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(folder ${dir} NAME)
  if(folder STREQUAL "support")
    continue()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(name ${src} NAME_WE)
    set(target test_${folder}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vexal_testsupport>" GTest::gtest_main)
    # Only the tests that launch the game need it built; the others need the
    # installation folder's data.
    add_dependencies(${target} game_folder)
    if(folder STREQUAL "app" OR name MATCHES "^blackbox_")
      add_dependencies(${target} vexal)
    endif()
    add_test(NAME ${folder}.${name} COMMAND ${target} --gtest_brief=1
             WORKING_DIRECTORY ${VEXAL_GAME_DIR})
    set_tests_properties(${folder}.${name} PROPERTIES
      ENVIRONMENT "${VEXAL_TEST_ENV}" LABELS ${folder} TIMEOUT 900)
    # The program's own runs send real keys and clicks to the shared X
    # display: no other window may take the focus meanwhile.
    if(name MATCHES "^blackbox_")
      set_tests_properties(${folder}.${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endforeach()
