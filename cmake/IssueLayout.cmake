# The issue folder after every build: the programs are written into it under their delivered
# names by vmq_program; a run that ended without renaming back may have left program names
# behind, which the next start of the shell would refuse, so they go.
set(VMQ_PROGRAM_NAMES VUNO.EXE VUNO2.EXE VUNO3.EXE NEWKRV.EXE VUNO4.EXE VUNO5.EXE VUNO6.EXE
    VUNO7.EXE VUNO8.EXE VUNO9.EXE VUNO10.EXE KRVVIEW.EXE)
get_property(issue_programs GLOBAL PROPERTY VMQ_ISSUE_PROGRAMS)
get_property(issue_data GLOBAL PROPERTY VMQ_ISSUE_DATA)
add_custom_target(issue ALL
  COMMAND ${CMAKE_COMMAND} -E chdir ${VMQ_ISSUE_DIR} ${CMAKE_COMMAND} -E rm -f ${VMQ_PROGRAM_NAMES}
  DEPENDS ${issue_programs} ${issue_data}
  COMMENT "Laying out the issue folder")
# Data files made in other folders come with the targets that carry their rules.
get_property(issue_data_targets GLOBAL PROPERTY VMQ_ISSUE_DATA_TARGETS)
if(issue_data_targets)
  add_dependencies(issue ${issue_data_targets})
endif()
