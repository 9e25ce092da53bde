# The object built for AVX2 (avx2.cpp beside this) must define no
# global or weak function: the linker keeps one copy of each inline function or
# template of a name, and a copy built for AVX2 kept in place of the baseline's
# would run AVX2 instructions on any processor. Its one global symbol is its
# entry table; the only others allowed are objects the headers define inline
# (unique or weak data), the same bytes in every object.
#   cmake -DNM=nm -DOBJECTS=avx2.cpp.o -P avx2_symbols.cmake
set(entry "_ZN4scan4text15implementations5kAvx2E")
set(faults "")
foreach(object ${OBJECTS})
  execute_process(COMMAND ${NM} -P --defined-only ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(entry_seen FALSE)
  foreach(line ${lines})
    if(NOT line MATCHES "^([^ ]+) ([A-Za-z]) ")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(kind "${CMAKE_MATCH_2}")
    if(name MATCHES "^__(odr_)?asan")
      # AddressSanitizer's own record of a global, not code.
      continue()
    elseif(name STREQUAL entry)
      set(entry_seen TRUE)
    elseif(kind MATCHES "^[TWiDRBC]$")
      string(APPEND faults "\n  ${kind} ${name}")
    endif()
  endforeach()
  if(NOT entry_seen)
    message(FATAL_ERROR "${object} does not define its entry table ${entry}")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "the AVX2 object defines global or weak symbols beside its entry table:${faults}")
endif()
