// emoji_scan._columns: the module functions over whole columns of text,
// read and written as Arrow arrays, for the public emoji_scan.columns.

#include <Python.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "binding/py_ref.hpp"
#include "columns/column_output.hpp"
#include "columns/column_run.hpp"
#include "columns/module/column_guard.hpp"
#include "columns/module/column_object.hpp"
#include "columns/module/python_rows.hpp"
#include "columns/module/text_rows.hpp"
#include "columns/row_operations.hpp"
#include "columns/string_chunk.hpp"
#include "text/implementation.hpp"

namespace scan::columns {
namespace {

using binding::PyRef;

// Each field is an owned reference that exec_module fills; a new field must also be added to
// traverse_module and clear_module, or the garbage collector misses it and it leaks.
struct ModuleState {
    PyObject* column_type;          // of a result of one chunk
    PyObject* chunked_column_type;  // of any other
    PyObject* replace_emoji;        // _scan.replace_emoji, for a callable's rows
    PyObject* arrow_buffer_type;    // of the buffers that arrow_buffers shows
};

// Dereferences without a null check, so it is for code that runs once the state is allocated;
// traverse_module and clear_module, which may run earlier, test the pointer themselves.
ModuleState& state_of(PyObject* module) { return *static_cast<ModuleState*>(PyModule_GetState(module)); }

// Adds a note to the exception being raised (its __notes__ on 3.10, which
// has no add_note).
void add_note(const std::string& note) {
    // The exception is taken out of the thread state first, because the calls below may raise and
    // clear errors of their own; normalizing makes value an instance that can carry attributes.
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value) {
        PyRef text(PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size())));
        // A missing __notes__ is the usual case: its AttributeError is cleared and a new list is
        // attached, to which the note is then appended.
        PyRef notes(text ? PyObject_GetAttrString(value, "__notes__") : nullptr);
        if (!notes && text) {
            PyErr_Clear();
            notes = PyRef(PyList_New(0));
            if (notes && PyObject_SetAttrString(value, "__notes__", notes.get()) < 0) notes = PyRef();
        }
        // The note is optional: if its text, the list or the append fails, that error is dropped,
        // so the original exception is the one restored below.
        if (!notes || !PyList_Check(notes.get()) || PyList_Append(notes.get(), text.get()) < 0) PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
}

// The code points of a str argument.
bool code_points(PyObject* object, const char* what, std::u32string& out) {
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "%s must be a str, not %.100s", what, Py_TYPE(object)->tp_name);
        return false;
    }
    const Py_ssize_t length = PyUnicode_GetLength(object);
    out.resize(static_cast<std::size_t>(length));
    // PyUnicode_ReadChar gives a whole code point whichever width the str is stored in, so length
    // and index both count code points, never UTF-16 units.
    for (Py_ssize_t i = 0; i < length; ++i) out[static_cast<std::size_t>(i)] = PyUnicode_ReadChar(object, i);
    return true;
}

// A null object means the argument was omitted and gives a colon on both sides. Anything else,
// None included, must be a tuple of exactly two items, each checked as a str by code_points.
bool delimiter_pair(PyObject* object, std::u32string& opening, std::u32string& closing) {
    if (!object) {
        opening = U":";
        closing = U":";
        return true;
    }
    if (!PyTuple_Check(object) || PyTuple_GET_SIZE(object) != 2) {
        PyErr_SetString(PyExc_TypeError, "delimiters must be a tuple of two str");
        return false;
    }
    return code_points(PyTuple_GET_ITEM(object, 0), "a delimiter", opening) &&
           code_points(PyTuple_GET_ITEM(object, 1), "a delimiter", closing);
}

// The arrays of a column argument, moved out of their capsules: a stream,
// or one schema and array.
class ColumnInput {
public:
    // Copying is deleted because two copies would call the same release callbacks twice.
    ColumnInput() = default;
    ColumnInput(const ColumnInput&) = delete;
    ColumnInput& operator=(const ColumnInput&) = delete;
    // Runs on every way out of run_column. A null release marks a struct that was never filled or
    // is already released, so an input that failed halfway frees just what it holds.
    ~ColumnInput() {
        if (schema_.release) schema_.release(&schema_);
        if (array_.release) array_.release(&array_);
        if (stream_.release) stream_.release(&stream_);
    }

