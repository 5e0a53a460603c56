# Builds the .deb from BUILD_DIR's CPack configuration into WORK_DIR (emptied first) and fails
# unless it holds the programs, the Python module (named by PYTHON_MODULE when built), their
# manual pages, the menu entry, the icon, the metainfo, the copyright file and the changelog,
# depends on the libraries the programs link, passes lintian without an error and carries
# metainfo that AppStream's validator accepts.
foreach(tool lintian appstreamcli dpkg-deb gzip)
  find_program(${tool}_path ${tool})
  if(NOT ${tool}_path)
    message(FATAL_ERROR "${tool} is missing: scripts/setup.sh installs it")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE status)
message("${debs}:\n${contents}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot list the package")
endif()
set(doc ./usr/share/doc/kestrelle)
set(metainfo ./usr/share/metainfo/org.example.kestrelle.metainfo.xml)
foreach(path ./usr/bin/kestrelle ./usr/bin/kestrelle_headless ./usr/share/applications/kestrelle.desktop
             ./usr/share/icons/hicolor/32x32/apps/kestrelle.png ./usr/share/icons/hicolor/256x256/apps/kestrelle.png
             ./usr/share/man/man1/kestrelle.1.gz ./usr/share/man/man1/kestrelle_headless.1.gz ${metainfo}
             ${doc}/copyright ${doc}/changelog.gz ${doc}/README.md ${doc}/docs/screenshot.png
             ./usr/share/kestrelle/organisms/fast-hunter.organism)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}")
  endif()
endforeach()
# The Python module, when the build has one, where Debian's python3 finds it.
set(python_packages)
if(PYTHON_MODULE)
  string(FIND "${contents}" " ./usr/lib/python3/dist-packages/${PYTHON_MODULE}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks the Python module ${PYTHON_MODULE}")
  endif()
  set(python_packages python3 python3-numpy)
endif()
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends)
message("Depends: ${depends}")
foreach(package libqt6widgets6 libqt6gui6 libasound2 libstdc++6 ${python_packages})
  string(FIND "${depends}" "${package}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${package}")
  endif()
endforeach()

# The newest changelog entry is the package's version (a version bump needs an entry).
set(root ${WORK_DIR}/root)
execute_process(COMMAND dpkg-deb -x ${debs} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack the package")
endif()
execute_process(COMMAND dpkg-deb -f ${debs} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gzip -dc ${root}/${doc}/changelog.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^kestrelle \\(${version}\\) ")
  string(REGEX MATCH "^[^\n]*" newest "${changelog}")
  message(FATAL_ERROR "the changelog's newest entry, '${newest}', is not for version ${version}")
endif()

# Errors fail the package; warnings and notes are shown for whoever reads the log.
execute_process(COMMAND lintian --info --display-info ${debs}
  RESULT_VARIABLE status OUTPUT_VARIABLE lintian_output ERROR_VARIABLE lintian_output)
message("lintian:\n${lintian_output}")
if(NOT status EQUAL 0 OR lintian_output MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian reports errors (status ${status})")
endif()

# The manual pages are made from the programs' own --help: both programs take --seed.
foreach(program kestrelle kestrelle_headless)
  execute_process(COMMAND gzip -dc ${root}/usr/share/man/man1/${program}.1.gz OUTPUT_VARIABLE page)
  string(FIND "${page}" "\n${program} \\- " name_at)
  string(FIND "${page}" "\\-\\-seed" seed_at)
  if(name_at EQUAL -1 OR seed_at EQUAL -1)
    message(FATAL_ERROR "the manual page of ${program} does not name it or lacks its options:\n${page}")
  endif()
endforeach()

# The metainfo on its own, then with the tree it is installed in: its launchable must name the
# installed menu entry.
function(check_metainfo)
  execute_process(COMMAND appstreamcli ${ARGN} --no-net RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(JOIN " " command ${ARGN})
  message("appstreamcli ${command}:\n${output}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli ${command} fails")
  endif()
endfunction()
check_metainfo(validate ${root}/${metainfo})
check_metainfo(validate-tree ${root})
file(REMOVE_RECURSE ${WORK_DIR})
