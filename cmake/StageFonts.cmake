# Font files copied into folders of the build at build time, each under the name its users look for.
# find_face(VARIABLE FILE FOLDER): the path of FILE, a face of a Debian font package, in FOLDER below /usr/share.
# stage_font(SOURCE FOLDER NAME): copies SOURCE to FOLDER/NAME and appends that to the caller's `staged`.
function(find_face Variable File Folder)
  # The faces are files of the build machine, also when the build is for another platform.
  find_file(${Variable} ${File} PATHS /usr/share PATH_SUFFIXES ${Folder} REQUIRED NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
endfunction()
function(stage_font Source Folder Name)
  add_custom_command(OUTPUT ${Folder}/${Name} COMMAND ${CMAKE_COMMAND} -E copy ${Source} ${Folder}/${Name}
    DEPENDS ${Source} VERBATIM)
  set(staged ${staged} ${Folder}/${Name} PARENT_SCOPE)
endfunction()