    // false with the exception set.
    bool take(PyObject* column) {
        // PyCapsule_IsValid also establishes that the pointer is not null, so the stream can be
        // dereferenced without another test.
        if (PyCapsule_CheckExact(column) && PyCapsule_IsValid(column, "arrow_array_stream")) {
            auto* stream = static_cast<ArrowArrayStream*>(PyCapsule_GetPointer(column, "arrow_array_stream"));
            if (!stream->release) return released("stream");
            // Copying the struct and then nulling the source's release moves ownership: the
            // capsule's destructor will find nothing to release, and a second use of the same
            // capsule is refused by the test above.
            stream_ = *stream;
            stream->release = nullptr;
            is_stream_ = true;
            // The stream is owned by this object before its first callback runs, so a failing
            // get_schema still leaves it to the destructor.
            if (stream_.get_schema(&stream_, &schema_) != 0) return stream_failed();
            return true;
        }
        if (PyTuple_Check(column) && PyTuple_GET_SIZE(column) == 2 &&
            PyCapsule_IsValid(PyTuple_GET_ITEM(column, 0), "arrow_schema") &&
            PyCapsule_IsValid(PyTuple_GET_ITEM(column, 1), "arrow_array")) {
            auto* schema = static_cast<ArrowSchema*>(PyCapsule_GetPointer(PyTuple_GET_ITEM(column, 0), "arrow_schema"));
            auto* array = static_cast<ArrowArray*>(PyCapsule_GetPointer(PyTuple_GET_ITEM(column, 1), "arrow_array"));
            // Both structs are tested before either is moved, so a refusal leaves the caller's two
            // capsules as they were.
            if (!schema->release) return released("schema");
            if (!array->release) return released("array");
            schema_ = *schema;
            schema->release = nullptr;
            array_ = *array;
            array->release = nullptr;
            return true;
        }
        PyErr_SetString(PyExc_TypeError,
                        "the column must be an Arrow stream capsule or a pair of Arrow schema and array capsules");
        return false;
    }

    // The reference, and the format string and dictionary reached through it, hold as long as this
    // object lives.
    const ArrowSchema& schema() const { return schema_; }

    // The next chunk, or nullptr after the last; false with the exception set.
    // The chunk given before is released first.
    bool next(ArrowArray*& chunk) {
        // A schema and array pair is a column of one chunk: the first call hands out array_, the
        // second nullptr. The array itself stays owned here until destruction.
        if (!is_stream_) {
            chunk = given_ ? nullptr : &array_;
            given_ = true;
            return true;
        }
        // Frees the previous chunk before the next is fetched, so one input chunk is held at a
        // time; anything that points into the old chunk is invalid from here on.
        if (array_.release) array_.release(&array_);
        // Emptied so that release is null if get_next fails without writing to it, which keeps the
        // destructor from acting on stale contents.
        array_ = ArrowArray{};
        if (stream_.get_next(&stream_, &array_) != 0) return stream_failed();
        // The Arrow stream interface signals its end by success with a released array, not by an
        // error code.
        chunk = array_.release ? &array_ : nullptr;
        return true;
    }

private:
    static bool released(const char* what) {
        PyErr_Format(PyExc_ValueError, "the Arrow %s was already released", what);
        return false;
    }
    // The message belongs to the stream, so it is formatted into the exception at once, while the
    // stream is still alive. Both the callback and its result may be null.
    bool stream_failed() {
        const char* message = stream_.get_last_error ? stream_.get_last_error(&stream_) : nullptr;
        PyErr_Format(PyExc_ValueError, "the Arrow stream failed: %s", message ? message : "no reason given");
        return false;
    }

    // The structs start zeroed, so their null release callbacks tell the destructor that there is
    // nothing to free yet.
    ArrowSchema schema_{};
    ArrowArray array_{};
    ArrowArrayStream stream_{};
    bool is_stream_ = false;
    bool given_ = false;
};

// The layout of the rows of a column (of its dictionary's values for a
// dictionary-encoded one); false with a TypeError naming another type.
bool text_layout(const ArrowSchema& schema, StringLayout& layout) {
    // For a dictionary-encoded column the outer format describes the indices, so the text type has
    // to be looked up in the dictionary's schema.
    const ArrowSchema& values = schema.dictionary ? *schema.dictionary : schema;
    // A null format is treated like an unknown one and ends in the TypeError below, which prints
    // it as empty.
    std::optional<StringLayout> found = values.format ? string_layout(values.format) : std::nullopt;
    if (!found) {
        PyErr_Format(PyExc_TypeError,
                     "a column of text (Arrow string, large_string or string_view) is needed, not "
                     "one of Arrow format '%s'%s",
                     values.format ? values.format : "", schema.dictionary ? " (as dictionary values)" : "");
        return false;
    }
    layout = *found;
    return true;
}

