# Writes a copy of a Designer form for a bare Qt baseline: each class the form declares in its
# <customwidgets> becomes the Qt class it extends there, so that uic builds the same layout
# from plain Qt classes; the form's own class is renamed, so that both can live in one program.
#
#   cmake -DINPUT=form.ui -DOUTPUT=copy.ui -DFORM_CLASS=Name
#         [-DCLASSES=Ours=QClass,...]      a Qt class other than the one extended
#         [-DPROPERTIES=ours=qtName,...]    a property of ours that a Qt class has by another name
#         [-DDYNAMIC=name,...]              properties the Qt classes lack, kept as dynamic
#                                           properties, an enumerator of ours as its text
#         -P plainqt.cmake
#
# A property of ours named in none of these lists makes uic's output fail to compile, which is
# the point: the copy never drops what the form says without being told to.

foreach(list CLASSES PROPERTIES DYNAMIC)
    string(REPLACE "," ";" ${list} "${${list}}")
endforeach()

file(READ "${INPUT}" form)

string(REGEX MATCHALL "<class>[A-Za-z0-9_]+</class>[ \t\r\n]*<extends>[A-Za-z0-9_]+</extends>"
       pairs "${form}")
foreach(pair IN LISTS pairs)
    string(REGEX REPLACE "<class>([A-Za-z0-9_]+)</class>.*" "\\1" ours "${pair}")
    string(REGEX REPLACE ".*<extends>([A-Za-z0-9_]+)</extends>" "\\1" plain "${pair}")
    foreach(override IN LISTS CLASSES)
        if(override MATCHES "^${ours}=(.+)$")
            set(plain "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    string(REPLACE "class=\"${ours}\"" "class=\"${plain}\"" form "${form}")
endforeach()
string(REGEX REPLACE "[ \t]*<customwidgets>.*</customwidgets>[ \t]*\r?\n" "" form "${form}")
if(form MATCHES "<customwidget")
    message(FATAL_ERROR "${INPUT}: its <customwidgets> could not be taken out")
endif()

# The form's own class: the first <class>, now the only one.
string(REGEX REPLACE "<class>[A-Za-z0-9_]+</class>" "<class>${FORM_CLASS}</class>" form "${form}")

foreach(rename IN LISTS PROPERTIES)
    string(REGEX REPLACE "=.*" "" ours "${rename}")
    string(REGEX REPLACE ".*=" "" plain "${rename}")
    # A picture of ours is an icon set; a Qt label's is a pixmap.
    if(plain STREQUAL "pixmap")
        string(REGEX REPLACE
               "<property name=\"${ours}\">([ \t\r\n]*)<iconset resource=\"([^\"]*)\"><normaloff>([^<]*)</normaloff>[^<]*</iconset>"
               "<property name=\"pixmap\">\\1<pixmap resource=\"\\2\">\\3</pixmap>" form "${form}")
    endif()
    string(REPLACE "<property name=\"${ours}\">" "<property name=\"${plain}\">" form "${form}")
endforeach()

foreach(name IN LISTS DYNAMIC)
    # An enumerator or a set of ours names a class that is not there: it is kept as its text.
    string(REGEX REPLACE
           "<property name=\"${name}\">([ \t\r\n]*)<(enum|set)>([^<]*)</(enum|set)>"
           "<property name=\"${name}\">\\1<string notr=\"true\">\\3</string>" form "${form}")
    string(REPLACE "<property name=\"${name}\">" "<property name=\"${name}\" stdset=\"0\">" form
           "${form}")
endforeach()

# Written only when it changes, so that what uic makes of it is not built again for nothing.
set(previous "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL form)
    file(WRITE "${OUTPUT}" "${form}")
endif()
