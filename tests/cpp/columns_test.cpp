// The column layer against the UTF-8 entry to the text operations, row by
// row: every row operation over rows made from the emoji test data and mixed
// text, in the three string layouts and as dictionaries, with nulls, empty
// rows and slices, on 1, 2 and 8 threads over enough rows that 8 threads
// share a dozen blocks; the exported arrays read back and released. Then the
// faults: offsets and views that check() refuses, invalid UTF-8 and
// dictionary indices that a run meets, and row errors in errors mode, each
// named by its first row in row order while later blocks fault too; and a
// run that a signal stops.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_output.hpp"
#include "columns/column_run.hpp"
#include "columns/row_operations.hpp"
#include "columns/string_chunk.hpp"
#include "queries/exact_queries.hpp"
#include "queries/name_queries.hpp"

#include "support/arrow_arrays.hpp"
#include "support/check.hpp"
#include "support/column_functions.hpp"
#include "support/utf8_entry.hpp"

namespace {

using namespace scan::columns;
using scan::Result;
using scan::test::check;
using scan::test::ColumnFunction;
using scan::test::reference_values;
using scan::test::arrow::Null;
using scan::test::arrow::OwnedArray;
using scan::test::arrow::Rows;
using scan::test::arrow::Value;
namespace arrow = scan::test::arrow;
namespace entry = scan::test::utf8_entry;

constexpr std::size_t kRows = 50000;
// The rows of a block of a run (column_run.cpp), to place faults in different blocks.
constexpr std::size_t kBlockRows = 4096;
const std::size_t kThreadCounts[] = {1, 2, 8};
const StringLayout kLayouts[] = {StringLayout::utf8, StringLayout::large_utf8, StringLayout::utf8_view};

std::string layout_name(StringLayout layout) {
    switch (layout) {
        case StringLayout::utf8: return "utf8";
        case StringLayout::large_utf8: return "large_utf8";
        case StringLayout::utf8_view: return "utf8_view";
    }
    return "?";
}

// Every emoji of the emoji test data, of every status.
std::optional<std::vector<std::string>> emoji_of_test_data(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::vector<std::string> emoji;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;
        std::istringstream code_points(line.substr(0, semicolon));
        std::vector<std::uint32_t> units;
        for (std::string hex; code_points >> hex;)
            units.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
        emoji.push_back(entry::encode(units));
    }
    return emoji;
}

const char* const kMixed[] = {
    "",
    "plain ascii text, longer than a view's inline bytes",
    "ok",
    "caf\xC3\xA9 cr\xC3\xA8me",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
    "\xF0\x9D\x94\x98\xF0\x9D\x94\xAB\xF0\x9D\x94\xA6 astral, no emoji",
    "#\xEF\xB8\x8F\xE2\x83\xA3 1\xEF\xB8\x8F\xE2\x83\xA3 12\xE2\x83\xA3 #\xE2\x83\xA3",
    ":red_heart: and :thumbs_up: and :not_a_name:",
    "x\xC2\xA9y \xC2\xA9\xEF\xB8\x8F \xE2\x9D\xA4\xEF\xB8\x8E",
    "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8\xF0\x9F\x87\xA6 flags",
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB\xF0\x9F\x8F\xBB",
    "\xEF\xB8\x8F\xE2\x80\x8D",
    ":dog:",
    "\xC3\xA9\xF0\x9F\x98\x80 :dog\xF0\x9F\x98\x80",
    // Text beyond ASCII before the first emoji, which a scan passes: positions count its code points.
    // (A row of two literals, in parentheses as one element.)
    ("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80 \xD0\xBC\xD0\xB8\xD1\x80 "
     "\xE2\x9D\xA4\xEF\xB8\x8F"),
    "\xC3\xA9#\xEF\xB8\x8F\xE2\x83\xA3 \xC3\xBC\xEF\xB8\x8F",
    "\xD0\xB6\xE2\x83\xA3\xD0\xB6\xEF\xB8\x8F\xE2\x83\xA3 \xC3\xA9\xC3\xA9*\xE2\x83\xA3",
    // Characters that share their lead byte with stops, before a stop and alone.
    "it\xE2\x80\x99s \xE2\x80\x94 \xE3\x83\x8A \xE2\x9D\xA4\xEF\xB8\x8F \xE2\x80\x9Cok\xE2\x80\x9D",
    "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 it\xE2\x80\x99s fine\xE2\x80\xA6",
    "\xE3\x83\x8A#\xEF\xB8\x8F\xE2\x83\xA3 \xE2\x80\x99\xEF\xB8\x8F\xE2\x80\x99\xE2\x83\xA3",
};

