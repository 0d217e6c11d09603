# Writes the manual page tesmira.1 from data/tesmira.1.in, its section KEYS made from the key table
# of README.md ("| Where | Key | What it does |"), so that the two never differ:
#   cmake -DREADME=README.md -DTEMPLATE=data/tesmira.1.in -DOUTPUT=tesmira.1
#         -DPROJECT_VERSION=1.0.0 -DTESMIRA_RELEASE_DATE=2026-12-15 -P man-page.cmake
# Each group of rows with the same "Where" becomes a subsection, each row a tagged paragraph: the
# keys in bold, then what they do.
file(READ "${README}" readme)
# CMake lists split at ";" and treat brackets specially; the table's text keeps both.
string(REPLACE ";" "<semicolon>" readme "${readme}")
string(REPLACE "[" "<open>" readme "${readme}")
string(REPLACE "]" "<close>" readme "${readme}")
string(REGEX MATCH "\n\\| Where \\| Key \\| What it does \\|\n\\|[-|]+\\|\n(\\|[^\n]*\n)+" table
       "${readme}")
if(table STREQUAL "")
  message(FATAL_ERROR "${README} has no key table (| Where | Key | What it does |)")
endif()
string(REGEX REPLACE "^\n[^\n]*\n[^\n]*\n" "" rows "${table}")
string(REGEX REPLACE "\n$" "" rows "${rows}")
string(REPLACE "\n" ";" rows "${rows}")

# A cell's Markdown as roff: backslashes escaped, `code` in bold, no line starting with a dot.
function(roff_text markdown result)
  string(REPLACE "\\" "\\e" text "${markdown}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(keys "")
set(where_before "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^\\| (.+) \\| (.+) \\| (.+) \\|$")
    message(FATAL_ERROR "${README}: a row of the key table that is not three cells: ${row}")
  endif()
  set(where "${CMAKE_MATCH_1}")
  set(key "${CMAKE_MATCH_2}")
  set(what "${CMAKE_MATCH_3}")
  if(NOT where STREQUAL where_before)
    string(SUBSTRING "${where}" 0 1 first)
    string(SUBSTRING "${where}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    roff_text("${first}${rest}" heading)
    string(APPEND keys ".SS ${heading}\n")
    set(where_before "${where}")
  endif()
  roff_text("${key}" key)
  roff_text("${what}" what)
  string(APPEND keys ".TP\n.B ${key}\n${what}\n")
endforeach()
string(REGEX REPLACE "\n$" "" keys "${keys}")
string(REPLACE "<semicolon>" ";" keys "${keys}")
string(REPLACE "<open>" "[" keys "${keys}")
string(REPLACE "<close>" "]" keys "${keys}")
set(TESMIRA_MAN_KEYS "${keys}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
