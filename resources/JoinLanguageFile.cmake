# Joins the language sources (sorted by file name) into one language file.
# Each source line is "<number><TAB><text>" or a comment starting with '#'.
list(SORT INPUTS)
set(joined "# Marvek language file: <number><TAB><text>, escapes \\n \\t \\\\\n")
foreach(f IN LISTS INPUTS)
  file(READ ${f} body)
  get_filename_component(name ${f} NAME)
  string(APPEND joined "# from ${name}\n${body}")
  if(NOT body MATCHES "\n$")
    string(APPEND joined "\n")
  endif()
endforeach()
file(WRITE ${OUTPUT}.tmp "${joined}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