// The rows of the tests: emoji alone and in text, their names alone and in
// text, mixed text, nulls and empty rows, in a fixed order.
Rows make_rows(const std::vector<std::string>& emoji, std::size_t count) {
    std::vector<std::string> names;
    for (const std::string& e : emoji) {
        Result<std::string> name = entry::demojize(e, "en", {":", ":"});
        if (name.ok() && name.value().size() > 2 && name.value().front() == ':' && name.value().back() == ':')
            names.push_back(name.value());
    }
    SCAN_REQUIRE(!names.empty());
    auto without_selectors = [](std::string text) {
        for (std::size_t at; (at = text.find("\xEF\xB8\x8F")) != std::string::npos;) text.erase(at, 3);
        return text;
    };
    const std::size_t mixed = std::size(kMixed);
    Rows rows;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i / 8;
        const std::string& e = emoji[j % emoji.size()];
        const std::string& f = emoji[(j * 7 + 3) % emoji.size()];
        const std::string& n = names[j % names.size()];
        if (i % 29 == 0) {
            rows.emplace_back();
            continue;
        }
        if (i % 31 == 0) {
            rows.emplace_back("");
            continue;
        }
        switch (i % 8) {
            case 0: rows.emplace_back(e); break;
            case 1: rows.emplace_back("text " + e + " more " + f + "!"); break;
            case 2: rows.emplace_back(n); break;
            case 3: rows.emplace_back("say " + n + " or " + names[(j * 5 + 1) % names.size()] + " " + e); break;
            case 4: rows.emplace_back(kMixed[j % mixed]); break;
            case 5: rows.emplace_back(without_selectors(e) + kMixed[(j + 3) % mixed]); break;
            case 6: rows.emplace_back(e + e + f + kMixed[(j + 5) % mixed] + e); break;
            default: rows.emplace_back(j % 2 ? "ok" : "a row of ascii text with no emoji at all"); break;
        }
    }
    return rows;
}

// The interpreter of a test: none, but a release and a reacquire in turn,
// and signals between blocks only while released; a signal after some checks.
class TestCaller final : public Caller {
public:
    explicit TestCaller(std::optional<std::size_t> signal_after = std::nullopt) : signal_after_(signal_after) {}
    void release() override {
        check(!released_, "the interpreter is released once at a time");
        released_ = true;
        ++releases_;
    }
    void reacquire() override {
        check(released_, "the interpreter is taken back only when released");
        released_ = false;
    }
    bool interrupted() override {
        check(released_, "signals are looked for with the interpreter released");
        ++checks_;
        return signal_after_ && checks_ > *signal_after_;
    }
    bool released() const { return released_; }
    std::size_t releases() const { return releases_; }
    std::size_t checks() const { return checks_; }

private:
    std::optional<std::size_t> signal_after_;
    bool released_ = false;
    std::size_t releases_ = 0;
    std::size_t checks_ = 0;
};

// An array to run, with what it is called in a failed check.
struct Column {
    OwnedArray array;
    StringLayout layout;
    std::optional<char> index_format;  // a dictionary's
    std::string what;
};

// Runs operation over column; its exported result read back, or its failure.
struct Outcome {
    std::vector<Value> values;
    std::optional<RunFailure> failure;
};

Outcome run(Column& column, const RowOperation& operation, std::size_t threads, bool raise_row_errors = false,
            TestCaller* caller = nullptr) {
    ArrowArray& array = column.array.array();
    const ArrowArray& values = column.index_format ? *array.dictionary : array;
    Result<StringChunk> strings = StringChunk::read(column.layout, values);
    SCAN_REQUIRE(strings.ok());
    SCAN_REQUIRE(!strings.value().check());
    std::optional<IndexChunk> indices;
    if (column.index_format) {
        indices = IndexChunk::read(std::string(1, *column.index_format), array);
        SCAN_REQUIRE(indices.has_value());
    }
    const ChunkRows rows{&strings.value(), indices ? &*indices : nullptr};
    const OutputType type{operation.kind(), column.layout != StringLayout::utf8};
    TestCaller own;
    TestCaller& used = caller ? *caller : own;
    ChunkRun ran = run_chunk(rows, operation, type, RunSettings{threads, raise_row_errors}, used);
    check(!used.released(), column.what + ": the run gives the interpreter back");
    Outcome out;
    if (ran.failure) {
        check(!ran.output, column.what + ": a failed run gives no result");
        out.failure = std::move(ran.failure);
        return out;
    }
    SCAN_REQUIRE(ran.output && ran.output->length() == static_cast<std::int64_t>(rows.size()));
    // The export alone keeps the results alive, until its last array is released.
    std::weak_ptr<const ChunkOutput> alive = ran.output;
    ArrowArray exported;
    ran.output->export_array(&exported, std::move(ran.output));
    out.values = arrow::read_array(exported, type);
    exported.release(&exported);
    check(!exported.release, column.what + ": a released array is marked released");
    check(alive.expired(), column.what + ": releasing an array releases its children and the results");
    return out;
}

void check_values(const std::vector<Value>& got, const std::vector<Value>& expected, const std::string& what) {
    check(got.size() == expected.size(), what + ": one result per row");
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        if (got[i] == expected[i]) continue;
        if (++wrong <= 3)
            check(false, what + ": row " + std::to_string(i) + " is " + arrow::shown(got[i]) + ", not " +
                             arrow::shown(expected[i]));
    }
    if (wrong > 3) check(false, what + ": " + std::to_string(wrong) + " rows wrong in all");
}

