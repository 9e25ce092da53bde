/*
 * Wraps the finished result of a column function in a Python object that hands it out as Arrow
 * data. Two Python types share one C++ layout and most functions: one for a result of a single
 * chunk, and one for any other number, which lacks __arrow_c_array__. new_column puts a shared
 * pointer to the result into the object, result_of reads it back for the methods, and
 * column_dealloc drops it. Each export fills an Arrow struct, wraps it in a named PyCapsule and
 * gives up its own hold on the struct only once the capsule exists.
 */
#include "columns/module/column_object.hpp"

#include <cstdlib>
#include <new>
#include <utility>

#include "binding/py_ref.hpp"
#include "columns/module/arrow_capsules.hpp"
#include "columns/module/column_guard.hpp"

namespace scan::columns {
namespace {

using binding::PyRef;

// tp_alloc gives zeroed memory and runs no C++ constructor, so the object holds a plain pointer to
// a shared_ptr on the heap, which new_column sets and column_dealloc deletes.
struct ColumnObject {
    PyObject_HEAD std::shared_ptr<const ColumnResult>* result;
};

std::shared_ptr<const ColumnResult>& result_of(PyObject* self) {
    return *reinterpret_cast<ColumnObject*>(self)->result;
}

// The type is read before self is freed and its reference dropped last, because an instance of a
// heap type owns a reference to that type.
void column_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    delete reinterpret_cast<ColumnObject*>(self)->result;
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* schema_capsule(const ColumnResult& result) {
    auto schema = std::make_unique<ArrowSchema>();
    export_schema(result.type, schema.get());
    PyObject* capsule = PyCapsule_New(schema.get(), "arrow_schema", schema_capsule_free);
    if (!capsule) {
        // With no capsule, no capsule destructor will run: release frees what export_schema put
        // into the struct, and the unique_ptr then frees the struct itself.
        schema->release(schema.get());
        return nullptr;
    }
    schema.release();
    return capsule;
}

// Neither export method takes another schema: a requested one is left
// unmet, which the interface allows, and the consumer sees the schema given.
PyObject* column_arrow_c_schema(PyObject* self, PyObject*) {
    return guarded_call([&] { return schema_capsule(*result_of(self)); });
}

// Needs at least one chunk, as it exports chunks[0] alone. Only column_methods lists it, so an
// object of the chunked type never gets here.
PyObject* column_arrow_c_array(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"requested_schema", nullptr};
    PyObject* requested = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:__arrow_c_array__", const_cast<char**>(keywords), &requested))
        return nullptr;
    return guarded_call([&]() -> PyObject* {
        const std::shared_ptr<const ColumnResult>& result = result_of(self);
        PyRef schema(schema_capsule(*result));
        if (!schema) return nullptr;
        auto array = std::make_unique<ArrowArray>();
        result->chunks[0]->export_array(array.get(), result->chunks[0]);
        PyRef capsule(PyCapsule_New(array.get(), "arrow_array", array_capsule_free));
        if (!capsule) {
            array->release(array.get());
            return nullptr;
        }
        array.release();
        // PyTuple_Pack takes references of its own and the PyRefs drop theirs on return, so if it
        // fails both capsules go, with what they own.
        return PyTuple_Pack(2, schema.get(), capsule.get());
    });
}

PyObject* column_arrow_c_stream(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"requested_schema", nullptr};
    PyObject* requested = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:__arrow_c_stream__", const_cast<char**>(keywords), &requested))
        return nullptr;
    return guarded_call([&]() -> PyObject* {
        auto stream = std::make_unique<ArrowArrayStream>();
        export_stream(result_of(self), stream.get());
        PyObject* capsule = PyCapsule_New(stream.get(), "arrow_array_stream", stream_capsule_free);
        if (!capsule) {
            stream->release(stream.get());
            return nullptr;
        }
        stream.release();
        return capsule;
    });
}

PyObject* column_num_chunks(PyObject* self, void*) { return PyLong_FromSize_t(result_of(self)->chunks.size()); }

// Summed afresh at each call: chunks of 3 and 2 rows give 5. No chunks give 0, which makes the
// object false in a Python condition.
Py_ssize_t column_length(PyObject* self) {
    Py_ssize_t rows = 0;
    for (const auto& chunk : result_of(self)->chunks) rows += static_cast<Py_ssize_t>(chunk->length());
    return rows;
}

