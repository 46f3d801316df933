# The DLL a player installs carries neither its symbol table nor its debug sections, which
# are most of its size; they go into <name>.debug beside it. The DLL names that file in
# its .gnu_debuglink section, with the file's CRC, so that gdb finds it next to the DLL and
# addr2line given the file turns a crash address into a function and a line.
function(quiverna_split_debug_info target)
  set(module $<TARGET_FILE:${target}>)
  set(debug_file $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${module} ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file} ${module}
    COMMENT "Moving the symbols and debug sections of ${target} into $<TARGET_FILE_BASE_NAME:${target}>.debug"
    VERBATIM)
endfunction()