// A dictionary-encoded column of the tests.
struct Dictionary {
    Rows values;
    std::vector<std::optional<std::int64_t>> indices;
    char format;
    bool first_rows;  // whether the values are the first rows of the tests
    std::string what;
};

// A small dictionary that each value of is run once (null indices, a null
// and an empty value), with int8 and int32 indices, and one larger than its
// indices, which are run one by one.
std::vector<Dictionary> dictionaries(const Rows& rows) {
    Rows small(rows.begin(), rows.begin() + 100);
    small[5] = std::nullopt;
    small[6] = "";
    std::vector<std::optional<std::int64_t>> small_indices;
    for (std::size_t i = 0; i < kRows; ++i)
        small_indices.push_back(i % 23 == 0 ? std::nullopt : std::optional<std::int64_t>((i * 37) % small.size()));
    const Rows large(rows.begin(), rows.begin() + 30000);
    std::vector<std::optional<std::int64_t>> large_indices;
    for (std::size_t i = 0; i < 20000; ++i)
        large_indices.push_back(i % 19 == 0 ? std::nullopt : std::optional<std::int64_t>((i * 7919) % large.size()));
    return {
        {small, small_indices, 'c', false, "a dictionary of 100 values, int8 indices"},
        {small, small_indices, 'i', false, "a dictionary of 100 values, int32 indices"},
        {large, large_indices, 'l', true, "a dictionary larger than its indices, int64 indices"},
    };
}

// The results of a dictionary's rows, from the results of its values.
std::vector<Value> through(const std::vector<Value>& values, const std::vector<std::optional<std::int64_t>>& indices) {
    std::vector<Value> out;
    for (const auto& index : indices) out.push_back(index ? values[static_cast<std::size_t>(*index)] : Value(Null{}));
    return out;
}

// Every function over the three layouts, with slices, a computed and an
// unknown null count and long rows over several buffers: the first function
// of each result type on 1, 2 and 8 threads, the others on one of them in
// turn; and over each dictionary, in a layout and on 1 or 8 threads in turn.
void check_functions(const Rows& rows, const std::vector<ColumnFunction>& all) {
    const std::vector<Dictionary> encoded = dictionaries(rows);
    std::vector<OutputKind> kinds_seen;
    for (std::size_t f = 0; f < all.size(); ++f) {
        const ColumnFunction& function = all[f];
        const std::vector<Value> expected = reference_values(function, rows);
        const std::unique_ptr<RowOperation> operation = function.make();
        const bool every_count = std::find(kinds_seen.begin(), kinds_seen.end(), operation->kind()) == kinds_seen.end();
        kinds_seen.push_back(operation->kind());
        for (std::size_t l = 0; l < std::size(kLayouts); ++l) {
            const StringLayout layout = kLayouts[l];
            for (std::size_t threads : kThreadCounts) {
                if (!every_count && threads != kThreadCounts[(f + l) % std::size(kThreadCounts)]) continue;
                arrow::Shape shape;
                shape.offset = threads == 1 ? 0 : threads == 2 ? 3 : 17;
                shape.unknown_null_count = threads == 2;
                shape.view_buffer_bytes = threads == 8 ? 5000 : 1 << 16;
                Column column{arrow::string_array(rows, layout, shape), layout, std::nullopt,
                              function.name + " over " + layout_name(layout) + ", offset " +
                                  std::to_string(shape.offset) + ", " + std::to_string(threads) + " threads"};
                check_values(run(column, *operation, threads).values, expected, column.what);
            }
        }
        for (std::size_t d = 0; d < encoded.size(); ++d) {
            const Dictionary& dictionary = encoded[d];
            const std::vector<Value> of_values =
                dictionary.first_rows
                    ? std::vector<Value>(expected.begin(), expected.begin() + dictionary.values.size())
                    : reference_values(function, dictionary.values);
            const StringLayout layout = kLayouts[(f + d) % std::size(kLayouts)];
            const std::size_t threads = (f + d) % 2 ? 8 : 1;
            Column column{arrow::dictionary_array(dictionary.indices, dictionary.format,
                                                  arrow::string_array(dictionary.values, layout, {.offset = 2}), 5),
                          layout, dictionary.format,
                          function.name + " over " + dictionary.what + " of " + layout_name(layout) + ", " +
                              std::to_string(threads) + " threads"};
            check_values(run(column, *operation, threads).values, through(of_values, dictionary.indices), column.what);
        }
    }
}

