#pragma once

// The loop of a row operation over a block of rows of a string chunk, a
// template over the operation: each operation of a final class compiles
// its own, with its traits constant and its row's work inlined into the
// loop; RowOperation's own runs any operation through its virtual calls.

#include <cstddef>
#include <optional>
#include <string_view>

#include "columns/row_operations.hpp"
#include "columns/row_results.hpp"
#include "columns/string_chunk.hpp"
#include "columns/utf8_rows.hpp"

namespace scan::columns {

template <class Operation>
void run_string_rows(const Operation& operation, const StringChunk& strings, std::size_t begin, std::size_t end,
                     Worker& worker, RowResults& out, bool keep_errors, bool stop_at_failure) {
    const OutputKind kind = operation.kind();
    const std::optional<text::Stops> between_ascii = operation.reads_between_ascii();
    RowText text;
    for (std::size_t row = begin; row < end; ++row) {
        if (strings.is_null(row)) {
            out.add_null(kind);
            continue;
        }
        const std::string_view bytes = strings.row(row);
        if (between_ascii) {
            // Most rows are ASCII, or hold no stop; each holds nothing the scan sees.
            if (is_ascii(bytes)) {
                operation.add_plain(bytes, out);
                continue;
            }
            if (!worker.decoder.decode_between_ascii(bytes, text, *between_ascii)) {
                out.faulted = true;
                out.fault = {row - begin, RowFault::invalid_utf8};
                return;
            }
            if (text.top == 0x7F) {
                operation.add_plain(bytes, out);
                continue;
            }
        } else if (!worker.decoder.decode(bytes, text)) {
            out.faulted = true;
            out.fault = {row - begin, RowFault::invalid_utf8};
            return;
        }
        operation.run(text, bytes, worker, out, row - begin, keep_errors);
        if (stop_at_failure && !out.failures.empty()) return;
    }
}

}  // namespace scan::columns
