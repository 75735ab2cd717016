# The physical models of an inspection, without a screen or a report: the
# temperature correction of a design tension, the constants of the wire types,
# the balance of a level, the pulse method in either units and the unit
# conversions.
add_library(kalvorin_models STATIC
  ${CMAKE_CURRENT_LIST_DIR}/units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wire_constants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thermal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/balance.cpp)
target_include_directories(kalvorin_models PUBLIC ${CMAKE_CURRENT_LIST_DIR})
