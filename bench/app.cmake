add_executable(bench_filter_keystroke filter_keystroke.cpp)
target_link_libraries(bench_filter_keystroke PRIVATE tunora_app)

# Start-up: Tunora beside a minimal Qt Widgets window, run in turns.
add_executable(bench_startup_minimal_window startup_minimal_window.cpp)
target_link_libraries(bench_startup_minimal_window PRIVATE Qt6::Widgets tunora_flags)
add_executable(bench_startup startup.cpp)
target_link_libraries(bench_startup PRIVATE Qt6::Core tunora_flags)
target_compile_definitions(bench_startup PRIVATE
  TUNORA_PROGRAM="$<TARGET_FILE:tunora>"
  TUNORA_SAMPLEDIR="$<TARGET_FILE:tunora-sampledir>"
  MINIMAL_WINDOW="$<TARGET_FILE:bench_startup_minimal_window>")
add_dependencies(bench_startup tunora tunora-sampledir bench_startup_minimal_window)

# Big lists in the real window: filter keystroke and resident memory.
add_executable(bench_big_list big_list.cpp RadioBrowserSampleJson.cpp)
target_link_libraries(bench_big_list PRIVATE tunora_app tunora_radiobrowser tunora_sampledir tunora_flags)
# ui_MainWindow.h comes made with tunora_app.
set_target_properties(bench_big_list PROPERTIES AUTOUIC OFF)
target_compile_definitions(bench_big_list PRIVATE TUNORA_SAMPLEDIR="$<TARGET_FILE:tunora-sampledir>")
add_dependencies(bench_big_list tunora-sampledir)
