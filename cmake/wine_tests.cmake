# Tests of the Windows build under Wine (CMAKE_CROSSCOMPILING_EMULATOR).
#
# Every Wine test needs the test prefix that scripts/wine-prefix.sh makes; the
# fixture test wine.prefix makes it once (about 12 s and 700 MB) and returns
# at once when it exists. Builds may share one prefix through
# WINE_TEST_PREFIX.
set(WINE_TEST_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix for the tests of the Windows build")

if(NOT TEST wine.prefix)
  add_test(NAME wine.prefix COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh ${WINE_TEST_PREFIX})
  set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()

# add_wine_test(NAME [LANG locale] [DISPLAY display] COMMAND target args...)
# A test run under Wine in the test prefix, without Wine's debug output.
# LANG (and LC_ALL, so that no LC_* variable of the caller's overrides it)
# gives Wine the user's regional settings; it is ru_RU.UTF-8 unless
# given, since Wine rewrites the prefix's settings whenever a process starts
# under another one (a test under another LANG must run alone). Without
# DISPLAY the test sees no X display.
function(add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LANG;DISPLAY" "COMMAND")
  if(NOT arg_LANG)
    set(arg_LANG ru_RU.UTF-8)
  endif()
  if(arg_DISPLAY)
    set(display "DISPLAY=set:${arg_DISPLAY}")
  else()
    set(display "DISPLAY=unset:")
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_prefix
    ENVIRONMENT "WINEPREFIX=${WINE_TEST_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;LANG=${arg_LANG};LC_ALL=${arg_LANG}"
    ENVIRONMENT_MODIFICATION "${display}")
endfunction()
