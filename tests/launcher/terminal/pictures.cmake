# Included by the CMakeLists.txt beside it. The launcher's picture in graphics
# terminals: the probe's replies, the
# layout, the sixel and kitty frames against a model terminal; the real
# launcher on a pseudo-terminal answering as a graphics terminal, and in
# xterm (sixel) and kitty under Xvfb.
sports_unit_tests(launcher_picture_tests SOURCES picture_terminal.cpp picture_output_test.cpp terminal_probe_test.cpp
                  LIBRARIES platform_terminal launcher_core PkgConfig::SIXEL ZLIB::ZLIB)

if(NOT TARGET launcher)
  return()
endif()
add_executable(picture_screen_check picture_screen_check.cpp)
target_link_libraries(picture_screen_check PRIVATE launcher_core platform_terminal)
# The real launcher on a pseudo-terminal answering as a graphics terminal:
# protocol | columns | rows | cell width | cell height.
add_executable(picture_session picture_session.cpp picture_terminal.cpp)
target_link_libraries(picture_session PRIVATE launcher_core platform_terminal PkgConfig::SIXEL ZLIB::ZLIB util)
# A picture fits any size; in the largest, the sixel picture keeps to the
# largest image the model terminal says it draws (1200 x 900).
set(session_cases
  "kitty|100|40|6|13"
  "kitty|200|60|10|20"
  "sixel|80|25|9|17"
  "kitty|80|24|8|16"
  "sixel|40|12|8|16"
  "sixel|200|70|10|20")
foreach(case ${session_cases})
  sports_case_fields("${case}" protocol columns rows cell_width cell_height)
  sports_e2e_test(launcher_picture_session_${protocol}_${columns}x${rows}
    COMMAND picture_session $<TARGET_FILE:launcher> ${CMAKE_SOURCE_DIR}/data ${protocol} ${columns} ${rows}
            ${cell_width} ${cell_height})
endforeach()
sports_e2e_test(launcher_picture_session_down_typed_during_the_question
  COMMAND picture_session $<TARGET_FILE:launcher> ${CMAKE_SOURCE_DIR}/data kitty 100 40 6 13 typed-ahead)

add_executable(terminal_winsize terminal_winsize.cpp)
foreach(terminal xterm kitty)
  sports_e2e_test(launcher_picture_in_${terminal}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/graphics_terminal.sh ${terminal} $<TARGET_FILE:launcher>
            $<TARGET_FILE:picture_screen_check> $<TARGET_FILE:terminal_winsize> ${CMAKE_SOURCE_DIR}/data)
endforeach()

# Terminals (and a kernel) that tell sizes beyond all bounds: blocks, in
# bounded memory.
add_executable(hostile_session hostile_session.cpp)
target_link_libraries(hostile_session PRIVATE util)
foreach(reply huge_cell huge_text_area cell_of_2000_lines huge_kernel_size huge_sixel_limit)
  sports_e2e_test(launcher_picture_session_hostile_${reply}
    COMMAND hostile_session $<TARGET_FILE:launcher> ${CMAKE_SOURCE_DIR}/data ${reply})
endforeach()
