# Build step: the windows' icon, committed as bare pixels (R, G, B, A a
# pixel, SIZE x SIZE, made from the menu's logo by make_icon), as data the
# window layer compiles in: kWindowIcon, 0xAARRGGBB a pixel.
#   cmake -DIN=window_icon.rgba -DSIZE=64 -DOUT=window_icon.cpp -P window_icon.cmake
file(SIZE ${IN} bytes)
math(EXPR wanted "${SIZE} * ${SIZE} * 4")
if(NOT bytes EQUAL wanted)
  message(FATAL_ERROR "${IN} holds ${bytes} bytes, not the ${wanted} of a ${SIZE} x ${SIZE} icon")
endif()
file(READ ${IN} hex HEX)
string(TOUPPER "${hex}" hex)
# Each pixel's R G B A as 0xAARRGGBB, a row of the icon a line.
math(EXPR row_hex "${SIZE} * 8")
math(EXPR last_row "${SIZE} - 1")
set(words "")
foreach(row RANGE ${last_row})
  math(EXPR at "${row} * ${row_hex}")
  string(SUBSTRING "${hex}" ${at} ${row_hex} line)
  string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\1\\2\\3u, " line "${line}")
  string(STRIP "${line}" line)
  string(APPEND words "${line}\n")
endforeach()
file(WRITE ${OUT}.part "// Made at build time from the committed ${SIZE} x ${SIZE} icon; do not edit.\n"
     "#include \"platform/window/window_icon.h\"\n\n"
     "const int platform::kWindowIconSize = ${SIZE};\n"
     "const uint32_t platform::kWindowIcon[] = {\n${words}};\n")
file(RENAME ${OUT}.part ${OUT})