// Raises the error of a failed chunk, whose first row is row base of the column.
PyObject* raise_failure(const RunFailure& failure, std::int64_t base) {
    // Failures count rows within their chunk. With chunks of 1000 and 500 rows, row 7 of the
    // second has base 1000 and is reported as row 1007.
    const std::int64_t row = base + failure.row;
    switch (failure.what) {
        case RunFailure::What::row_error:
            PyErr_SetString(PyExc_ValueError, failure.error.message.c_str());
            // The row goes into a note and not into the message, so the message stays exactly the
            // one that the operation gave.
            add_note("row " + std::to_string(row));
            return nullptr;
        case RunFailure::What::fault:
            PyErr_SetString(PyExc_ValueError, fault_message(failure.fault, "row " + std::to_string(row)).c_str());
            return nullptr;
        case RunFailure::What::dictionary_fault:
            // Uses failure.row without the base, because the number is a position in this chunk's
            // dictionary and not a row of the column.
            PyErr_SetString(
                PyExc_ValueError,
                fault_message(failure.fault, "value " + std::to_string(failure.row) + " of the dictionary").c_str());
            return nullptr;
        case RunFailure::What::overflow:
            PyErr_SetString(PyExc_ValueError,
                            "the results of a chunk outgrow the 32-bit offsets of an Arrow string column: "
                            "give the column as large_string");
            return nullptr;
        case RunFailure::What::python:
            // The exception is expected to be set already and is left untouched; the SystemError
            // covers the case where none is, since returning nullptr without an exception is
            // itself an error in Python.
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "a column function failed without an exception");
            return nullptr;
    }
    return nullptr;
}

// The interpreter of the calling thread, released while a run works.
class InterpreterCaller final : public Caller {
public:
    // saved_ links the two calls: reacquire must follow a release on the same thread, as it
    // restores the thread state stored here.
    void release() override { saved_ = PyEval_SaveThread(); }
    void reacquire() override { PyEval_RestoreThread(saved_); }
    // Entered and left with the interpreter released. The clock is read first, so most calls in a
    // tight loop return without waiting for the interpreter's lock.
    bool interrupted() override {
        if (!due()) return false;
        PyEval_RestoreThread(saved_);
        const bool raised = PyErr_CheckSignals() != 0;
        // Released again even when a handler raised: the exception stays in the thread state, and
        // the run's later reacquire needs a fresh saved_.
        saved_ = PyEval_SaveThread();
        return raised;
    }
    // Between chunks, with the interpreter held.
    bool interrupted_between_chunks() { return due() && PyErr_CheckSignals() != 0; }

private:
    // Whether the last look for signals lies kSignalInterval back.
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_check_ < kSignalInterval) return false;
        // Moves on only when a check is due, so frequent calls cannot postpone it: after a check
        // at 0 ms, a call at 9 ms returns false and one at 10 ms returns true.
        last_check_ = now;
        return true;
    }

    static constexpr auto kSignalInterval = std::chrono::milliseconds(10);
    PyThreadState* saved_ = nullptr;
    // Starting at construction means the first look for signals comes one full interval into the
    // run.
    std::chrono::steady_clock::time_point last_check_ = std::chrono::steady_clock::now();
};

