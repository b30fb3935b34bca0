# Read by CTest once every test executable has listed its tests: what the long tests cost, in
# seconds of the sanitizer build, so that a build tree without timings of its own (a fresh clone
# has no Testing/Temporary/CTestCostData.txt) starts them first and the short tests fill the cores
# around them, instead of a long one starting last. CTest's own timings take over after a run.
# Test name patterns and their cost: the play-through's stages (every chapter's), then the
# shipped-story suites that play scenes of the game.
set(lodestar_test_costs
    "^Chapter[A-Za-z]+Test\\.Stage" 25
    "^(TownStory|WildScenesTest|JiangnanStory|[A-Za-z]+Story)\\." 10
    "^(TowerScreenTest|MenuButtonGroupTest|TitlePlayTest)\\." 6)
get_cmake_property(lodestar_variables VARIABLES)
foreach(list_name IN LISTS lodestar_variables)
  if(NOT list_name MATCHES "^test_[a-z_]+_TESTS$")
    continue()
  endif()
  foreach(test_name IN LISTS ${list_name})
    set(rules ${lodestar_test_costs})
    while(rules)
      list(POP_FRONT rules pattern cost)
      if(test_name MATCHES "${pattern}")
        set_tests_properties("${test_name}" PROPERTIES COST ${cost})
        break()
      endif()
    endwhile()
  endforeach()
endforeach()
