# Registers a GoogleTest program with ctest by whole suites: each entry runs, in one process, a
# few short suites together, one suite, or one shard of a long suite, so a process starts once
# for many cases. Entries are named "<prefix>.<Suite>", "<prefix>.<First>..<Last>" (several
# suites, the first and the last in alphabetical order) or "<prefix>.<Suite>/<i>of<n>"; a
# failing entry's output names the failing cases. The suites are read from the program when
# ctest starts, again only after the program was rebuilt.
#
# tests/suite_costs.txt holds the measured processor seconds of every suite: entries are cut to
# about SHARD_SECONDS each (3 by default): short suites packed together, a longer one in shards
# (never more shards than cases). Every entry of a suite marked "slow" there carries the ctest
# label `slow` (`ctest -LE slow` leaves them out); slow and other suites never share an entry.
# A suite not listed there is taken for a short one (without the file, every suite is cut by
# CASES_PER_SHARD). The entries' temporary files go to a folder of each run of ctest in memory
# (/dev/shm) when there is one, or under $VORSO_TEST_TMPDIR when ctest starts with it set, removed
# after the run's last entry.
#
# The suites listed in tests/windows_share_suites.txt run once more, in entries of their own named
# "winshare.<prefix>.<Suite>" (a long one in shards, "winshare.<prefix>.<Suite>/<i>of<n>", as its
# plain twin; label `winshare`), with the library WINDOWS_LOCKS loaded first: the temporary files
# then follow the lock rules of a Windows or Samba share.
#
#   vorso_add_suites(tests_core PREFIX core CASES_PER_SHARD 6 TIMEOUT 300 WINDOWS_LOCKS vorso_windows_locks)

function(vorso_add_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;CASES_PER_SHARD;TIMEOUT;SHARD_SECONDS;WINDOWS_LOCKS" "")
  if(NOT arg_SHARD_SECONDS)
    set(arg_SHARD_SECONDS 3)
  endif()
  set(windows_locks "")
  if(arg_WINDOWS_LOCKS)
    set(windows_locks "$<TARGET_FILE:${arg_WINDOWS_LOCKS}>")
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
set(prefix [==[${arg_PREFIX}]==])
set(per_shard ${arg_CASES_PER_SHARD})
set(shard_seconds ${arg_SHARD_SECONDS})
set(costs_file [==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/suite_costs.txt]==])
set(windows_suites_file [==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows_share_suites.txt]==])
set(windows_locks [==[${windows_locks}]==])
set(settings_file [==[${include_file}]==])
set(timeout ${arg_TIMEOUT})
set(workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(cmake_command [==[${CMAKE_COMMAND}]==])
include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SuiteList.cmake]==])
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
