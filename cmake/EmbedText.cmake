# Embeds a text file byte for byte in a C++ source as a std::string_view constant.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake)
#   lumarin_embed_text(<target> <input file> <symbol> [NAMESPACE <ns>] [INCLUDE <header>])
#
# adds a generated <symbol>.cpp to <target> that defines
#   extern const std::string_view <symbol>;
# inside namespace <ns>, after including <header> (which should declare it). The source is
# regenerated at build time whenever the input file changes.
#
# Run with -P, this same file does the generation: cmake -DEMBED_INPUT=... -DEMBED_OUTPUT=...
# -DEMBED_SYMBOL=... [-DEMBED_NAMESPACE=...] [-DEMBED_INCLUDE=...] -P EmbedText.cmake

set(_LUMARIN_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(lumarin_embed_text target input symbol)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "NAMESPACE;INCLUDE" "")
  get_filename_component(input ${input} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND}
            -DEMBED_INPUT=${input} -DEMBED_OUTPUT=${output} -DEMBED_SYMBOL=${symbol}
            -DEMBED_NAMESPACE=${ARG_NAMESPACE} -DEMBED_INCLUDE=${ARG_INCLUDE}
            -P ${_LUMARIN_EMBED_TEXT_SCRIPT}
    DEPENDS ${input} ${_LUMARIN_EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${input} as ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(_var EMBED_INPUT EMBED_OUTPUT EMBED_SYMBOL)
    if(NOT DEFINED ${_var} OR "${${_var}}" STREQUAL "")
      message(FATAL_ERROR "EmbedText.cmake: ${_var} is not set")
    endif()
  endforeach()

  file(READ ${EMBED_INPUT} _hex HEX)
  string(LENGTH "${_hex}" _hex_length)
  math(EXPR _size "${_hex_length} / 2")
  # Every byte as a \xNN escape, so the compiler's character set never touches the text; 32 bytes
  # per line as adjacent literals.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" _escaped "${_hex}")
  string(REPEAT "\\\\x[0-9a-f][0-9a-f]" 32 _line_pattern)
  string(REGEX REPLACE "(${_line_pattern})" "\\1\"\n    \"" _escaped "${_escaped}")

  set(_text "// Generated from ${EMBED_INPUT} by cmake/EmbedText.cmake; do not edit.\n")
  if(EMBED_INCLUDE)
    string(APPEND _text "#include \"${EMBED_INCLUDE}\"\n")
  endif()
  string(APPEND _text "\n#include <string_view>\n\n")
  if(EMBED_NAMESPACE)
    string(APPEND _text "namespace ${EMBED_NAMESPACE} {\n\n")
  endif()
  string(APPEND _text
    "namespace {\n"
    "constexpr char ${EMBED_SYMBOL}Bytes[] =\n"
    "    \"${_escaped}\";\n"
    "}  // namespace\n\n"
    "extern const std::string_view ${EMBED_SYMBOL}{${EMBED_SYMBOL}Bytes, ${_size}};\n")
  if(EMBED_NAMESPACE)
    string(APPEND _text "\n}  // namespace ${EMBED_NAMESPACE}\n")
  endif()

  file(WRITE ${EMBED_OUTPUT} "${_text}")
endif()
