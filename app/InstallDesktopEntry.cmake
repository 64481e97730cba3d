# Run by `cmake --install`: installs the desktop entry with its Exec naming the program by the
# full path it is installed under, so that the desktop starts it from a prefix that is not on
# PATH. The prefix is the one of this installation (`--prefix`), known only now; DESTDIR is
# not part of the path.
#   in: kelvaneDesktopSource, kelvaneDesktopBuilt, kelvaneBinDir, kelvaneDesktopDir
if(IS_ABSOLUTE "${kelvaneBinDir}")
    set(program "${kelvaneBinDir}/kelvane")
else()
    set(program "${CMAKE_INSTALL_PREFIX}/${kelvaneBinDir}/kelvane")
endif()
if(program MATCHES "[\n\r\t]")
    message(FATAL_ERROR "The desktop entry cannot name a program path with a line break or tab: ${program}")
endif()
# Exec's own quoting: a path of plain characters stands as it is; any other is put in double
# quotes with ", `, $ and \ escaped, and then, as in every string of the file, \ doubled again.
# A % is always doubled, as Exec reads %f and the like.
if(NOT program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
    string(REPLACE "\\" "\\\\" program "${program}")
    string(REPLACE "\"" "\\\"" program "${program}")
    string(REPLACE "`" "\\`" program "${program}")
    string(REPLACE "$" "\\$" program "${program}")
    string(REPLACE "\\" "\\\\" program "${program}")
    set(program "\"${program}\"")
endif()
string(REPLACE "%" "%%" program "${program}")

file(READ "${kelvaneDesktopSource}" entry)
string(FIND "${entry}" "\nExec=kelvane %f\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${kelvaneDesktopSource} has no line Exec=kelvane %f")
endif()
string(REPLACE "\nExec=kelvane %f\n" "\nExec=${program} %f\n" entry "${entry}")
file(WRITE "${kelvaneDesktopBuilt}" "${entry}")
if(NOT IS_ABSOLUTE "${kelvaneDesktopDir}")
    set(kelvaneDesktopDir "${CMAKE_INSTALL_PREFIX}/${kelvaneDesktopDir}")
endif()
file(INSTALL DESTINATION "${kelvaneDesktopDir}" TYPE FILE
    FILES "${kelvaneDesktopBuilt}")
