# SPDX-License-Identifier: GPL-3.0-or-later
# Writes to OUTPUT the part of README (the source's README.md) that a user of the installed
# package reads: the sections on building, presenting, tracing and exporting shows and the
# licence, without what concerns building the source, and with the demo's commands naming the
# installed programs and data.
# Usage: cmake -DREADME=README.md -DOUTPUT=README -P UserReadme.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${README}" text)
# Paragraphs are separated by blank lines; none of the fenced blocks kept holds one. Brackets
# and semicolons would bind or split CMake's list items, so they travel in disguise.
string(REPLACE "[" "<open-bracket>" text "${text}")
string(REPLACE "]" "<close-bracket>" text "${text}")
string(REPLACE ";" "<semicolon>" text "${text}")
string(REGEX REPLACE "\n\n+" ";" paragraphs "${text}")

set(builders_sections "Installing" "Where things are")
set(kept "")
set(in_builders_section FALSE)
foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^## ([^\n]*)")
        set(in_builders_section FALSE)
        if(CMAKE_MATCH_1 IN_LIST builders_sections)
            set(in_builders_section TRUE)
        endif()
    endif()
    if(in_builders_section)
        continue()
    endif()
    # The source's scripts and benchmarks, and pictures that live in the source only.
    if(paragraph MATCHES "scripts/|bench/" OR paragraph MATCHES "^!<open-bracket>")
        continue()
    endif()
    string(REPLACE "$PWD/build/data/" "/usr/share/marquelle/" paragraph "${paragraph}")
    string(REPLACE "build/data/" "/usr/share/marquelle/" paragraph "${paragraph}")
    string(REPLACE "build/bin/" "" paragraph "${paragraph}")
    string(REPLACE "<open-bracket>`LICENSE`<close-bracket>(LICENSE)"
        "/usr/share/common-licenses/GPL-3" paragraph "${paragraph}")
    string(APPEND kept "${paragraph}\n\n")
endforeach()
string(REGEX REPLACE "\n+$" "\n" kept "${kept}")
string(REPLACE "<open-bracket>" "[" kept "${kept}")
string(REPLACE "<close-bracket>" "]" kept "${kept}")
string(REPLACE "<semicolon>" ";" kept "${kept}")
file(WRITE "${OUTPUT}" "${kept}")
