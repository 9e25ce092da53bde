/*
 * Appends rows to a block's results and reads them back by index. A row is one state plus one
 * entry in the vector of its kind, so null and failed rows push placeholders that keep later rows
 * at their own index. Strings and lists store only running ends, so each one starts where the one
 * before it ends.
 */
#include "columns/row_results.hpp"

namespace scan::columns {

void RowResults::clear() {
    states.clear();
    numbers.clear();
    reals.clear();
    bytes.clear();
    string_ends.clear();
    item_ends.clear();
    starts.clear();
    ends.clear();
    failures.clear();
    nulls = 0;
    faulted = false;
}

// A null string or list repeats the current end and so has length zero: "ab" followed by a null
// gives string_ends 2, 2.
void RowResults::add_null(OutputKind kind) {
    states.push_back(RowState::null);
    ++nulls;
    switch (kind) {
        case OutputKind::int64:
        case OutputKind::boolean: numbers.push_back(0); break;
        case OutputKind::float64: reals.push_back(0); break;
        case OutputKind::string: string_ends.push_back(static_cast<std::int64_t>(bytes.size())); break;
        case OutputKind::string_list:
        case OutputKind::match_list: item_ends.push_back(static_cast<std::int64_t>(string_ends.size())); break;
    }
}

void RowResults::add_failed(OutputKind kind, std::size_t row, Error error, bool keep_error) {
    add_null(kind);
    // add_null has just pushed this row's state, so back() is its own. The row stays counted in
    // nulls.
    states.back() = RowState::failed;
    if (keep_error) failures.emplace_back(row, std::move(error));
}

// kind must be the one values was filled with, as it picks the vectors to read. A failed row is
// copied as a null, without its error.
void RowResults::add_copy(OutputKind kind, const RowResults& values, std::size_t row) {
    if (values.states[row] != RowState::value) {
        add_null(kind);
        return;
    }
    auto span_of = [](const std::vector<std::int64_t>& ends, std::size_t at) {
        return std::pair<std::int64_t, std::int64_t>(at == 0 ? 0 : ends[at - 1], ends[at]);
    };
    switch (kind) {
        case OutputKind::int64:
        case OutputKind::boolean: add_number(values.numbers[row]); return;
        case OutputKind::float64: add_real(values.reals[row]); return;
        case OutputKind::string: {
            auto [from, to] = span_of(values.string_ends, row);
            add_string(std::string_view(values.bytes)
                           .substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
            return;
        }
        case OutputKind::string_list:
        case OutputKind::match_list: {
            // Spans nest here: with item_ends 2, 5, row 1 owns items 2 to 4, and each item's bytes
            // are then found through string_ends.
            auto [first, last] = span_of(values.item_ends, row);
            for (std::int64_t item = first; item < last; ++item) {
                auto [from, to] = span_of(values.string_ends, static_cast<std::size_t>(item));
                bytes.append(values.bytes, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
                end_item();
                if (kind == OutputKind::match_list) {
                    starts.push_back(values.starts[static_cast<std::size_t>(item)]);
                    ends.push_back(values.ends[static_cast<std::size_t>(item)]);
                }
            }
            end_list();
            return;
        }
    }
}

}  // namespace scan::columns
