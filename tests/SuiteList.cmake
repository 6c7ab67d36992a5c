# Run by ctest (see SuiteTests.cmake): writes the ctest entries of one test program into
# ${list_file} when the program is newer than that file.
# ... or than the measured costs, the settings of the program's entries and this file.

# The files the tests make go to a folder in memory when there is one: the program writes its
# database with a synchronous disk write at every commit, which on a shared disk can make a test
# wait seconds for nothing it checks. Decided at every start of ctest (the entries below refer to
# it), so $VORSO_TEST_TMPDIR takes effect at once. Each start has a folder of its own there, made
# before the first entry runs and removed, with everything in it, after the last one (the ctest
# fixture `vorso_temp`): the suite leaves nothing behind, not even what the runs it killed on
# purpose left, and two runs of ctest at once never share one. Entries that are only listed make
# no folder. Set once for every test program of the build.
if(NOT DEFINED vorso_test_env)
  set(vorso_test_env "QT_QPA_PLATFORM=offscreen")
  set(vorso_windows_dir "/tmp")
  set(base "")
  if(DEFINED ENV{VORSO_TEST_TMPDIR})
    set(base "$ENV{VORSO_TEST_TMPDIR}")
  elseif(IS_DIRECTORY "/dev/shm")
    set(base "/dev/shm")
  endif()
  if(base)
    string(MD5 build_hash "${workdir}")
    string(SUBSTRING "${build_hash}" 0 8 build_hash)
    string(RANDOM LENGTH 8 ALPHABET "0123456789abcdef" run)
    set(tmpdir "${base}/vorso-tests-${build_hash}-${run}")
    string(APPEND vorso_test_env ";TMPDIR=${tmpdir}")
    set(vorso_windows_dir "${tmpdir}")
    add_test([=[tests.TemporaryFolderMade]=] "${cmake_command}" -E make_directory "${tmpdir}")
    set_tests_properties([=[tests.TemporaryFolderMade]=] PROPERTIES FIXTURES_SETUP vorso_temp)
    add_test([=[tests.TemporaryFolderRemoved]=] "${cmake_command}" -E rm -rf "${tmpdir}")
    set_tests_properties([=[tests.TemporaryFolderRemoved]=] PROPERTIES FIXTURES_CLEANUP vorso_temp)
  endif()
endif()

if(EXISTS "${list_file}" AND NOT "${program}" IS_NEWER_THAN "${list_file}" AND NOT "${costs_file}" IS_NEWER_THAN "${list_file}"
   AND NOT "${settings_file}" IS_NEWER_THAN "${list_file}" AND NOT "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}"
   AND NOT "${windows_suites_file}" IS_NEWER_THAN "${list_file}")
  return()
endif()
if(NOT EXISTS "${program}")
  file(WRITE "${list_file}" "add_test([=[${prefix}.NOT_BUILT]=] [=[${program}]=])\n")
  return()
endif()
execute_process(COMMAND "${cmake_command}" -E env QT_QPA_PLATFORM=offscreen "${program}" --gtest_list_tests
                WORKING_DIRECTORY "${workdir}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Could not list the tests of ${program}: ${status}\n${listing}\n${errors}")
endif()

# "Suite." lines, each followed by its "  Case" lines.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
list(SORT suites)

# Measured costs, processor seconds: "<prefix>.<Suite> <seconds> [slow]" a line. Kept in tenths
# of a second here (cmake counts in whole numbers).
set(measured FALSE)
if(EXISTS "${costs_file}")
  set(measured TRUE)
  file(STRINGS "${costs_file}" cost_lines REGEX "^${prefix}\\.")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^${prefix}\\.([^ ]+) +([0-9]+)(\\.([0-9]))?[0-9]*( +slow)?")
      set(tenths "${CMAKE_MATCH_4}")
      if(tenths STREQUAL "")
        set(tenths 0)
      endif()
      math(EXPR cost_${CMAKE_MATCH_1} "${CMAKE_MATCH_2} * 10 + ${tenths}")
      if(CMAKE_MATCH_5)
        set(slow_${CMAKE_MATCH_1} TRUE)
      endif()
    endif()
  endforeach()
endif()
math(EXPR entry_tenths "${shard_seconds} * 10")

