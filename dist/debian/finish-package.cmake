# Run by CPack on the staged files of the Debian package, before it packs them: what Debian
# asks of every package and `cmake --install` does not make. The copyright file in
# Debian's format replaces the plain licence text, the changelog is NEWS.md in Debian's
# format, and the man pages and the changelog are compressed as Debian compresses them.
set(source ${CPACK_KESTROVA_SOURCE_DIR})
file(GLOB_RECURSE staged_docs LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/kestrova")
list(FILTER staged_docs INCLUDE REGEX "/share/doc/kestrova$")
if(NOT staged_docs)
  message(FATAL_ERROR "no share/doc/kestrova under ${CPACK_TEMPORARY_DIRECTORY}")
endif()

include(${source}/dist/news.cmake)
find_program(GZIP gzip REQUIRED)
foreach(doc IN LISTS staged_docs)
  get_filename_component(share ${doc} DIRECTORY)
  get_filename_component(share ${share} DIRECTORY)
  file(REMOVE ${doc}/LICENSE)
  file(COPY ${source}/dist/debian/copyright DESTINATION ${doc})
  kestrova_news_debian(${source}/NEWS.md kestrova "${CPACK_KESTROVA_MAINTAINER}" changelog)
  file(WRITE ${doc}/changelog "${changelog}")
  file(GLOB pages ${share}/man/man1/*.1)
  foreach(file IN LISTS pages ITEMS ${doc}/changelog)
    # -n: no name or time stamp inside, so the same files give the same package.
    execute_process(COMMAND ${GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()
