# kv350_gzip(FILE OUT_VAR): builds FILE.gz, compressed as Debian wants its
# manuals and changelogs (gzip -9n: best, and no name or time stamp, so that
# a package built twice is the same), and sets OUT_VAR to its path.
function(kv350_gzip file out_var)
  set(gz ${file}.gz)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9nc ${file} > ${gz}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzip-${name} ALL DEPENDS ${gz})
  set(${out_var} ${gz} PARENT_SCOPE)
endfunction()