// The export: a child moved out outlives its parent, the schema of every
// type, and a stream over two chunks that its arrays outlive.
void check_exports(const Rows& rows) {
    const Rows few(rows.begin(), rows.begin() + 1000);
    const std::unique_ptr<RowOperation> listing = emoji_list_operation();
    const OutputType type{OutputKind::match_list, true};
    OwnedArray input = arrow::string_array(few, StringLayout::large_utf8);
    Result<StringChunk> strings = StringChunk::read(StringLayout::large_utf8, input.array());
    SCAN_REQUIRE(strings.ok());
    TestCaller caller;
    ChunkRun ran = run_chunk(ChunkRows{&strings.value(), nullptr}, *listing, type, RunSettings{2, false}, caller);
    SCAN_REQUIRE(ran.output);
    std::weak_ptr<const ChunkOutput> alive = ran.output;
    std::shared_ptr<const ChunkOutput> output = std::move(ran.output);

    ArrowArray parent;
    output->export_array(&parent, output);
    const std::vector<Value> whole = arrow::read_array(parent, type);
    ArrowArray items = *parent.children[0];
    parent.children[0]->release = nullptr;  // moved out, as a consumer may
    const std::int64_t item_count = items.length;
    parent.release(&parent);
    output.reset();
    check(!alive.expired(), "a child moved out of its parent keeps the results alive");
    check(items.release && items.length == item_count && items.n_children == 3,
          "a child moved out stays readable after its parent is released");
    std::int64_t listed = 0;
    for (const Value& value : whole)
        if (const auto* matches = std::get_if<arrow::MatchList>(&value))
            listed += static_cast<std::int64_t>(matches->size());
    check(listed == item_count, "the items of a list array are its rows' matches");
    items.release(&items);
    check(alive.expired(), "releasing the last child releases the results");

    for (OutputKind kind : {OutputKind::int64, OutputKind::boolean, OutputKind::float64, OutputKind::string,
                            OutputKind::string_list, OutputKind::match_list}) {
        for (bool large : {false, true}) {
            ArrowSchema schema;
            export_schema(OutputType{kind, large}, &schema);
            arrow::check_schema(schema, OutputType{kind, large});
            schema.release(&schema);
            check(!schema.release, "a released schema is marked released");
        }
    }

    const std::unique_ptr<RowOperation> counting = emoji_count_operation(false);
    auto result = std::make_shared<ColumnResult>();
    result->type = OutputType{OutputKind::int64, false};
    std::vector<std::vector<Value>> expected;
    for (std::size_t part = 0; part < 2; ++part) {
        const Rows chunk(rows.begin() + static_cast<std::ptrdiff_t>(part * 700),
                         rows.begin() + static_cast<std::ptrdiff_t>(part * 700 + 500 + part));
        OwnedArray array = arrow::string_array(chunk, StringLayout::utf8);
        Result<StringChunk> read = StringChunk::read(StringLayout::utf8, array.array());
        SCAN_REQUIRE(read.ok());
        ChunkRun chunk_run =
            run_chunk(ChunkRows{&read.value(), nullptr}, *counting, result->type, RunSettings{1, false}, caller);
        SCAN_REQUIRE(chunk_run.output);
        result->chunks.push_back(std::move(chunk_run.output));
        expected.push_back(reference_values(scan::test::column_functions()[0], chunk));
    }
    std::weak_ptr<const ColumnResult> result_alive = result;
    ArrowArrayStream stream;
    export_stream(std::move(result), &stream);
    ArrowSchema schema;
    SCAN_REQUIRE(stream.get_schema(&stream, &schema) == 0);
    arrow::check_schema(schema, OutputType{OutputKind::int64, false});
    schema.release(&schema);
    ArrowArray chunks[3];
    for (ArrowArray& chunk : chunks) SCAN_REQUIRE(stream.get_next(&stream, &chunk) == 0);
    check(chunks[0].release && chunks[1].release && !chunks[2].release, "a stream gives its two chunks, then the end");
    stream.release(&stream);
    check(!stream.release, "a released stream is marked released");
    for (std::size_t part = 0; part < 2; ++part) {
        check_values(arrow::read_array(chunks[part], OutputType{OutputKind::int64, false}), expected[part],
                     "chunk " + std::to_string(part) + " of a stream, after the stream's release");
        chunks[part].release(&chunks[part]);
    }
    check(result_alive.expired(), "a stream's results end with its last array");
}

