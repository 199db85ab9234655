# cmake -DLAYOUT=<unit1.ui> -DOUTPUT=<storedtable.cpp> -P storedtable.cmake
#
# Writes the award table that the window's stored layout carries, the text of the hidden memo
# Memo1, as a C++ array for the engine, so that the command line has the table without the
# window. The layout stays the one place the table is kept; this copy is made at every build
# and fails the build if the text is not 400 cells of the three forms a cell may take.

file(READ "${LAYOUT}" layout)

string(FIND "${layout}" "name=\"Memo1\"" memo)
if(memo EQUAL -1)
    message(FATAL_ERROR "${LAYOUT}: no widget Memo1")
endif()
string(SUBSTRING "${layout}" ${memo} -1 layout)
# The memo's own text: its first plainText property, before any other widget opens.
string(FIND "${layout}" "<property name=\"plainText\">" property)
string(FIND "${layout}" "<widget " next_widget)
if(property EQUAL -1 OR (NOT next_widget EQUAL -1 AND next_widget LESS property))
    message(FATAL_ERROR "${LAYOUT}: Memo1 has no plainText of its own")
endif()
string(SUBSTRING "${layout}" ${property} -1 layout)
if(NOT layout MATCHES "^<property name=\"plainText\">[ \t\r\n]*<string[^>]*>([^<]*)</string>")
    message(FATAL_ERROR "${LAYOUT}: Memo1's plainText is not one plain string")
endif()
set(text "${CMAKE_MATCH_1}")

string(REPLACE "\n" ";" cells "${text}")
list(LENGTH cells count)
if(NOT count EQUAL 400)
    message(FATAL_ERROR "${LAYOUT}: Memo1 holds ${count} lines, not the 400 of the award table")
endif()

set(rows "")
set(row "")
set(line 0)
foreach(cell IN LISTS cells)
    if(NOT cell MATCHES "^([1-9][0-9]*|\\*\\*|-)$")
        math(EXPR level "${line} / 20 + 1")
        math(EXPR rating "${line} % 20 + 1")
        message(FATAL_ERROR "${LAYOUT}: Memo1 line ${line} (level ${level}, CR ${rating}) "
                            "is \"${cell}\", neither a number nor ** nor -")
    endif()
    string(APPEND row " u\"${cell}\",")
    math(EXPR line "${line} + 1")
    math(EXPR column "${line} % 20")
    if(column EQUAL 0)
        string(APPEND rows "   ${row}\n")
        set(row "")
    endif()
endforeach()

file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [=[
// Made by the build from the hidden memo of mainwindow/unit1.ui, where the table is kept.
#include "storedtable.h"

namespace award {

// One row of 20 Challenge Ratings per level.
const std::array<QStringView, tableLines> storedTable{
@rows@};

} // namespace award
]=] @ONLY)
