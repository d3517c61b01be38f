# Listening that lasts and starts quickly, with the real mplayer and
# streamripper against the sample service. Print figures; assert nothing.
# The soak: play and record for minutes with the upstream cut in turn.
add_executable(bench_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak.cpp)
target_link_libraries(bench_soak PRIVATE tunora_recording_core tunora_station tunora_sampledir)
# From Play to sound, beside mplayer alone, and the zap.
add_executable(bench_click_to_sound ${CMAKE_CURRENT_SOURCE_DIR}/click_to_sound.cpp)
target_link_libraries(bench_click_to_sound PRIVATE tunora_station tunora_sampledir)
