# What `cmake --install` puts where, and the packages CPack makes of it:
#   cpack -G DEB    lossless_VERSION-1_ARCH.deb (Linux)
#   cpack -G ZIP    lossless-VERSION-win64.zip (mingw-w64 build, one top folder)
include(GNUInstallDirs)

set(LOSSLESS_WEB_DIR "" CACHE PATH
    "Folder of the built web page (build-web/web), installed as web/ (empty: no page)")
set(LOSSLESS_MAINTAINER "the lossless developers <lossless@example.org>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")

set(lossless_programs lossless)
foreach(program lossless-explain lossless-normalize lossless-exercise lossless-check)
  if(TARGET ${program})
    list(APPEND lossless_programs ${program})
  endif()
endforeach()

if(WIN32)
  # A folder to unpack and use: the programs at its top, the texts as .txt
  # with CR LF line ends for Notepad.
  set(lossless_bin_dir .)
  set(lossless_doc_dir .)
  set(lossless_web_dir web)
else()
  set(lossless_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(lossless_doc_dir ${CMAKE_INSTALL_DOCDIR})
  set(lossless_web_dir ${CMAKE_INSTALL_DATADIR}/lossless/web)
endif()

install(TARGETS ${lossless_programs} RUNTIME DESTINATION ${lossless_bin_dir})

file(GLOB lossless_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
# Answers to the examples, for lossless-check.
file(GLOB lossless_answer_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/check/*)
set(lossless_texts README.md LICENSE THIRD-PARTY)
# Pages the README links to, kept at the same place beside it.
file(GLOB lossless_doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
if(WIN32)
  # Copies a text file with CR LF line ends.
  function(lossless_crlf_copy source destination)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${destination} "${text}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  endfunction()

  set(lossless_crlf_dir ${PROJECT_BINARY_DIR}/crlf)
  foreach(text IN LISTS lossless_texts)
    get_filename_component(base ${text} NAME_WE)
    lossless_crlf_copy(${PROJECT_SOURCE_DIR}/${text} ${lossless_crlf_dir}/${base}.txt)
    install(FILES ${lossless_crlf_dir}/${base}.txt DESTINATION ${lossless_doc_dir})
  endforeach()
  foreach(example IN LISTS lossless_examples)
    get_filename_component(name ${example} NAME)
    lossless_crlf_copy(${example} ${lossless_crlf_dir}/examples/${name})
    install(FILES ${lossless_crlf_dir}/examples/${name} DESTINATION ${lossless_doc_dir}/examples)
  endforeach()
  foreach(example IN LISTS lossless_answer_examples)
    get_filename_component(name ${example} NAME)
    lossless_crlf_copy(${example} ${lossless_crlf_dir}/examples/check/${name})
    install(FILES ${lossless_crlf_dir}/examples/check/${name}
            DESTINATION ${lossless_doc_dir}/examples/check)
  endforeach()
  foreach(page IN LISTS lossless_doc_pages)
    get_filename_component(base ${page} NAME_WE)
    lossless_crlf_copy(${page} ${lossless_crlf_dir}/docs/${base}.txt)
    install(FILES ${lossless_crlf_dir}/docs/${base}.txt DESTINATION ${lossless_doc_dir}/docs)
  endforeach()
else()
  list(TRANSFORM lossless_texts PREPEND ${PROJECT_SOURCE_DIR}/)
  install(FILES ${lossless_texts} DESTINATION ${lossless_doc_dir})
  install(FILES ${lossless_examples} DESTINATION ${lossless_doc_dir}/examples)
  install(FILES ${lossless_answer_examples} DESTINATION ${lossless_doc_dir}/examples/check)
  install(FILES ${lossless_doc_pages} DESTINATION ${lossless_doc_dir}/docs)

  # Debian's place for the licences of a package's contents.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  file(READ ${PROJECT_SOURCE_DIR}/THIRD-PARTY third_party)
  file(WRITE ${PROJECT_BINARY_DIR}/copyright "${licence}\n${third_party}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${lossless_doc_dir})

  # Manual pages are installed compressed where gzip is at hand.
  find_program(LOSSLESS_GZIP gzip)
  set(lossless_man_pages)
  foreach(program IN LISTS lossless_programs)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    configure_file(man/${program}.1.in ${page} @ONLY)
    if(LOSSLESS_GZIP)
      add_custom_command(OUTPUT ${page}.gz
                         COMMAND ${LOSSLESS_GZIP} -9nkf ${page}
                         DEPENDS ${page} VERBATIM)
      list(APPEND lossless_man_pages ${page}.gz)
    else()
      list(APPEND lossless_man_pages ${page})
    endif()
  endforeach()
  add_custom_target(lossless_man_pages ALL DEPENDS ${lossless_man_pages})
  install(FILES ${lossless_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(LOSSLESS_WEB_DIR)
  install(DIRECTORY ${LOSSLESS_WEB_DIR}/ DESTINATION ${lossless_web_dir})
endif()

set(CPACK_PACKAGE_NAME lossless)
set(CPACK_PACKAGE_VENDOR "the lossless developers")
set(CPACK_PACKAGE_CONTACT ${LOSSLESS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test whether a decomposition is lossless-join, by the chase")
set(CPACK_PACKAGE_DESCRIPTION
    "Given the schemas of a decomposition of a relation schema and a set of
functional dependencies, lossless decides by the tableau test (the chase)
whether the decomposition is lossless-join and writes the verdict to a file.
lossless-explain shows the chase step by step, with the steps a lossless
verdict rests on or a counterexample for a lossy one, as text, Markdown,
LaTeX or JSON. lossless-normalize decomposes a relation into 3NF by synthesis
or into BCNF by splitting, step by step, as an input of lossless.
lossless-exercise writes exercises with the properties a teacher asks for,
with a question sheet and an answer key or a Moodle quiz. lossless-check
judges students' answers (keys, covers, normal forms, decompositions, the
tableau) part by part, any correct answer accepted, and grades a whole class
in one run. For students, teachers and database designers.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LOSSLESS_MAINTAINER})
# Statically linked programs need nothing; otherwise dpkg-shlibdeps names
# the libc6 and libstdc++6 versions they were linked against.
if(NOT LOSSLESS_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
