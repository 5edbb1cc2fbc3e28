cmake_minimum_required(VERSION 3.25)
# Whether every C library call the core makes is either wrapped by the
# failure-point test or one that touches no file (memory, strings, signals,
# the clock, who the user is). A call the core starts using and nobody
# wrapped would otherwise never fail in that test.
# cmake -DNM=<nm> -DLIBRARY=<liborbelin_core.a> "-DWRAPPED=<call;...>" -P every_call_wrapped.cmake
set(NEVER_A_FILE_CALL
    # memory and strings
    memchr memcmp memcpy memmove memset memrchr strlen strnlen strcmp strncmp strchr strrchr strcspn strspn strstr
    strerror strerror_r strsignal sigabbrev_np snprintf vsnprintf malloc calloc realloc free aligned_alloc
    posix_memalign munmap madvise mremap
    # signals, threads, the clock, the process and its user
    sigaction sigaddset sigemptyset sigfillset sigprocmask pthread_sigmask raise kill nanosleep clock_gettime
    clock_nanosleep time getpid gettid getuid geteuid getgid getegid getgroups getrlimit sysconf getenv
    secure_getenv abort exit _exit
    # the C++ runtime's and the linker's own
    _GLOBAL_OFFSET_TABLE_ _Unwind_Resume __errno_location __libc_single_threaded __stack_chk_fail __dso_handle
    __tls_get_addr __gxx_personality_v0 __assert_fail
    # parsing text read through a wrapped call
    sscanf __isoc99_sscanf __isoc23_sscanf strtol strtoll strtoul strtoull strtod __isoc23_strtol
    __isoc23_strtoll __isoc23_strtoul __isoc23_strtoull __ctype_b_loc __ctype_tolower_loc __ctype_toupper_loc
    # closing and asking a stream or a listing, whatever happened before
    closedir fclose fileno feof ferror)
execute_process(COMMAND ${NM} -u --format=just-symbols ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} could not list the symbols of ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
list(REMOVE_DUPLICATES symbols)
set(unwrapped)
foreach(symbol IN LISTS symbols)
    string(REGEX REPLACE "@.*" "" symbol "${symbol}")
    # C++ names, the runtime's, the sanitizers' and coverage's.
    if(symbol STREQUAL "" OR symbol MATCHES "^(_Z|__cxa_|__asan|__ubsan|__lsan|__sanitizer|__gcov)")
        continue()
    endif()
    if(symbol IN_LIST WRAPPED OR symbol IN_LIST NEVER_A_FILE_CALL)
        continue()
    endif()
    list(APPEND unwrapped ${symbol})
endforeach()
if(unwrapped)
    message(FATAL_ERROR "The core calls ${unwrapped}, which the failure-point test never makes fail: wrap it "
                        "(a line in tests/core/failure_points/failing_calls_list.hpp), or, if it "
                        "touches no file, list it in ${CMAKE_CURRENT_LIST_FILE}.")
endif()
message(STATUS "Every file-system call of the core is wrapped.")
