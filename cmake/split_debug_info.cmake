# The DLL a player installs carries neither its symbol table nor its debug sections, which
# are most of its size; they go into <name>.debug beside it. The DLL names that file in
# its .gnu_debuglink section, with the file's CRC, so that gdb finds it next to the DLL and
# addr2line given the file turns a crash address into a function and a line.
function(quiverna_split_debug_info target)
  # Without it the build would fail only at the DLL's last step, on a command named
  # CMAKE_OBJCOPY-NOTFOUND.
  if(NOT CMAKE_OBJCOPY)
    get_filename_component(compiler_name "${CMAKE_CXX_COMPILER}" NAME)
    string(REGEX MATCH "^[^+]*-" tool_prefix "${compiler_name}")
    message(FATAL_ERROR "No objcopy to move the symbols and debug sections of ${target} into its .debug file: "
      "looked for ${tool_prefix}objcopy beside ${CMAKE_CXX_COMPILER} and on the PATH. "
      "Install binutils-mingw-w64-x86-64, or give its path as CMAKE_OBJCOPY.")
  endif()
  set(module $<TARGET_FILE:${target}>)
  set(debug_file $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${module} ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file} ${module}
    COMMENT "Moving the symbols and debug sections of ${target} into $<TARGET_FILE_BASE_NAME:${target}>.debug"
    VERBATIM)
endfunction()
