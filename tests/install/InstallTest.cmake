# Installs the build tree into a fresh prefix, moves the prefix, plays a level with the installed
# game there, then configures, builds and runs the consumer project against the installed
# Vantor package. Run with -DBUILD_DIR, -DWORK_DIR, -DCONSUMER_DIR and -DGENERATOR.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${code}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
foreach(file bin/stompix bin/gm-devserver share/stompix/levels/levels.json lib/libvantor.a
        lib/libvantor_platform.a lib/cmake/Vantor/VantorConfig.cmake include/platform/scene/Engine.h
        include/foundation/CoroutineController.h include/screens/navigation/Nav.h)
  if(NOT EXISTS ${WORK_DIR}/prefix/${file})
    message(FATAL_ERROR "the install holds no ${file}")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/prefix/include/flow OR EXISTS ${WORK_DIR}/prefix/include/screens/FaceOffPanel.h)
  message(FATAL_ERROR "the install holds the game's own headers")
endif()

# An installed game can be moved as a whole: it finds its content beside its own folder.
file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)
run(${WORK_DIR}/moved/bin/stompix --headless --levels 1 --seed 1 --data-dir ${WORK_DIR}/data)
if(NOT out MATCHES "(^|\n)level 1 (won|lost) in ")
  message(FATAL_ERROR "the installed game played no level:\n${out}")
endif()

set(launcher)
find_program(CCACHE ccache)
if(CCACHE)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE})
endif()
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR} ${launcher}
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/moved)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(${WORK_DIR}/consumer/consumer)
message(STATUS "${out}")
file(REMOVE_RECURSE ${WORK_DIR})