// The offsets and views that check() refuses: the first faulty row, though
// a later one is faulty too, and nothing for a null row's view.
void check_layout_faults(const Rows& rows) {
    const Rows some(rows.begin(), rows.begin() + 10000);
    const std::size_t offset = 3;
    auto first_fault = [](OwnedArray& array, StringLayout layout) {
        Result<StringChunk> chunk = StringChunk::read(layout, array.array());
        SCAN_REQUIRE(chunk.ok());
        return chunk.value().check();
    };
    auto same = [](std::optional<FaultAt> got, std::size_t row, RowFault fault) {
        return got && got->row == row && got->fault == fault;
    };
    for (StringLayout layout : {StringLayout::utf8, StringLayout::large_utf8}) {
        auto set_offset = [&](OwnedArray& array, std::size_t at, std::int64_t value) {
            if (layout == StringLayout::utf8)
                array.buffer<std::int32_t>(1)[offset + at] = static_cast<std::int32_t>(value);
            else
                array.buffer<std::int64_t>(1)[offset + at] = value;
        };
        auto offset_at = [&](OwnedArray& array, std::size_t at) -> std::int64_t {
            return layout == StringLayout::utf8 ? array.buffer<std::int32_t>(1)[offset + at]
                                                : array.buffer<std::int64_t>(1)[offset + at];
        };
        const std::string name = layout_name(layout);
        {
            OwnedArray array = arrow::string_array(some, layout, {.offset = offset});
            check(!first_fault(array, layout), name + ": a sound array passes");
            // Rows 5000 and 9000 end before they start.
            set_offset(array, 5001, offset_at(array, 5000) - 1);
            set_offset(array, 9001, offset_at(array, 9000) - 1);
            check(same(first_fault(array, layout), 5000, RowFault::decreasing_offsets),
                  name + ": decreasing offsets are named by their first row");
        }
        {
            OwnedArray array = arrow::string_array(some, layout, {.offset = offset});
            set_offset(array, 0, -1);
            check(same(first_fault(array, layout), 0, RowFault::negative_offset),
                  name + ": a negative first offset is row 0's");
        }
        {
            // A null row's offsets must not decrease either: they place the next row.
            Rows with_null = some;
            with_null[7000] = std::nullopt;
            OwnedArray array = arrow::string_array(with_null, layout, {.offset = offset});
            set_offset(array, 7001, offset_at(array, 7000) - 1);
            check(same(first_fault(array, layout), 7000, RowFault::decreasing_offsets),
                  name + ": the offsets of a null row are checked");
        }
    }
    // Views: a buffer past the last, a start or a length past the buffer's end, a negative length.
    Rows long_rows(10000, std::string("a row longer than the inline twelve bytes"));
    long_rows[8000] = std::nullopt;
    struct ViewCase {
        arrow::View view;
        std::string what;
    };
    const ViewCase cases[] = {
        {{40, 1000, 0}, "a buffer past the last"},     {{40, -1, 0}, "a negative buffer"},
        {{40, 0, 1 << 20}, "a start past the buffer"}, {{40, 0, -5}, "a negative start"},
        {{1 << 20, 0, 0}, "a length past the buffer"}, {{-1, 0, 0}, "a negative length"},
    };
    for (const ViewCase& c : cases) {
        OwnedArray array = arrow::string_array(long_rows, StringLayout::utf8_view, {.offset = offset});
        // A null row may hold any view, but for a negative length, which no row may.
        arrow::set_view(array, 8000, c.view);
        if (c.view.length >= 0)
            check(!first_fault(array, StringLayout::utf8_view), "the view of a null row is not read: " + c.what);
        arrow::set_view(array, 4100, c.view);
        arrow::set_view(array, 9000, c.view);
        check(same(first_fault(array, StringLayout::utf8_view), 4100, RowFault::view_outside),
              "a view outside its buffers is named by its first row: " + c.what);
    }
    // No data buffer: no bytes, so no offset but 0, even of empty rows.
    for (StringLayout layout : {StringLayout::utf8, StringLayout::large_utf8}) {
        struct DataCase {
            Rows rows;
            std::size_t offset;
            std::optional<std::size_t> fault;
            std::string what;
        };
        const DataCase cases[] = {
            {Rows(5, ""), 0, std::nullopt, "empty rows at offset 0"},
            {{"", std::nullopt, "", "ab", ""}, 0, 3, "a row with bytes"},
            // The filler rows before the slice hold bytes, so the slice's empty rows start past 0.
            {Rows(5, ""), 2, 0, "empty rows whose offsets are not 0"},
        };
        for (const DataCase& c : cases) {
            OwnedArray array = arrow::string_array(c.rows, layout, {.offset = c.offset});
            ArrowArray& without_data = array.array();
            without_data.buffers[2] = nullptr;
            Result<StringChunk> chunk = StringChunk::read(layout, without_data);
            SCAN_REQUIRE(chunk.ok());
            const std::optional<FaultAt> fault = chunk.value().check();
            check(c.fault ? same(fault, *c.fault, RowFault::view_outside) : !fault,
                  layout_name(layout) + " without a data buffer: " + c.what);
        }
    }
    // An array without the buffers of its type.
    OwnedArray few_buffers = arrow::string_array(some, StringLayout::utf8);
    ArrowArray& few = few_buffers.array();
    few.n_buffers = 2;
    check(!StringChunk::read(StringLayout::utf8, few).ok(), "an array with too few buffers is refused");
}

