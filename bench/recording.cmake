# Benchmark of the child-process wrapper: 100 MiB of standard error relayed
# to a controller, beside cat, with the longest event-loop stall. Prints
# figures; asserts nothing.
add_executable(bench_recording_stderr_relay ${CMAKE_CURRENT_SOURCE_DIR}/recording_stderr_relay.cpp)
target_link_libraries(bench_recording_stderr_relay PRIVATE tunora_recording_core)
