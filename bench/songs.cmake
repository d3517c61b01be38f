# The songs playing now: probes against the sample service, and the song
# search over a directory of 10,000 streams beside the name search. Print
# figures; assert nothing.
add_executable(bench_song_probes ${CMAKE_CURRENT_SOURCE_DIR}/song_probes.cpp)
target_link_libraries(bench_song_probes PRIVATE tunora_tap tunora_sampledir)
add_executable(bench_song_search ${CMAKE_CURRENT_SOURCE_DIR}/song_search.cpp)
target_link_libraries(bench_song_search PRIVATE tunora_icecast tunora_sampledir)