// The check in parts on threads (check_rows) names the fault that the check
// of the whole names: faults in several parts, at the edges of parts, the
// first offset's, a view's, none; for every layout and thread count.
void check_faults_in_parts() {
    const std::size_t size = 4 * 64 * 1024 + 5;
    Rows rows(size, std::string("a row longer than the inline twelve bytes"));
    const std::size_t quarter = size / 4;
    struct PartCase {
        std::vector<std::size_t> decreasing;  // rows whose end offset falls below their start
        bool negative_first;
        std::string what;
    };
    const PartCase cases[] = {
        {{}, false, "no fault"},
        {{3 * quarter + 7, quarter + 2}, false, "faults in the second and fourth parts"},
        {{quarter - 1, quarter}, false, "faults at the edge of two parts"},
        {{2 * quarter}, false, "a fault at a part's first row"},
        {{size - 1}, false, "a fault in the last row"},
        {{2 * quarter + 1}, true, "a negative first offset and a later fault"},
    };
    for (StringLayout layout : {StringLayout::utf8, StringLayout::large_utf8, StringLayout::utf8_view})
        for (const PartCase& c : cases) {
            OwnedArray array = arrow::string_array(rows, layout, {.offset = 3});
            for (std::size_t row : c.decreasing) {
                if (layout == StringLayout::utf8_view)
                    arrow::set_view(array, row, {40, 1000, 0});
                else if (layout == StringLayout::utf8)
                    array.buffer<std::int32_t>(1)[3 + row + 1] = array.buffer<std::int32_t>(1)[3 + row] - 1;
                else
                    array.buffer<std::int64_t>(1)[3 + row + 1] = array.buffer<std::int64_t>(1)[3 + row] - 1;
            }
            if (c.negative_first && layout == StringLayout::utf8) array.buffer<std::int32_t>(1)[3] = -1;
            if (c.negative_first && layout == StringLayout::large_utf8) array.buffer<std::int64_t>(1)[3] = -1;
            Result<StringChunk> chunk = StringChunk::read(layout, array.array());
            SCAN_REQUIRE(chunk.ok());
            const std::optional<FaultAt> whole = chunk.value().check();
            check(c.decreasing.empty() == !whole, layout_name(layout) + ": the whole check finds it: " + c.what);
            for (std::size_t threads : {1, 2, 3, 4, 8}) {
                const std::optional<FaultAt> parts = check_rows(chunk.value(), RunSettings{threads, false});
                check(parts.has_value() == whole.has_value() &&
                          (!whole || (parts->row == whole->row && parts->fault == whole->fault)),
                      layout_name(layout) + " on " + std::to_string(threads) + " threads: " + c.what);
            }
        }
}

// An operation that takes a few microseconds a row, so that every block
// outlasts the interval at which the calling thread looks for signals.
class Slowed final : public RowOperation {
public:
    explicit Slowed(std::unique_ptr<RowOperation> inner) : RowOperation(inner->kind()), inner_(std::move(inner)) {}
    void run(const RowText& text, std::string_view bytes, Worker& worker, RowResults& out, std::size_t row,
             bool keep_errors) const override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(3);
        while (std::chrono::steady_clock::now() < until) {}
        inner_->run(text, bytes, worker, out, row, keep_errors);
    }

private:
    std::unique_ptr<RowOperation> inner_;
};

bool failed_at(const Outcome& outcome, RunFailure::What what, std::int64_t row) {
    return outcome.failure && outcome.failure->what == what && outcome.failure->row == row;
}