// Runs operation over every chunk of column.
PyObject* run_column(PyObject* module, PyObject* column, const RowOperation& operation, Py_ssize_t threads,
                     bool raise_row_errors) {
    if (threads < 0) {
        PyErr_SetString(PyExc_ValueError, "threads must be 0 (automatic) or more");
        return nullptr;
    }
    // Declared outside the loop because it owns the memory that every chunk, index and string view
    // below points into; each early return releases it.
    ColumnInput input;
    if (!input.take(column)) return nullptr;
    StringLayout layout;
    if (!text_layout(input.schema(), layout)) return nullptr;
    const bool dictionary = input.schema().dictionary != nullptr;
    auto result = std::make_shared<ColumnResult>();
    // The output type is fixed once, before any chunk is read, so all chunks of the result share
    // it. The flag is false for the utf8 layout alone, and the overflow message accordingly
    // advises large_string.
    result->type = OutputType{operation.kind(), layout != StringLayout::utf8};
    const RunSettings settings{static_cast<std::size_t>(threads), raise_row_errors};
    // Rows in the chunks already finished, used to turn a chunk's row number into the column's.
    std::int64_t base = 0;
    InterpreterCaller caller;
    for (;;) {
        // Covers columns of many short chunks, where a single run may end before its own signal
        // check falls due.
        if (caller.interrupted_between_chunks()) return nullptr;
        ArrowArray* chunk = nullptr;
        if (!input.next(chunk)) return nullptr;
        if (!chunk) break;
        // Lives for one pass of the loop, since rows below takes its address and the chunk it
        // reads is released by the following call of next.
        std::optional<IndexChunk> indices;
        const ArrowArray* values = chunk;
        if (dictionary) {
            // The index format comes from the outer schema, while the values are read from the
            // chunk's own dictionary, which may differ from chunk to chunk. Both must be present
            // before values is redirected.
            indices = IndexChunk::read(input.schema().format, *chunk);
            if (!indices || !chunk->dictionary) {
                PyErr_Format(PyExc_TypeError, "a dictionary column needs integer indices, not Arrow format '%s'",
                             input.schema().format);
                return nullptr;
            }
            values = chunk->dictionary;
        }
        Result<StringChunk> strings = StringChunk::read(layout, *values);
        if (!strings.ok()) {
            PyErr_SetString(PyExc_ValueError, strings.error().message.c_str());
            return nullptr;
        }
        // Must come before run_chunk, which relies on offsets and views that have passed this
        // check. For a dictionary column it checks the values, so a fault there is a value's
        // position and takes no base.
        if (std::optional<FaultAt> fault = check_rows(strings.value(), settings)) {
            RunFailure failure{dictionary ? RunFailure::What::dictionary_fault : RunFailure::What::fault,
                               static_cast<std::int64_t>(fault->row), Error::python_raised(), fault->fault};
            return raise_failure(failure, dictionary ? 0 : base);
        }
        // With indices set, the row count is that of the indices: 1000 indices into 3 values make
        // 1000 rows, and base grows by 1000.
        const ChunkRows rows{&strings.value(), indices ? &*indices : nullptr};
        ChunkRun run = run_chunk(rows, operation, result->type, settings, caller);
        if (run.failure)
            return raise_failure(*run.failure, run.failure->what == RunFailure::What::dictionary_fault ? 0 : base);
        // Reached only for a chunk without failure. Results of earlier chunks are discarded if a
        // later chunk fails, because result is handed to Python only after the loop.
        result->chunks.push_back(std::move(run.output));
        base += static_cast<std::int64_t>(rows.size());
    }
    const ModuleState& state = state_of(module);
    // Exactly one chunk gives the plain column type. A stream without any chunks takes the chunked
    // type too, with an empty list.
    PyObject* type = result->chunks.size() == 1 ? state.column_type : state.chunked_column_type;
    return new_column(type, std::move(result));
}

// The two keyword-only parameters that every function takes last.
#define SCAN_COLUMN_KEYWORDS "threads", "errors", nullptr

// Shared by the functions that have no options of their own. format must list its codes in the
// order of keywords, and the name after its colon is what argument errors show.
PyObject* column_plain(PyObject* module, PyObject* args, PyObject* kwargs, const char* format,
                       std::unique_ptr<RowOperation> (*make)()) {
    static const char* keywords[] = {"column", SCAN_COLUMN_KEYWORDS};
    PyObject* column;
    Py_ssize_t threads = 0;
    int errors = 0;
    // The format's p code writes a C int, so errors must be an int and not a bool; n writes a
    // Py_ssize_t. Omitted arguments leave the initial values in place.
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(keywords), &column, &threads, &errors))
        return nullptr;
    // make is called inside the guard so that a failed allocation becomes a Python exception. The
    // temporary it returns lives until run_column is done, so the reference stays valid.
    return guarded_call([&] { return run_column(module, column, *make(), threads, errors != 0); });
}

