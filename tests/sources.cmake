quiverna_test(debug_log_tests SOURCES debug_log_tests.cpp)
quiverna_test(base64_tests SOURCES base64_tests.cpp)
