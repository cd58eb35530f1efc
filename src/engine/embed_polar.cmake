# Writes the default polar file as a C++ string.
file(READ ${IN} text HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${text}")
file(WRITE ${OUT} "#include \"engine/polar.hpp\"\nnamespace veltrim {\nconst std::string& BuiltInDefaultPolarText() {\n    static const std::string text = \"${escaped}\";\n    return text;\n}\n} // namespace veltrim\n")