// In the format, O is the required column, the bar starts the optional arguments and the dollar
// sign makes those after it keyword-only. The five wrappers below differ just in name and factory.
PyObject* emoji_list(PyObject* m, PyObject* a, PyObject* k) {
    return column_plain(m, a, k, "O|$np:emoji_list", emoji_list_operation);
}
PyObject* distinct_emoji_list(PyObject* m, PyObject* a, PyObject* k) {
    return column_plain(m, a, k, "O|$np:distinct_emoji_list", distinct_emoji_list_operation);
}
PyObject* is_emoji(PyObject* m, PyObject* a, PyObject* k) {
    return column_plain(m, a, k, "O|$np:is_emoji", is_emoji_operation);
}
PyObject* purely_emoji(PyObject* m, PyObject* a, PyObject* k) {
    return column_plain(m, a, k, "O|$np:purely_emoji", purely_emoji_operation);
}
PyObject* version(PyObject* m, PyObject* a, PyObject* k) {
    return column_plain(m, a, k, "O|$np:version", version_operation);
}
PyObject* emoji_status(PyObject* m, PyObject* a, PyObject* k) {
    return column_plain(m, a, k, "O|$np:emoji_status", emoji_status_operation);
}

// Cannot go through column_plain, because unique has to be known when the operation is built; the
// p code accepts any object and stores its truth value.
PyObject* emoji_count(PyObject* module, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"column", "unique", SCAN_COLUMN_KEYWORDS};
    PyObject* column;
    int unique = 0, errors = 0;
    Py_ssize_t threads = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$pnp:emoji_count", const_cast<char**>(keywords), &column, &unique,
                                     &threads, &errors))
        return nullptr;
    return guarded_call(
        [&] { return run_column(module, column, *emoji_count_operation(unique != 0), threads, errors != 0); });
}

// A ValueError of an argument the text layer refuses; nullptr.
PyObject* argument_error(const Error& error) {
    PyErr_SetString(PyExc_ValueError, error.message.c_str());
    return nullptr;
}

// The operation is built before run_column takes the column, so a refused language raises
// ValueError while the caller's capsules are still unconsumed.
PyObject* get_emoji_by_name(PyObject* module, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"column", "language", SCAN_COLUMN_KEYWORDS};
    PyObject* column;
    PyObject* language_object = nullptr;
    int errors = 0;
    Py_ssize_t threads = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$Onp:get_emoji_by_name", const_cast<char**>(keywords), &column,
                                     &language_object, &threads, &errors))
        return nullptr;
    return guarded_call([&]() -> PyObject* {
        std::u32string language = U"en";
        // Only an omitted language means the default; None arrives here as an object and is
        // refused by code_points with a TypeError.
        if (language_object && !code_points(language_object, "language", language)) return nullptr;
        auto operation = get_emoji_by_name_operation(language);
        if (!operation.ok()) return argument_error(operation.error());
        return run_column(module, column, *operation.value(), threads, errors != 0);
    });
}

PyObject* demojize(PyObject* module, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"column", "language", "delimiters", SCAN_COLUMN_KEYWORDS};
    PyObject* column;
    PyObject* language_object = nullptr;
    PyObject* delimiters = nullptr;
    int errors = 0;
    Py_ssize_t threads = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$OOnp:demojize", const_cast<char**>(keywords), &column,
                                     &language_object, &delimiters, &threads, &errors))
        return nullptr;
    return guarded_call([&]() -> PyObject* {
        // The three strings are filled in the order of the checks below, so when several arguments
        // are wrong, the language is reported before the delimiters.
        std::u32string language = U"en", opening, closing;
        if (language_object && !code_points(language_object, "language", language)) return nullptr;
        if (!delimiter_pair(delimiters, opening, closing)) return nullptr;
        // The delimiters are moved into the operation and are empty afterwards; language is passed
        // as it is and outlives the operation, being declared first.
        auto operation = demojize_operation(language, std::move(opening), std::move(closing));
        if (!operation.ok()) return argument_error(operation.error());
        return run_column(module, column, *operation.value(), threads, errors != 0);
    });
}

