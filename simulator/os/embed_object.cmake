# Writes the object file INPUT as a C++ array of bytes into OUTPUT: cmake -DINPUT=... -DOUTPUT=... -P
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
if(length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in a debugger.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Generated from lc2os.obj at build time.\n"
  "#include \"os_image.h\"\n\n"
  "namespace {\nconst uint8_t kImage[] = {\n${bytes}\n};\n}  // namespace\n\n"
  "std::span<const uint8_t> OperatingSystemObject() { return kImage; }\n")
