# One module source, built once per configuration. Only PyInit_<name> and
# the six ValueFormatString instances leave the module's symbol table.
function(kiv_add_module name config)
  pybind11_add_module(${name} MODULE python/module.cpp algebra/format.cpp)
  target_link_libraries(${name} PRIVATE kiv_algebra)
  kiv_warnings(${name})
  target_compile_definitions(${name} PRIVATE KIV_BUILD_${config} KIV_MODULE_NAME=${name})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/exports.in ${script} @ONLY)
  target_link_options(${name} PRIVATE -Wl,--version-script=${script})
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${script})
  install(TARGETS ${name} LIBRARY DESTINATION .)
endfunction()
