#pragma once

// Every row operation of the column layer beside what the UTF-8 entry to the
// text operations (utf8_entry.hpp) and the queries on the row's narrowest
// form give the row: the result a column function must give each row.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/row_operations.hpp"
#include "support/arrow_arrays.hpp"

namespace scan::test {

struct ColumnFunction {
    std::string name;
    std::function<std::unique_ptr<columns::RowOperation>()> make;
    // The result of a row of valid UTF-8; null where the str function raises.
    std::function<arrow::Value(std::string_view)> reference;
    // The message of the ValueError the str function raises for a row, if any
    // (errors mode); empty for a function that raises for no row.
    std::function<std::optional<std::string>(std::string_view)> row_error = nullptr;
};

// Each function, with arguments of each kind: unique counts, other
// languages and delimiters, a variant, replacements empty and not.
std::vector<ColumnFunction> column_functions();

// The results of rows, a null row null.
std::vector<arrow::Value> reference_values(const ColumnFunction& function, const arrow::Rows& rows);

}  // namespace scan::test