// Faults that a run meets: invalid UTF-8 and dictionary indices outside
// the dictionary, in two blocks, on 8 threads: the first in row order.
void check_run_faults(const Rows& rows) {
    const std::size_t first = 2 * kBlockRows + 17, later = 9 * kBlockRows + 3;
    const char* const invalid[] = {
        "\xC0\xAF",             // overlong
        "ab\xE0\x80\xAF",       // overlong, three bytes
        "\xED\xA0\x80",         // a surrogate
        "x\xE2\x9D",            // truncated
        "\xF0\x9F\x98",         // truncated at the end
        "\xF4\x90\x80\x80",     // past U+10FFFF
        "\x80 a continuation",  // a stray continuation byte
        "emoji \xF0\x9F\x98\x80\xFF",
    };
    const std::unique_ptr<RowOperation> operations[] = {emoji_count_operation(false),
                                                        std::move(demojize_operation(U"en", U":", U":").value())};
    for (std::size_t k = 0; k < std::size(invalid); ++k) {
        Rows faulty = rows;
        faulty[first] = std::string(invalid[k]);
        faulty[later] = std::string("\xC3");
        const StringLayout layout = kLayouts[k % std::size(kLayouts)];
        for (const auto& operation : operations) {
            for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
                Column column{arrow::string_array(faulty, layout, {.offset = 1}), layout, std::nullopt,
                              layout_name(layout)};
                Outcome outcome = run(column, *operation, threads);
                check(failed_at(outcome, RunFailure::What::fault, first) &&
                          outcome.failure->fault == RowFault::invalid_utf8,
                      "invalid UTF-8 (case " + std::to_string(k) + ") is named by its first row, " +
                          layout_name(layout) + ", " + std::to_string(threads) + " threads");
            }
        }
    }
    // A later block that meets its fault first: the earlier block meets its
    // own at its last row, slowly, the later one at its first row, and on
    // 8 threads both run at once. So too for a dictionary run row by row.
    {
        const std::size_t slow_first = 3 * kBlockRows - 1, slow_later = 5 * kBlockRows;
        Rows faulty = rows;
        faulty[slow_first] = std::string("\xC0\xAF");
        faulty[slow_later] = std::string("\xC0\xAF");
        const Slowed slowed(emoji_count_operation(false));
        Column column{arrow::string_array(faulty, StringLayout::utf8_view), StringLayout::utf8_view, std::nullopt,
                      "utf8_view"};
        check(failed_at(run(column, slowed, 8), RunFailure::What::fault, static_cast<std::int64_t>(slow_first)),
              "a fault met first in a later block is not the one named");
        const Rows values(rows.begin(), rows.begin() + 30000);
        std::vector<std::optional<std::int64_t>> indices(20000, std::int64_t{3});
        indices[slow_first - kBlockRows] = -1;
        indices[slow_later - kBlockRows] = 30000;
        Column encoded{arrow::dictionary_array(indices, 'i', arrow::string_array(values, StringLayout::utf8)),
                       StringLayout::utf8, 'i', "dictionary"};
        check(failed_at(run(encoded, slowed, 8), RunFailure::What::fault,
                        static_cast<std::int64_t>(slow_first - kBlockRows)),
              "an index outside met first in a later block is not the one named");
    }

    // Indices outside the dictionary, run through each value once, or one by one.
    const Rows small(rows.begin(), rows.begin() + 50);
    const Rows large(rows.begin(), rows.begin() + 30000);
    struct Case {
        const Rows& values;
        std::size_t indices;
        char format;
        std::int64_t first_index, later_index;
        std::string what;
    };
    const Case cases[] = {
        {small, kRows, 'c', 50, -1, "index 50 of 50 values, int8"},
        {small, kRows, 'c', -2, 100, "index -2, int8"},
        {small, kRows, 'i', -1, 50, "index -1, int32"},
        {large, 20000, 'i', 30000, -1, "index 30000 of 30000 values, one by one"},
        {large, 20000, 'i', -1, 30000, "index -1, one by one"},
        {large, 20000, 'l', -2, 40000, "index -2, one by one"},
        {large, 20000, 's', -2, -3, "index -2, int16, one by one"},
    };
    const std::size_t first_row = kBlockRows + 5, later_row = 4 * kBlockRows + 1;
    for (const Case& c : cases) {
        std::vector<std::optional<std::int64_t>> indices;
        for (std::size_t i = 0; i < c.indices; ++i)
            indices.push_back(i % 11 == 0 ? std::nullopt : std::optional<std::int64_t>((i * 13) % c.values.size()));
        indices[first_row] = c.first_index;
        indices[later_row] = c.later_index;
        for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
            Column column{arrow::dictionary_array(indices, c.format, arrow::string_array(c.values, StringLayout::utf8)),
                          StringLayout::utf8, c.format, c.what};
            Outcome outcome = run(column, *operations[0], threads);
            check(failed_at(outcome, RunFailure::What::fault, static_cast<std::int64_t>(first_row)) &&
                      outcome.failure->fault == RowFault::index_outside,
                  "a dictionary index outside the dictionary is named by its first row: " + c.what + ", " +
                      std::to_string(threads) + " threads");
        }
    }

    // Invalid UTF-8 in a dictionary's value: the value, for a dictionary run
    // once per value; the first row that refers to it, for one run row by row.
    for (const Rows* values : {&small, &large}) {
        Rows faulty = *values;
        faulty[7] = std::string("\xED\xBF\xBF");
        faulty[9] = std::string("\xC1\x81");
        const std::size_t count = values == &small ? kRows : 20000;
        std::vector<std::optional<std::int64_t>> indices(count, std::int64_t{3});
        indices[first_row] = 9;
        indices[first_row + 1] = 7;
        indices[later_row] = 7;
        Column column{arrow::dictionary_array(indices, 'i', arrow::string_array(faulty, StringLayout::large_utf8)),
                      StringLayout::large_utf8, 'i', "dictionary"};
        Outcome outcome = run(column, *operations[1], 8);
        if (values == &small)
            check(failed_at(outcome, RunFailure::What::dictionary_fault, 7) &&
                      outcome.failure->fault == RowFault::invalid_utf8,
                  "invalid UTF-8 in a dictionary run by value is named by its first value");
        else
            check(failed_at(outcome, RunFailure::What::fault, static_cast<std::int64_t>(first_row)) &&
                      outcome.failure->fault == RowFault::invalid_utf8,
                  "invalid UTF-8 in a dictionary run row by row is named by its first row");
    }
}