set(out "")
# One ctest entry: a process running the suites of `filter`, or one shard of them.
function(vorso_entry name filter env labels cost)
  if(cost LESS 1)
    set(cost 1)
  endif()
  math(EXPR whole "${cost} / 10")
  math(EXPR tenth "${cost} % 10")
  string(APPEND out
    "add_test([=[${name}]=] [=[${program}]=] [=[--gtest_filter=${filter}]=] --gtest_brief=1)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${workdir}]=] TIMEOUT ${timeout}"
    " COST ${whole}.${tenth} FIXTURES_REQUIRED vorso_temp ENVIRONMENT \"${env}\"${labels})\n")
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The entries of one suite run alone, named `name`: a long one (more than about `shard_seconds` of
# measured cost) in shards of about `shard_seconds` each, never more shards than cases, named
# "<name>/<i>of<n>"; a short one in one entry.
function(vorso_suite_entries name suite env labels cost)
  if(cost GREATER entry_tenths AND count_${suite} GREATER 1)
    math(EXPR shards "(${cost} + ${entry_tenths} - 1) / ${entry_tenths}")
    if(shards GREATER count_${suite})
      set(shards ${count_${suite}})
    endif()
    math(EXPR share "${cost} / ${shards}")
    foreach(i RANGE 1 ${shards})
      math(EXPR index "${i} - 1")
      vorso_entry("${name}/${i}of${shards}" "${suite}.*" "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
                  "${labels}" ${share})
    endforeach()
  else()
    vorso_entry("${name}" "${suite}.*" "${env}" "${labels}" ${cost})
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Short suites share a process, up to about `shard_seconds` of measured cost together, the slow
# ones apart from the others; a process costs a start of its own (the libraries, the
# application, the first window), more than many a suite. Entries of several suites are named
# "<prefix>.<First>..<Last>" (the first and last suite in alphabetical order).
set(group_fast "")
set(group_slow "")
set(group_fast_cost 0)
set(group_slow_cost 0)
macro(vorso_flush kind)
  if(group_${kind})
    list(GET group_${kind} 0 first)
    list(GET group_${kind} -1 last)
    if(first STREQUAL last)
      set(name "${prefix}.${first}")
    else()
      set(name "${prefix}.${first}..${last}")
    endif()
    list(TRANSFORM group_${kind} APPEND ".*" OUTPUT_VARIABLE filters)
    string(JOIN ":" filter ${filters})
    set(labels "")
    if("${kind}" STREQUAL "slow")
      set(labels " LABELS slow")
    endif()
    vorso_entry("${name}" "${filter}" "\${vorso_test_env}" "${labels}" ${group_${kind}_cost})
  endif()
  set(group_${kind} "")
  set(group_${kind}_cost 0)
endmacro()

foreach(suite IN LISTS suites)
  if(DEFINED cost_${suite})
    set(cost ${cost_${suite}})
  elseif(measured)
    # Not measured yet (a new suite): taken for a short one.
    set(cost 5)
  else()
    # No measurements at all: every suite in processes of `per_shard` cases.
    math(EXPR shards "(${count_${suite}} + ${per_shard} - 1) / ${per_shard}")
    math(EXPR cost "${count_${suite}} * 10")
    if(shards LESS 2)
      vorso_entry("${prefix}.${suite}" "${suite}.*" "\${vorso_test_env}" "" ${cost})
    else()
      foreach(i RANGE 1 ${shards})
        math(EXPR index "${i} - 1")
        vorso_entry("${prefix}.${suite}/${i}of${shards}" "${suite}.*"
                    "\${vorso_test_env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" "" ${per_shard}0)
      endforeach()
    endif()
    continue()
  endif()
  set(kind fast)
  if(slow_${suite})
    set(kind slow)
  endif()
  if(cost GREATER entry_tenths AND count_${suite} GREATER 1)
    # A long suite: in shards of its own.
    set(labels "")
    if(kind STREQUAL "slow")
      set(labels " LABELS slow")
    endif()
    vorso_suite_entries("${prefix}.${suite}" "${suite}" "\${vorso_test_env}" "${labels}" ${cost})
    continue()
  endif()
  math(EXPR together "${group_${kind}_cost} + ${cost}")
  if(together GREATER entry_tenths)
    vorso_flush(${kind})
  endif()
  list(APPEND group_${kind} "${suite}")
  math(EXPR group_${kind}_cost "${group_${kind}_cost} + ${cost}")
endforeach()
vorso_flush(fast)
vorso_flush(slow)

# The suites that run once more under the lock rules of a Windows or Samba share, their temporary
# folder the one that follows the rules: in entries of their own, cut as their plain twins are.
if(windows_locks AND EXISTS "${windows_suites_file}")
  file(STRINGS "${windows_suites_file}" windows_lines REGEX "^${prefix}\\.")
  foreach(line IN LISTS windows_lines)
    string(REGEX REPLACE "^${prefix}\\.([^ ]+).*" "\\1" suite "${line}")
    list(FIND suites "${suite}" found)
    if(found EQUAL -1)
      continue()
    endif()
    set(cost 5)
    if(DEFINED cost_${suite})
      set(cost ${cost_${suite}})
    endif()
    set(labels " LABELS winshare")
    if(slow_${suite})
      set(labels " LABELS \"winshare;slow\"")
    endif()
    vorso_suite_entries("winshare.${prefix}.${suite}" "${suite}"
                        "\${vorso_test_env};LD_PRELOAD=${windows_locks};VORSO_WINDOWS_LOCKS_DIR=\${vorso_windows_dir}"
                        "${labels}" ${cost})
  endforeach()
endif()
file(WRITE "${list_file}" "${out}")