PyObject* emojize(PyObject* module, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"column", "language", "delimiters", "variant", SCAN_COLUMN_KEYWORDS};
    PyObject* column;
    PyObject* language_object = nullptr;
    PyObject* delimiters = nullptr;
    PyObject* variant_object = nullptr;
    int errors = 0;
    Py_ssize_t threads = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$OOOnp:emojize", const_cast<char**>(keywords), &column,
                                     &language_object, &delimiters, &variant_object, &threads, &errors))
        return nullptr;
    return guarded_call([&]() -> PyObject* {
        std::u32string language = U"en", opening, closing, variant;
        if (language_object && !code_points(language_object, "language", language)) return nullptr;
        if (!delimiter_pair(delimiters, opening, closing)) return nullptr;
        // Unlike language and delimiters, variant accepts None with the same meaning as leaving it
        // out.
        const bool has_variant = variant_object && variant_object != Py_None;
        if (has_variant && !code_points(variant_object, "variant", variant)) return nullptr;
        // The optional holds a view into the local variant string, which stays alive until the run
        // has ended. A str that is given but unknown is for the factory to refuse, and its error
        // becomes a ValueError.
        auto operation = emojize_operation(language, std::move(opening), std::move(closing),
                                           has_variant ? std::optional<std::u32string_view>(variant) : std::nullopt);
        if (!operation.ok()) return argument_error(operation.error());
        return run_column(module, column, *operation.value(), threads, errors != 0);
    });
}

// The dollar sign comes after the second O here, so replace may be given by position as well as by
// keyword.
PyObject* replace_emoji(PyObject* module, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"column", "replace", SCAN_COLUMN_KEYWORDS};
    PyObject* column;
    PyObject* replace = nullptr;
    int errors = 0;
    Py_ssize_t threads = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|O$np:replace_emoji", const_cast<char**>(keywords), &column,
                                     &replace, &threads, &errors))
        return nullptr;
    return guarded_call([&]() -> PyObject* {
        // A callable (a callable str subclass among them) runs each row
        // through the module's own replace_emoji, in row order.
        if (replace && replace != Py_None && PyCallable_Check(replace)) {
            // Builds functools.partial(replace_emoji, replace=replace), so that each row needs a
            // call with the text alone. Every step is skipped once one before it gave null, which
            // leaves the first exception set for the return below.
            PyRef functools(PyImport_ImportModule("functools"));
            PyRef partial(functools ? PyObject_GetAttrString(functools.get(), "partial") : nullptr);
            PyRef keywords_dict(partial ? Py_BuildValue("{s:O}", "replace", replace) : nullptr);
            PyRef positional(keywords_dict ? PyTuple_Pack(1, state_of(module).replace_emoji) : nullptr);
            PyRef bound(positional ? PyObject_Call(partial.get(), positional.get(), keywords_dict.get()) : nullptr);
            if (!bound) return nullptr;
            // bound keeps its reference until the run is over, so the callable cannot be freed
            // while rows are still passing through it.
            return run_column(module, column, *python_string_operation(bound.get()), threads, errors != 0);
        }
        // Stays empty when replace is omitted or None; a str that is not callable supplies its
        // code points, and any other type raises a TypeError.
        std::u32string replacement;
        if (replace && replace != Py_None && !code_points(replace, "replace", replacement)) return nullptr;
        return run_column(module, column, *replace_emoji_operation(std::move(replacement)), threads, errors != 0);
    });
}

PyObject* buffers(PyObject* module, PyObject* pair) { return arrow_buffers(state_of(module).arrow_buffer_type, pair); }

PyObject* cores(PyObject*, PyObject*) { return PyLong_FromSize_t(available_cores()); }

