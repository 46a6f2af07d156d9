# r7_add_qtest(<name> SOURCES <files...> [LIBS <libs...>] [ENV <VAR=value...>]
#              [WRAPPER <command...>])
# Builds one QtTest executable and registers it with CTest. Each run gets a new
# temporary HOME, XDG folders and TMPDIR (tests/support/isolated.sh) and the
# offscreen platform, so no test touches the real user's files or display.
# WRAPPER runs the test through that command inside the fresh home, such as
# umockdev-wrapper, which preloads its library; a preloaded library comes
# before the sanitizer runtime, so AddressSanitizer's check that it is loaded
# first is off for these tests.
#
# Inside it each test runs below r7_testreaper, which ends whatever the test
# left running when it ends: CTest waits for the end of a test's output,
# which such a process holds open. The tests registered without this
# function run R7_ISOLATE too, and link r7_testsupport, which depends on it.
add_executable(r7_testreaper ${CMAKE_SOURCE_DIR}/tests/support/testreaper.c)
r7_warnings(r7_testreaper)
set(R7_ISOLATE ${CMAKE_SOURCE_DIR}/tests/support/isolated.sh $<TARGET_FILE:r7_testreaper>)
# Bounds that only a hang reaches, far above what the slowest test takes on a
# machine busy with builds, a second suite and other desktops (some tests run
# ten times longer there than on a quiet one): a test function that runs for
# fifteen minutes is ended by QtTest itself, with the stacks of every thread
# (through gdb) in the output, so a hang says where it hangs; CTest ends a
# whole test program after half an hour.
set(R7_FUNCTION_TIMEOUT 900000)
set(R7_TEST_TIMEOUT 1800)
set(R7_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/support/lsan.supp)

# Every C++ source of the tests, whatever made its target, starts with the
# kit's defaults: the toolkit's waits bounded by TimeBounds, and a failing
# check that prints what was there (tests/support/KitDefaults.h).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/tests/support/KitDefaults.h>")

function(r7_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  r7_warnings(${name})
  add_dependencies(${name} r7_testreaper)
  add_test(NAME ${name} COMMAND ${R7_ISOLATE} ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
  # Allocation stacks come from the sanitizer's default frame-pointer unwinder:
  # the DWARF one (fast_unwind_on_malloc=0) made the widget tests fifteen times
  # slower, near their time limit on a loaded machine, and the leak check and
  # its suppressions need no more.
  set(asan_options detect_leaks=1:strict_string_checks=1)
  if(ARG_WRAPPER)
    string(APPEND asan_options :verify_asan_link_order=0)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${R7_TEST_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${R7_FUNCTION_TIMEOUT};ASAN_OPTIONS=${asan_options};LSAN_OPTIONS=suppressions=${R7_LSAN_SUPPRESSIONS}:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENV}")
endfunction()
