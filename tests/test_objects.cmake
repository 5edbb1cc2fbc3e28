# Included by every CMakeLists.txt under tests/ that defines targets: each
# object compiled there carries the marker section of test_object_marker.h,
# so tests/package/no_test_objects.sh can tell a program holds none.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/test_object_marker.h>")
