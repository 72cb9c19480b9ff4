# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the menu entry at install time, for the prefix being installed to. Expects
# VELMORA_DESKTOP_TEMPLATE, VELMORA_BINDIR and VELMORA_DESKTOP_FILE.

if(IS_ABSOLUTE "${VELMORA_BINDIR}")
    set(VELMORA_LAUNCHER "${VELMORA_BINDIR}/velmora-launcher")
else()
    set(VELMORA_LAUNCHER "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}/velmora-launcher")
endif()

# Exec takes a quoted argument where the path holds a blank or a reserved character; inside the
# quotes, ", `, $ and \ are escaped with a backslash (and the backslash doubled once more for
# the key's own string escapes).
set(VELMORA_LAUNCHER_EXEC "${VELMORA_LAUNCHER}")
if(VELMORA_LAUNCHER MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`=%[]")
    string(REPLACE "\\" "\\\\\\\\" _escaped "${VELMORA_LAUNCHER}")
    string(REPLACE "\"" "\\\\\"" _escaped "${_escaped}")
    string(REPLACE "`" "\\\\`" _escaped "${_escaped}")
    string(REPLACE "$" "\\\\$" _escaped "${_escaped}")
    string(REPLACE "%" "%%" _escaped "${_escaped}")
    set(VELMORA_LAUNCHER_EXEC "\"${_escaped}\"")
endif()

configure_file("${VELMORA_DESKTOP_TEMPLATE}" "${VELMORA_DESKTOP_FILE}" @ONLY)
