/*
 * Joins the columns into one record array: names and types form the dtype, then each column is
 * copied into its field.
 */
#include "python/structured_array.h"

namespace py = pybind11;

py::array ColumnTable::structured() const {
  const py::module_ numpy = py::module_::import("numpy");
  py::list fields;
  for (const auto& [name, column] : columns_) fields.append(py::make_tuple(name, column.dtype()));
  py::array table = numpy.attr("empty")(rows_, numpy.attr("dtype")(fields));
  for (const auto& [name, column] : columns_) table[py::str(name)] = column;
  return table;
}
