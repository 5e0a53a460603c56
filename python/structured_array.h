#pragma once
// NumPy structured arrays put together column by column, so that a table of the world reaches
// pandas (DataFrame(array)) and matplotlib with its field names.

#include <pybind11/numpy.h>

#include <string>
#include <utility>
#include <vector>

/// Named columns of equal length, in the order the fields are to have.
class ColumnTable {
public:
  explicit ColumnTable(std::size_t rows) : rows_(rows) {}

  /// A new column of `T`, filled by the caller through the returned pointer.
  template <class T> T* add(std::string name) {
    pybind11::array_t<T> column(static_cast<pybind11::ssize_t>(rows_));
    T* data = column.mutable_data();
    columns_.emplace_back(std::move(name), std::move(column));
    return data;
  }
  /// A column already made (e.g. of text).
  void add(std::string name, pybind11::array column) { columns_.emplace_back(std::move(name), std::move(column)); }

  /// One structured array of every column.
  pybind11::array structured() const;

private:
  std::size_t rows_;
  std::vector<std::pair<std::string, pybind11::array>> columns_;
};
