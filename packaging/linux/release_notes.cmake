# This version's entry in NEWS, for the metainfo's release and the Debian
# changelog: sets ORBELIN_RELEASE_DATE (YYYY-MM-DD), ORBELIN_RELEASE_XML
# (the entry as AppStream markup: its paragraph, then its list) and
# ORBELIN_CHANGELOG_TEXT (the same as a Debian changelog entry's lines).
# An entry is a header "Orbelin VERSION, DATE" underlined with "=", one
# paragraph, and a list whose items start with "- " (continued indented).
file(READ ${PROJECT_SOURCE_DIR}/NEWS news)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT news MATCHES "\nOrbelin ${version_pattern}, ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\n=+\n\n")
    message(FATAL_ERROR "NEWS has no entry \"Orbelin ${PROJECT_VERSION}, YYYY-MM-DD\" for this version")
endif()
set(ORBELIN_RELEASE_DATE ${CMAKE_MATCH_1})
string(FIND "${news}" "${CMAKE_MATCH_0}" start)
string(LENGTH "${CMAKE_MATCH_0}" header_length)
math(EXPR start "${start} + ${header_length}")
string(SUBSTRING "${news}" ${start} -1 entry)
# The entry ends where the next one's header begins.
string(REGEX REPLACE "\n+Orbelin [0-9.]+, [0-9-]+\n=+\n.*$" "" entry "${entry}")
string(STRIP "${entry}" entry)
string(FIND "${entry}" "\n\n- " list_start)
if(list_start LESS 0)
    message(FATAL_ERROR "NEWS: the ${PROJECT_VERSION} entry has no list of changes after its paragraph")
endif()
string(SUBSTRING "${entry}" 0 ${list_start} paragraph)
math(EXPR list_start "${list_start} + 2")
string(SUBSTRING "${entry}" ${list_start} -1 items)

# The Debian changelog: the paragraph as the first item, every line
# indented under its star.
string(REPLACE "\n" "\n    " changelog_paragraph "${paragraph}")
string(REGEX REPLACE "(^|\n)- " "\\1  * " changelog_items "${items}")
string(REGEX REPLACE "\n  ([^ *])" "\n    \\1" changelog_items "${changelog_items}")
set(ORBELIN_CHANGELOG_TEXT "  * ${changelog_paragraph}\n${changelog_items}")

# AppStream: text escaped, lines joined, one <li> per item.
function(orbelin_xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REGEX REPLACE "\n *" " " text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
orbelin_xml_text(xml_paragraph "${paragraph}")
# A list splits at ";": those of the text are kept aside while it is split.
string(REPLACE ";" "<semicolon>" items_kept "${items}")
string(REGEX REPLACE "(^|\n)- " ";" item_list "${items_kept}")
set(xml_items "")
foreach(item IN LISTS item_list)
    if(NOT item STREQUAL "")
        string(REPLACE "<semicolon>" ";" item "${item}")
        orbelin_xml_text(xml_item "${item}")
        string(STRIP "${xml_item}" xml_item)
        string(APPEND xml_items "\n          <li>${xml_item}</li>")
    endif()
endforeach()
set(ORBELIN_RELEASE_XML "<p>${xml_paragraph}</p>\n        <ul>${xml_items}\n        </ul>")

# The changelog's date, as RFC 5322 wants it: the weekday by Zeller's rule.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${ORBELIN_RELEASE_DATE}")
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
set(zeller_year ${year})
set(zeller_month ${month})
if(month LESS 3)
    math(EXPR zeller_year "${year} - 1")
    math(EXPR zeller_month "${month} + 12")
endif()
math(EXPR weekday "(${day} + (13 * (${zeller_month} + 1)) / 5 + ${zeller_year} + ${zeller_year} / 4 - ${zeller_year} / 100 + ${zeller_year} / 400) % 7")
set(weekdays Sat Sun Mon Tue Wed Thu Fri)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
list(GET months ${month_index} month_name)
set(ORBELIN_CHANGELOG_DATE "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 12:00:00 +0000")
