# Joins the language sources into one language file (format: docs/ARCHITECTURE.md).
#
#   -DOUTPUT=<file>         the language file to write
#   -DLANGUAGE=<ABC>        three-letter language abbreviation for the header
#   -DVERSION=<text>        the program version the file is built for
#   -DINPUTS=<a|b|...>      text sources: lines "<number><TAB><text>" or comments starting with '#'
#   -DDIALOGS=<a|b|...>     dialog layout sources: "dialog", "control" and "end" records, and
#                           "toolbar" records (number, button width and height, commands)
#   -DBITMAPS=<a|b|...>     image files named "<number>_<NAME>.png|bmp" or "<number>.png|bmp"
#
# Fails on a malformed line and on a number (or name) given twice, naming both places.
foreach(required OUTPUT LANGUAGE VERSION)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "JoinLanguageFile: ${required} is not set")
  endif()
endforeach()

foreach(list INPUTS DIALOGS BITMAPS)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

set(joined "MARVEK-LTK\t1\nlanguage\t${LANGUAGE}\nversion\t${VERSION}\n")

# Remembers <key> as defined in <where>; fails when it was defined before.
macro(claim kind key where)
  if(DEFINED "claimed_${kind}_${key}")
    message(FATAL_ERROR "JoinLanguageFile: ${kind} ${key} is defined twice: in ${claimed_${kind}_${key}} and in ${where}")
  endif()
  set("claimed_${kind}_${key}" "${where}")
endmacro()

# Reads a source file and normalises its line ends; every source ends with a line end.
function(read_source path out)
  file(READ "${path}" body)
  string(REPLACE "\r\n" "\n" body "${body}")
  if(NOT body STREQUAL "" AND NOT body MATCHES "\n$")
    string(APPEND body "\n")
  endif()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

# Fails when <body> holds a line that matches <regex> (anchored at a line start).
function(refuse_lines body regex what name)
  string(REGEX MATCH "(^|\n)(${regex})" bad "${body}")
  if(bad)
    string(STRIP "${bad}" bad)
    message(FATAL_ERROR "JoinLanguageFile: ${name}: ${what}: \"${bad}\"")
  endif()
endfunction()

list(SORT INPUTS)
foreach(f IN LISTS INPUTS)
  read_source("${f}" body)
  get_filename_component(name "${f}" NAME)
  # Every line is a comment, empty, or a number, a tab and the text.
  refuse_lines("${body}" "[^#\n0-9][^\n]*" "a line is neither a comment nor a numbered text" "${name}")
  refuse_lines("${body}" "[0-9]+([^0-9\t\n][^\n]*)?(\n|$)" "a numbered text needs a tab after its number" "${name}")
  string(REGEX MATCHALL "(^|\n)[0-9]+\t" numbers "${body}")
  foreach(number IN LISTS numbers)
    string(STRIP "${number}" number)
    math(EXPR number "${number}")  # 007 and 7 are the same number
    claim(text "${number}" "${name}")
  endforeach()
  string(APPEND joined "# from ${name}\n${body}")
endforeach()

list(SORT DIALOGS)
foreach(f IN LISTS DIALOGS)
  read_source("${f}" body)
  get_filename_component(name "${f}" NAME)
  # Every line is a comment, empty, "end", or a dialog or control record of nine fields.
  set(field "\t[^\t\n]+")
  set(record "${field}${field}${field}${field}${field}${field}${field}${field}")
  string(REPLACE "\n" "\n\n" rest "\n${body}")  # each line now starts after a line end of its own
  string(REGEX REPLACE "\n(#[^\n]*|end|dialog${record}|control${record}|font\t[0-9]+\t[^\t\n]+|toolbar\t[0-9]+\t[0-9]+\t[0-9]+\t[0-9]+(,[0-9]+)*)\n" "\n" rest "${rest}")
  string(REGEX MATCH "[^\n]+" bad "${rest}")
  if(bad)
    message(FATAL_ERROR "JoinLanguageFile: ${name}: bad dialog line \"${bad}\" (want nine-field dialog or control records, font lines, end, toolbar lines, comments)")
  endif()
  string(REGEX MATCHALL "(^|\n)toolbar\t[0-9]+" bars "${body}")
  foreach(bar IN LISTS bars)
    string(REGEX REPLACE ".*\t" "" number "${bar}")
    claim(toolbar "${number}" "${name}")
  endforeach()
  string(REGEX MATCHALL "(^|\n)dialog\t[^\t\n]*\t[^\t\n]*" heads "${body}")
  foreach(head IN LISTS heads)
    string(STRIP "${head}" head)
    string(REPLACE "\t" ";" head "${head}")
    list(GET head 1 number)
    list(GET head 2 dialog_name)
    claim(dialog "${number}" "${name}")
    if(NOT dialog_name STREQUAL "-")
      string(TOUPPER "${dialog_name}" upper)
      claim(dialog-name "${upper}" "${name}")
    endif()
  endforeach()
  string(APPEND joined "# from ${name}\n${body}")
endforeach()

list(SORT BITMAPS)
foreach(f IN LISTS BITMAPS)
  get_filename_component(name "${f}" NAME)
  if(NOT name MATCHES "^([0-9]+)(_([A-Za-z0-9_]+))?\\.(png|bmp|PNG|BMP)$")
    message(FATAL_ERROR "JoinLanguageFile: bitmap ${name}: name it <number>_<NAME>.png or <number>.png")
  endif()
  set(number "${CMAKE_MATCH_1}")
  set(bitmap_name "${CMAKE_MATCH_3}")
  string(TOLOWER "${CMAKE_MATCH_4}" format)
  claim(bitmap "${number}" "${name}")
  if(bitmap_name STREQUAL "")
    set(bitmap_name "-")
  else()
    string(TOUPPER "${bitmap_name}" upper)
    claim(bitmap-name "${upper}" "${name}")
  endif()
  file(READ "${f}" hex HEX)
  string(APPEND joined "bitmap\t${number}\t${bitmap_name}\t${format}\t${hex}\n")
endforeach()

file(WRITE "${OUTPUT}.tmp" "${joined}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
