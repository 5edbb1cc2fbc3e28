/* Forced into every object compiled from tests/ (tests/test_objects.cmake).
   The section survives linking and stripping, so a shipped program that
   carries it holds test code: the package tests look for it. */
__attribute__((used, section(".tstobj"))) static const char orbelin_test_object = 1;