// The large flag changes only the kinds that contain strings; the fixed-width kinds have one name
// each.
const char* type_name(OutputType type) {
    switch (type.kind) {
        case OutputKind::int64: return "int64";
        case OutputKind::boolean: return "bool";
        case OutputKind::float64: return "double";
        case OutputKind::string: return type.large ? "large_string" : "string";
        case OutputKind::string_list: return type.large ? "large_list<large_string>" : "list<string>";
        case OutputKind::match_list:
            return type.large ? "large_list<struct<emoji: large_string, match_start: int64, match_end: int64>>"
                              : "list<struct<emoji: string, match_start: int64, match_end: int64>>";
    }
    return "?";
}

PyObject* column_repr(PyObject* self) {
    const auto& result = result_of(self);
    return PyUnicode_FromFormat("<emoji_scan column of %s: %zd rows in %zu chunks>", type_name(result->type),
                                column_length(self), result->chunks.size());
}

// METH_KEYWORDS makes CPython pass kwargs as a third argument to a function stored under the
// two-argument PyCFunction type, so the flag and the function's signature must change together.
PyMethodDef column_methods[] = {
    {"__arrow_c_schema__", column_arrow_c_schema, METH_NOARGS, "The Arrow schema of the column, as a PyCapsule."},
    {"__arrow_c_array__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(column_arrow_c_array)),
     METH_VARARGS | METH_KEYWORDS, "The column as one Arrow array: a pair of PyCapsules (schema, array)."},
    {"__arrow_c_stream__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(column_arrow_c_stream)),
     METH_VARARGS | METH_KEYWORDS, "The column as an Arrow array stream of one array, a PyCapsule."},
    {nullptr, nullptr, 0, nullptr},
};

// A column of several chunks has no __arrow_c_array__: a consumer that
// asks for it first (polars does) takes the stream instead.
PyMethodDef chunked_column_methods[] = {
    {"__arrow_c_schema__", column_arrow_c_schema, METH_NOARGS, "The Arrow schema of the column, as a PyCapsule."},
    {"__arrow_c_stream__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(column_arrow_c_stream)),
     METH_VARARGS | METH_KEYWORDS, "The chunks of the column as an Arrow array stream, a PyCapsule."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef column_getset[] = {
    {"num_chunks", column_num_chunks, nullptr, "The number of chunks.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot column_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(column_dealloc)},
    {Py_tp_methods, column_methods},
    {Py_tp_getset, column_getset},
    {Py_tp_repr, reinterpret_cast<void*>(column_repr)},
    {Py_mp_length, reinterpret_cast<void*>(column_length)},
    {Py_tp_doc, const_cast<char*>("The results of a column function of one chunk, an Arrow array that it exports "
                                  "through the Arrow PyCapsule interface.")},
    {0, nullptr},
};

PyType_Slot chunked_column_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(column_dealloc)},
    {Py_tp_methods, chunked_column_methods},
    {Py_tp_getset, column_getset},
    {Py_tp_repr, reinterpret_cast<void*>(column_repr)},
    {Py_mp_length, reinterpret_cast<void*>(column_length)},
    {Py_tp_doc, const_cast<char*>("The results of a column function of several chunks (or none), Arrow arrays "
                                  "that it exports as a stream through the Arrow PyCapsule interface.")},
    {0, nullptr},
};

// Python code can neither call this type nor, without Py_TPFLAGS_BASETYPE, subclass it. Objects
// therefore come from new_column with their result set, which result_of relies on when it
// dereferences unchecked.
PyType_Spec column_spec = {
    "emoji_scan._columns.Column",
    sizeof(ColumnObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    column_slots,
};

PyType_Spec chunked_column_spec = {
    "emoji_scan._columns.ChunkedColumn",
    sizeof(ColumnObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    chunked_column_slots,
};

}  // namespace

PyObject* make_column_type(PyObject* module, bool chunked) {
    return PyType_FromModuleAndSpec(module, chunked ? &chunked_column_spec : &column_spec, nullptr);
}

// The type must fit the result: the one-chunk type only for a result that has a chunk, since its
// __arrow_c_array__ reads chunks[0] unchecked.
PyObject* new_column(PyObject* type, std::shared_ptr<const ColumnResult> result) {
    // Made before the Python object, so that a failed tp_alloc leaves it to the unique_ptr, and no
    // object ever exists whose result could not be allocated.
    auto held = std::make_unique<std::shared_ptr<const ColumnResult>>(std::move(result));
    auto* column_type = reinterpret_cast<PyTypeObject*>(type);
    PyObject* self = column_type->tp_alloc(column_type, 0);
    if (!self) return nullptr;
    reinterpret_cast<ColumnObject*>(self)->result = held.release();
    return self;
}

}  // namespace scan::columns