// Errors mode: the first row in row order whose value the function refuses,
// with the error of the str function; without it those rows are null.
void check_row_errors(const std::vector<std::string>& emoji) {
    Rows rows;
    for (std::size_t i = 0; i < kRows; ++i) rows.emplace_back(emoji[i % emoji.size()]);
    const std::size_t first = 3 * kBlockRows + 100, later = 8 * kBlockRows + 2;
    rows[first] = "no emoji here";
    rows[later] = "";
    rows[first - 1] = std::nullopt;  // a null row is no error
    const entry::NarrowestUnits first_units(*rows[first]);
    struct Case {
        std::unique_ptr<RowOperation> operation;
        std::string message;
        std::string what;
    };
    Case cases[] = {
        {version_operation(), first_units.visit([](auto s) { return scan::queries::version(s); }).error().message,
         "version"},
        {emoji_status_operation(),
         first_units.visit([](auto s) { return scan::queries::emoji_status(s); }).error().message, "emoji_status"},
    };
    for (Case& c : cases) {
        for (StringLayout layout : kLayouts) {
            for (std::size_t threads : kThreadCounts) {
                Column column{arrow::string_array(rows, layout), layout, std::nullopt, c.what};
                Outcome outcome = run(column, *c.operation, threads, true);
                check(failed_at(outcome, RunFailure::What::row_error, static_cast<std::int64_t>(first)) &&
                          outcome.failure->error.message == c.message,
                      c.what + " in errors mode fails at the first refused row, " + layout_name(layout) + ", " +
                          std::to_string(threads) + " threads");
                Outcome nulls = run(column, *c.operation, threads, false);
                check(!nulls.failure && nulls.values.size() == kRows &&
                          std::holds_alternative<Null>(nulls.values[first]) &&
                          std::holds_alternative<Null>(nulls.values[later]) &&
                          !std::holds_alternative<Null>(nulls.values[first + 1]),
                      c.what + " without errors mode gives refused rows null");
            }
        }
        {
            Rows slow_rows = rows;
            slow_rows[5 * kBlockRows - 1] = "no emoji";
            slow_rows[first] = slow_rows[first + 1];
            slow_rows[later] = slow_rows[later + 1];
            slow_rows[6 * kBlockRows] = "";
            const Slowed slowed(c.what == "version" ? version_operation() : emoji_status_operation());
            Column column{arrow::string_array(slow_rows, StringLayout::utf8_view), StringLayout::utf8_view,
                          std::nullopt, c.what};
            check(failed_at(run(column, slowed, 8, true), RunFailure::What::row_error,
                            static_cast<std::int64_t>(5 * kBlockRows - 1)),
                  c.what + " in errors mode names the first refused row though a later block refuses one first");
        }
        // A dictionary's refused value: the first row that refers to it.
        Rows values(emoji.begin(), emoji.begin() + 40);
        values[30] = "text";
        std::vector<std::optional<std::int64_t>> indices(kRows, std::int64_t{1});
        indices[first] = 30;
        indices[later] = 30;
        for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
            Column column{arrow::dictionary_array(indices, 'i', arrow::string_array(values, StringLayout::utf8)),
                          StringLayout::utf8, 'i', c.what};
            Outcome outcome = run(column, *c.operation, threads, true);
            check(failed_at(outcome, RunFailure::What::row_error, static_cast<std::int64_t>(first)),
                  c.what + " in errors mode over a dictionary fails at the first row of a refused value");
        }
    }
}

// A signal's exception ends a run at the check between blocks that finds
// it, on any thread count. The rows make about 50 blocks, so that the
// calling thread runs several of them beside 7 helpers.
void check_interrupts() {
    const Rows rows(50 * kBlockRows, std::string("ok \xF0\x9F\x98\x80"));
    const Slowed slowed(emoji_count_operation(false));
    for (std::size_t threads : kThreadCounts) {
        for (std::size_t signal_after : {std::size_t{0}, std::size_t{2}}) {
            Column column{arrow::string_array(rows, StringLayout::utf8), StringLayout::utf8, std::nullopt, "utf8"};
            TestCaller caller(signal_after);
            Outcome outcome = run(column, slowed, threads, false, &caller);
            const std::string what =
                std::to_string(threads) + " threads, a signal at check " + std::to_string(signal_after + 1);
            check(outcome.failure && outcome.failure->what == RunFailure::What::python,
                  "a signal ends the run with the exception, " + what);
            check(caller.checks() == signal_after + 1, "the run stops at the check that finds a signal, " + what);
        }
    }
    // Without a signal the slow run gives every row, having looked between blocks.
    Column column{arrow::string_array(rows, StringLayout::utf8), StringLayout::utf8, std::nullopt, "utf8"};
    TestCaller caller;
    Outcome outcome = run(column, slowed, 2, false, &caller);
    check(!outcome.failure && outcome.values.size() == rows.size() && caller.checks() >= 3,
          "a run looks for signals between its blocks");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = std::string(argc > 1 ? argv[1] : ".") + "/unicode/emoji-17.0/emoji-test.txt";
    std::optional<std::vector<std::string>> emoji = emoji_of_test_data(path);
    if (!emoji || emoji->empty()) return scan::test::data_missing("no emoji test data at " + path);
    const Rows rows = make_rows(*emoji, kRows);
    const std::vector<ColumnFunction> all = scan::test::column_functions();
    check_functions(rows, all);
    check_exports(rows);
    check_layout_faults(rows);
    check_faults_in_parts();
    check_run_faults(rows);
    check_row_errors(*emoji);
    check_interrupts();
    return scan::test::finish("columns: every function, layout, dictionary and thread count as row by row");
}