// The function's C++ name is also its Python name. The cast through void (*)() avoids a compiler
// warning about unlike function types; the flags promise that the function takes the three
// arguments module, args and kwargs.
#define SCAN_COLUMN_FUNCTION(name, doc) \
    { #name, reinterpret_cast < PyCFunction>(reinterpret_cast <void (*)()>(name)), METH_VARARGS | METH_KEYWORDS, doc }

// definition points at this table, so it needs static storage, and the all-null entry marks its
// end.
PyMethodDef functions[] = {
    SCAN_COLUMN_FUNCTION(demojize, "demojize over a column."),
    SCAN_COLUMN_FUNCTION(emojize, "emojize over a column."),
    SCAN_COLUMN_FUNCTION(replace_emoji, "replace_emoji over a column."),
    SCAN_COLUMN_FUNCTION(emoji_list, "emoji_list over a column."),
    SCAN_COLUMN_FUNCTION(distinct_emoji_list, "distinct_emoji_list over a column."),
    SCAN_COLUMN_FUNCTION(emoji_count, "emoji_count over a column."),
    SCAN_COLUMN_FUNCTION(is_emoji, "is_emoji over a column."),
    SCAN_COLUMN_FUNCTION(purely_emoji, "purely_emoji over a column."),
    SCAN_COLUMN_FUNCTION(version, "version over a column."),
    SCAN_COLUMN_FUNCTION(get_emoji_by_name, "get_emoji_by_name over a column."),
    SCAN_COLUMN_FUNCTION(emoji_status, "emoji_status over a column."),
    {"available_cores", cores, METH_NOARGS, "The cores that the process may run on."},
    {"arrow_buffers", buffers, METH_O,
     "The buffers of a pair of Arrow schema and array capsules, whose array it takes, read in place: (length, "
     "offset, null_count, buffers, children)."},
    {nullptr, nullptr, 0, nullptr},
};

// Runs once for each module object created. On any failure it returns -1 with the exception set,
// and the references stored in the state so far are left for free_module to drop.
int exec_module(PyObject* module) {
    // The same choice as _scan's, from the same environment: its name is this
    // module's attribute implementation, for the tests and benchmarks.
    const Status chosen = text::choose_implementation_from_environment();
    if (!chosen.ok()) {
        PyErr_SetString(PyExc_ImportError, chosen.error().message.c_str());
        return -1;
    }
    if (PyModule_AddStringConstant(module, "implementation", text::implementation().name) < 0) return -1;
    ModuleState& state = state_of(module);
    state.column_type = make_column_type(module, false);
    // PyModule_AddObjectRef takes a reference of its own, so the state's stays valid even if
    // Python code deletes or replaces the module attribute.
    if (!state.column_type || PyModule_AddObjectRef(module, "Column", state.column_type) < 0) return -1;
    state.chunked_column_type = make_column_type(module, true);
    if (!state.chunked_column_type || PyModule_AddObjectRef(module, "ChunkedColumn", state.chunked_column_type) < 0)
        return -1;
    // Not kept in the state, since nothing in this module's functions looks the type up again;
    // after the local reference is dropped, the module's attribute holds it.
    PyRef text_rows(make_text_rows_type(module));
    if (!text_rows || PyModule_AddObjectRef(module, "TextRows", text_rows.get()) < 0) return -1;
    state.arrow_buffer_type = make_arrow_buffer_type(module);
    if (!state.arrow_buffer_type) return -1;
    PyRef scan(PyImport_ImportModule("_scan"));
    // Fetched once at import, so a callable's rows use this function even if the attribute of
    // _scan is replaced later. A failed import and a missing attribute both end in -1 below.
    state.replace_emoji = scan ? PyObject_GetAttrString(scan.get(), "replace_emoji") : nullptr;
    return state.replace_emoji ? 0 : -1;
}

// The collector may visit the module before its state is allocated, hence the null test.
int traverse_module(PyObject* module, visitproc visit, void* arg) {
    ModuleState* state = static_cast<ModuleState*>(PyModule_GetState(module));
    if (state) {
        Py_VISIT(state->column_type);
        Py_VISIT(state->chunked_column_type);
        Py_VISIT(state->replace_emoji);
        Py_VISIT(state->arrow_buffer_type);
    }
    return 0;
}

// Py_CLEAR nulls each field before dropping its reference, so running this twice, once by the
// collector and once through free_module, does no harm.
int clear_module(PyObject* module) {
    ModuleState* state = static_cast<ModuleState*>(PyModule_GetState(module));
    if (state) {
        Py_CLEAR(state->column_type);
        Py_CLEAR(state->chunked_column_type);
        Py_CLEAR(state->replace_emoji);
        Py_CLEAR(state->arrow_buffer_type);
    }
    return 0;
}

// Needed because a module freed without a collection never has its clear function called.
void free_module(void* module) { clear_module(static_cast<PyObject*>(module)); }

// Everything the module holds is in its state, and the helper threads touch
// no Python object, so an interpreter with a GIL of its own may load it.
PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
#ifdef Py_mod_multiple_interpreters
    {Py_mod_multiple_interpreters, Py_MOD_PER_INTERPRETER_GIL_SUPPORTED},
#endif
    {0, nullptr},
};

// The size gives each module object a state of its own, which per-interpreter copies depend on;
// slots selects multi-phase initialization.
PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    "emoji_scan._columns",
    "The module functions over whole columns of text, in Arrow arrays.",
    sizeof(ModuleState),
    functions,
    slots,
    traverse_module,
    clear_module,
    free_module,
};

}  // namespace
}  // namespace scan::columns

// Returns the definition and not a finished module: the import system creates the module from it
// and then runs exec_module through its slot.
PyMODINIT_FUNC PyInit__columns() { return PyModuleDef_Init(&scan::columns::definition); }
