// The Win32 calls a save makes that the failure tests can make fail, one a
// line, and the clock it waits by, which they replace. tests/CMakeLists.txt reads this list for the linker's --wrap
// options, and tests/core/windows/failing_calls_cover_test.sh checks that
// every system call the core imports is here or named there as one that
// cannot fail a save.
//
//   ORBELIN_FAILING_CALL(name, value)  fails before it acts, returning value
//   ORBELIN_CLOSING_CALL(name)         closes, then reports a failure
//   ORBELIN_STATUS_CALL(name)          fails before it acts, returning the error itself
//   ORBELIN_OWN_WRAPPER(name)          has its own wrapper in failing_calls.cpp
//   ORBELIN_CLOCK_CALL(name)           never fails; the tests' clock while counting
ORBELIN_FAILING_CALL(AccessCheck, FALSE)
ORBELIN_FAILING_CALL(DeleteFileW, FALSE)
ORBELIN_FAILING_CALL(DuplicateToken, FALSE)
ORBELIN_FAILING_CALL(FlushFileBuffers, FALSE)
ORBELIN_FAILING_CALL(GetFileInformationByHandle, FALSE)
ORBELIN_FAILING_CALL(GetFileType, FILE_TYPE_UNKNOWN)
ORBELIN_FAILING_CALL(GetFullPathNameW, 0)
ORBELIN_FAILING_CALL(GetTokenInformation, FALSE)
ORBELIN_FAILING_CALL(OpenProcessToken, FALSE)
ORBELIN_FAILING_CALL(ReadFile, FALSE)
ORBELIN_STATUS_CALL(GetSecurityInfo)
ORBELIN_STATUS_CALL(SetSecurityInfo)
ORBELIN_CLOSING_CALL(CloseHandle)
ORBELIN_OWN_WRAPPER(CreateFileW)
ORBELIN_OWN_WRAPPER(SetFileInformationByHandle)
ORBELIN_OWN_WRAPPER(WriteFile)
ORBELIN_CLOCK_CALL(GetTickCount64)
ORBELIN_CLOCK_CALL(Sleep)
