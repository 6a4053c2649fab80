# Included by the CMakeLists.txt beside it. golf and the instructions in
# their own window: the text picture on the virtual clock, and the real
# programs under a virtual X server.
if(NOT TARGET golf OR NOT TARGET instructions OR NOT TARGET football)
  return()
endif()

add_executable(text_screen_check text_screen_check.cpp)
target_link_libraries(text_screen_check PRIVATE window_shot platform_text_picture console_testing instructions_core
                      golf_core football_core)

add_executable(send_close send_close.cpp)
target_link_libraries(send_close PRIVATE X11::X11)

set(e2e ${CMAKE_CURRENT_SOURCE_DIR}/text_window.sh)
set(fixtures ${CMAKE_SOURCE_DIR}/tests/golf)
# The scenarios that read the window's screens back cell by cell, with and
# without a window manager; then those about other things.
set(screen_scenarios golf_to_the_first_hole instructions_pages resize football_first_screens window_keys)
set(other_scenarios close_ends_with_0 killed_window_ends_with_0 destroyed_window_ends_with_0
                    lost_server_ends_with_0 full_screen place_kept place_hostile
                    place_links_of_another_user
                    break_keys identity smallest_size ten_openings full_screen_kept
                    window_without_desktop)
foreach(scenario ${screen_scenarios} ${other_scenarios})
  set(declare sports_e2e_test)
  if(scenario IN_LIST screen_scenarios)
    set(declare sports_window_e2e_test)
  endif()
  cmake_language(CALL ${declare} text_window_${scenario}
    COMMAND ${e2e} ${scenario} $<TARGET_FILE:golf> $<TARGET_FILE:instructions>
            $<TARGET_FILE:text_screen_check> $<TARGET_FILE:send_close> ${fixtures}
            $<TARGET_FILE:football> $<TARGET_FILE:help_check>)
endforeach()
sports_e2e_test(text_window_when_the_terminal_is_too_small
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/small_terminal.sh $<TARGET_FILE:golf> $<TARGET_FILE:send_close>)
