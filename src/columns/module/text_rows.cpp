/*
 * Shows a block of bytes to Arrow consumers as a large_string array, and the buffers of an Arrow
 * array to Python code, both without copying the data. A TextRows keeps the block's Py_buffer and
 * a vector of row offsets, filled once by text_rows_init; its exports point straight into both and
 * hold a reference to the object. In the other direction, arrow_buffers moves an array out of its
 * capsule into a HeldArray, and describe walks the schema and turns each buffer into an
 * ArrowBuffer. The ArrowBuffers share the HeldArray, so the array is released when the last of
 * them goes.
 */
#include "columns/module/text_rows.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "binding/py_ref.hpp"
#include "columns/arrow_interface.hpp"
#include "columns/module/arrow_capsules.hpp"
#include "columns/module/column_guard.hpp"

namespace scan::columns {
namespace {

using binding::PyRef;

// Both pointers start null, as tp_alloc zeroes the object, and are set together at the end of
// text_rows_init. Row i is the bytes from offsets[i] up to offsets[i + 1], so the vector has one
// entry more than there are rows.
struct TextRowsObject {
    PyObject_HEAD Py_buffer* block;  // nullptr until made
    std::vector<std::int64_t>* offsets;
};

TextRowsObject& rows_of(PyObject* self) { return *reinterpret_cast<TextRowsObject*>(self); }

// The row ends after each line feed, and at the end of a block whose last
// line has none.
void split_lines(const char* data, std::int64_t size, std::vector<std::int64_t>& offsets) {
    // The caller has already put in the leading 0. The four bytes "ab", a line feed and "c" add 3
    // and then 4; an empty block adds nothing and has no rows.
    std::int64_t at = 0;
    while (at < size) {
        const void* feed = std::memchr(data + at, '\n', static_cast<std::size_t>(size - at));
        at = feed ? static_cast<const char*>(feed) - data + 1 : size;
        offsets.push_back(at);
    }
}

// Rows of whole lines of at most group bytes each, or of one longer line:
// the row ends after the last line feed before its group's end.
void split_groups(const char* data, std::int64_t size, std::int64_t group, std::vector<std::int64_t>& offsets) {
    // With group 4, the eight bytes "ab", line feed, "cd", line feed, "ef" add 3, 6 and 8: looking
    // back from byte 3 finds the feed at 2, looking back from byte 6 finds the one at 5, and the
    // last two bytes fit in a group.
    std::int64_t start = 0;
    while (start < size) {
        std::int64_t end = size;
        // Compared by subtraction, so that a huge group cannot overflow; below, start + group is
        // known to be less than size.
        if (size - start > group) {
            std::int64_t feed = start + group - 1;
            while (feed >= start && data[feed] != '\n') --feed;
            // The line is longer than the group, so the search goes on from the first byte not yet
            // looked at and the row takes the whole line: "abcdef" and its line feed with group 3
            // are one row of 7 bytes.
            if (feed < start) {
                const void* next =
                    std::memchr(data + start + group, '\n', static_cast<std::size_t>(size - start - group));
                end = next ? static_cast<const char*>(next) - data + 1 : size;
            } else {
                end = feed + 1;
            }
        }
        offsets.push_back(end);
        start = end;
    }
}

// Offsets given by the caller, as int64 values: from zero or more, never
// decreasing, never past the block.
bool given_offsets(PyObject* object, std::int64_t size, std::vector<std::int64_t>& offsets) {
    Py_buffer view;
    if (PyObject_GetBuffer(object, &view, PyBUF_FORMAT | PyBUF_C_CONTIGUOUS) < 0) return false;
    const std::string_view format = view.format ? view.format : "B";
    // The item size is tested as well as the format because a native "l" is only 4 bytes on some
    // platforms, Windows among them. A buffer without a format counts as unsigned bytes and is
    // refused.
    const bool int64 = view.itemsize == 8 && (format == "q" || format == "l" || format == "=q" || format == "<q");
    bool ok = int64 && view.len >= 8;
    if (!ok) {
        PyErr_SetString(PyExc_TypeError, "offsets must be a buffer of at least one int64 (array('q'))");
    } else {
        const auto* values = static_cast<const std::int64_t*>(view.buf);
        const std::size_t count = static_cast<std::size_t>(view.len / 8);
        // Copied first and checked in the copy, so that a later change to the caller's buffer
        // cannot undo the check.
        offsets.assign(values, values + count);
        // In a block of 10 bytes, the offsets 2, 5, 5, 10 pass and give rows of 3, 0 and 5 bytes;
        // the two bytes before the first offset belong to no row. The offsets 5, 3 are refused.
        for (std::size_t i = 0; ok && i < count; ++i)
            ok = offsets[i] >= 0 && offsets[i] <= size && (i == 0 || offsets[i] >= offsets[i - 1]);
        if (!ok) PyErr_SetString(PyExc_ValueError, "offsets must not decrease and must lie within the block");
    }
    PyBuffer_Release(&view);
    return ok;
}

int text_rows_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"block", "group", "offsets", nullptr};
    PyObject* block;
    Py_ssize_t group = 0;
    PyObject* offsets_object = Py_None;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$nO:TextRows", const_cast<char**>(keywords), &block, &group,
                                     &offsets_object))
        return -1;
    TextRowsObject& rows = rows_of(self);
    // Exported arrays point into the block and the offsets, so a second __init__ would replace
    // them while they may still be read. A first call that failed leaves block null and can be
    // repeated.
    if (rows.block) {
        PyErr_SetString(PyExc_TypeError, "a TextRows is made once");
        return -1;
    }
    if (group < 0) {
        PyErr_SetString(PyExc_ValueError, "group must be 0 (one row a line) or more");
        return -1;
    }
    PyObject* done = guarded_call([&]() -> PyObject* {
        auto view = std::make_unique<Py_buffer>();
        if (PyObject_GetBuffer(block, view.get(), PyBUF_SIMPLE) < 0) return nullptr;
        auto offsets = std::make_unique<std::vector<std::int64_t>>();
        const char* data = static_cast<const char*>(view->buf);
        const std::int64_t size = view->len;
        bool ok = true;
        // Given offsets win: group is then ignored, apart from the check of its sign above.
        if (offsets_object != Py_None) {
            ok = given_offsets(offsets_object, size, *offsets);
        } else {
            offsets->push_back(0);
            if (group == 0)
                split_lines(data, size, *offsets);
            else
                split_groups(data, size, group, *offsets);
        }
        if (!ok) {
            PyBuffer_Release(view.get());
            return nullptr;
        }
        // Both pointers are handed over as the last step, when nothing more can fail, so that made
        // needs to test only block.
        rows.block = view.release();
        rows.offsets = offsets.release();
        Py_RETURN_NONE;
    });
    if (!done) return -1;
    Py_DECREF(done);
    return 0;
}

// Also meets objects whose __init__ never ran or failed, where both pointers are null. Each
// exported array holds a reference to the object, so none is still unreleased when this runs.
void text_rows_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    TextRowsObject& rows = rows_of(self);
    if (rows.block) {
        PyBuffer_Release(rows.block);
        delete rows.block;
    }
    delete rows.offsets;
    type->tp_free(self);
    Py_DECREF(type);
}

// Python can create an object with __new__ alone, which leaves the pointers null; what reads the
// rows asks here first and passes the ValueError on.
bool made(PyObject* self) {
    if (rows_of(self).block) return true;
    PyErr_SetString(PyExc_ValueError, "the TextRows was not initialised");
    return false;
}

Py_ssize_t text_rows_length(PyObject* self) {
    if (!made(self)) return -1;
    // There is at least one offset, since given_offsets refuses an empty buffer and the splits
    // start from 0, so this does not go below zero.
    return static_cast<Py_ssize_t>(rows_of(self).offsets->size() - 1);
}

// The format is a string literal and the struct has no children, so nothing needs freeing; a null
// release is how Arrow marks a struct as released.
void schema_release(ArrowSchema* schema) { schema->release = nullptr; }

// What an exported array holds: the object, whose buffers it shows.
struct ExportedRows {
    PyObject* owner;
    // The exported array's buffers pointer leads into this very struct, so it must stay at one
    // address until array_release deletes it.
    const void* buffers[3];
};

// A consumer may release the array on any thread.
void array_release(ArrowArray* array) {
    auto* exported = static_cast<ExportedRows*>(array->private_data);
    // The decref may be the last one and run text_rows_dealloc, which needs the GIL.
    const PyGILState_STATE gil = PyGILState_Ensure();
    Py_DECREF(exported->owner);
    PyGILState_Release(gil);
    delete exported;
    array->release = nullptr;
}

PyObject* schema_capsule() {
    auto* schema = new ArrowSchema{"U", nullptr, nullptr, 0, 0, nullptr, nullptr, schema_release, nullptr};
    PyObject* capsule = PyCapsule_New(schema, "arrow_schema", schema_capsule_free);
    if (!capsule) delete schema;
    return capsule;
}

PyObject* text_rows_arrow_c_schema(PyObject* self, PyObject*) {
    if (!made(self)) return nullptr;
    return guarded_call([] { return schema_capsule(); });
}

// The requested schema is left unmet, as the interface allows.
PyObject* text_rows_arrow_c_array(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"requested_schema", nullptr};
    PyObject* requested = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:__arrow_c_array__", const_cast<char**>(keywords), &requested))
        return nullptr;
    if (!made(self)) return nullptr;
    return guarded_call([&]() -> PyObject* {
        const TextRowsObject& rows = rows_of(self);
        PyRef schema(schema_capsule());
        if (!schema) return nullptr;
        auto exported = std::make_unique<ExportedRows>();
        exported->owner = self;
        exported->buffers[0] = nullptr;
        exported->buffers[1] = rows.offsets->data();
        // Never null, so that every buffer a consumer reads is a real one.
        exported->buffers[2] = rows.block->buf ? rows.block->buf : static_cast<const void*>("");
        auto array = std::make_unique<ArrowArray>();
        *array = ArrowArray{static_cast<std::int64_t>(rows.offsets->size() - 1),
                            0,
                            0,
                            3,
                            0,
                            exported->buffers,
                            nullptr,
                            nullptr,
                            array_release,
                            exported.get()};
        PyRef capsule(PyCapsule_New(array.get(), "arrow_array", array_capsule_free));
        // The array has no reference to self yet, so here the unique_ptrs just free both structs,
        // without a call of release.
        if (!capsule) return nullptr;
        // This is the reference that array_release gives back. It is taken once the capsule
        // exists, which owns the array from here on, even if the tuple below fails.
        Py_INCREF(self);
        exported.release();
        array.release();
        return PyTuple_Pack(2, schema.get(), capsule.get());
    });
}

PyMethodDef text_rows_methods[] = {
    {"__arrow_c_schema__", text_rows_arrow_c_schema, METH_NOARGS, "The Arrow schema (large_string), a PyCapsule."},
    {"__arrow_c_array__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(text_rows_arrow_c_array)),
     METH_VARARGS | METH_KEYWORDS, "The rows as one Arrow array, sharing the block: a pair of PyCapsules."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot text_rows_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(text_rows_init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(text_rows_dealloc)},
    {Py_tp_methods, text_rows_methods},
    {Py_mp_length, reinterpret_cast<void*>(text_rows_length)},
    {Py_tp_doc, const_cast<char*>("TextRows(block, *, group=0, offsets=None)\n--\n\n"
                                  "A bytes-like block of UTF-8 text as an Arrow large_string array, read in place: "
                                  "one row a line (each with its line feed), runs of whole lines of at most group "
                                  "bytes (or one longer line) with group > 0, or the spans between the given int64 "
                                  "offsets.")},
    {0, nullptr},
};

PyType_Spec text_rows_spec = {
    "emoji_scan._columns.TextRows",
    sizeof(TextRowsObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE,
    text_rows_slots,
};

// An exported array moved out of its capsule, released with the last
// buffer that shows part of it.
struct HeldArray {
    ArrowArray array{};
    HeldArray() = default;
    // A copy would call the same release a second time.
    HeldArray(const HeldArray&) = delete;
    HeldArray& operator=(const HeldArray&) = delete;
    ~HeldArray() {
        if (array.release) array.release(&array);
    }
};

struct ArrowBufferObject {
    PyObject_HEAD std::shared_ptr<HeldArray>* held;
    const void* data;
    Py_ssize_t size;
};

ArrowBufferObject& buffer_of(PyObject* self) { return *reinterpret_cast<ArrowBufferObject*>(self); }

void arrow_buffer_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    delete buffer_of(self).held;
    type->tp_free(self);
    Py_DECREF(type);
}

int arrow_buffer_get(PyObject* self, Py_buffer* view, int flags) {
    const ArrowBufferObject& buffer = buffer_of(self);
    // The 1 marks the view as read-only, so a request for a writable one fails. The view takes a
    // reference to self, which keeps the held array alive while it is read.
    return PyBuffer_FillInfo(view, self, const_cast<void*>(buffer.data), buffer.size, 1, flags);
}

Py_ssize_t arrow_buffer_length(PyObject* self) { return buffer_of(self).size; }

PyType_Slot arrow_buffer_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(arrow_buffer_dealloc)},
    {Py_bf_getbuffer, reinterpret_cast<void*>(arrow_buffer_get)},
    {Py_mp_length, reinterpret_cast<void*>(arrow_buffer_length)},
    {Py_tp_doc, const_cast<char*>("One buffer of an Arrow array, read in place through the buffer protocol.")},
    {0, nullptr},
};

PyType_Spec arrow_buffer_spec = {
    "emoji_scan._columns.ArrowBuffer",
    sizeof(ArrowBufferObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    arrow_buffer_slots,
};

// A null pointer becomes None, as for the validity bitmap that an array without nulls may leave
// out.
PyObject* buffer_or_none(PyObject* type, const std::shared_ptr<HeldArray>& held, const void* data, std::int64_t size) {
    if (!data) Py_RETURN_NONE;
    auto* buffer_type = reinterpret_cast<PyTypeObject*>(type);
    PyObject* self = buffer_type->tp_alloc(buffer_type, 0);
    if (!self) return nullptr;
    ArrowBufferObject& buffer = buffer_of(self);
    buffer.held = new std::shared_ptr<HeldArray>(held);
    buffer.data = data;
    buffer.size = static_cast<Py_ssize_t>(size);
    return self;
}

// The number of bytes of each buffer, from the type: the interface gives none.
PyObject* describe(PyObject* type, const std::shared_ptr<HeldArray>& held, const ArrowSchema& schema,
                   const ArrowArray& array) {
    const std::string_view format = schema.format ? schema.format : "";
    // Sizes count from the start of a buffer, so the offset is part of them: offset 3 and length
    // 10 make 13 slots, which need a bitmap of 2 bytes, 104 bytes of int64 or double values, or
    // 112 bytes of "U" offsets.
    const std::int64_t slots = array.offset + array.length;
    const std::int64_t bitmap = (slots + 7) / 8;
    std::vector<std::int64_t> sizes{bitmap};
    if (format == "l" || format == "g") {
        sizes.push_back(8 * slots);
    } else if (format == "b") {
        sizes.push_back(bitmap);
    } else if (format == "u" || format == "U") {
        const std::int64_t width = format == "u" ? 4 : 8;
        sizes.push_back(width * (slots + 1));
        // Only the offsets tell how long the text is: the entry at slots is the end of the last
        // row. The count is tested here because the general check comes later, and buffers[1] must
        // exist to be read.
        std::int64_t end = 0;
        if (array.n_buffers == 3 && array.buffers[1])
            end = width == 4 ? static_cast<const std::int32_t*>(array.buffers[1])[slots]
                             : static_cast<const std::int64_t*>(array.buffers[1])[slots];
        sizes.push_back(end);
    } else if (format == "+l" || format == "+L") {
        // A list has just a bitmap and offsets, its items being in the child; a struct, "+s", has
        // the bitmap alone and adds no size.
        sizes.push_back((format == "+l" ? 4 : 8) * (slots + 1));
    } else if (format != "+s") {
        PyErr_Format(PyExc_TypeError, "no buffers are read for Arrow format '%s'", schema.format);
        return nullptr;
    }
    // Must come before the loops below, which index the array's buffers and both sets of children
    // by these counts.
    if (array.n_buffers != static_cast<std::int64_t>(sizes.size()) || array.n_children != schema.n_children) {
        PyErr_SetString(PyExc_ValueError, "the Arrow array does not match its schema");
        return nullptr;
    }
    PyRef buffers(PyTuple_New(static_cast<Py_ssize_t>(sizes.size())));
    if (!buffers) return nullptr;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        PyObject* buffer = buffer_or_none(type, held, array.buffers[i], sizes[i]);
        if (!buffer) return nullptr;
        // Takes over the reference to buffer. An early return leaves later slots null, which a
        // tuple accepts when it is freed.
        PyTuple_SET_ITEM(buffers.get(), static_cast<Py_ssize_t>(i), buffer);
    }
    PyRef children(PyTuple_New(static_cast<Py_ssize_t>(array.n_children)));
    if (!children) return nullptr;
    for (std::int64_t i = 0; i < array.n_children; ++i) {
        // A child has its own length and offset but shares held, because releasing the top array
        // releases its children too.
        PyObject* child = describe(type, held, *schema.children[i], *array.children[i]);
        if (!child) return nullptr;
        PyTuple_SET_ITEM(children.get(), static_cast<Py_ssize_t>(i), child);
    }
    return Py_BuildValue("(LLLOO)", static_cast<long long>(array.length), static_cast<long long>(array.offset),
                         static_cast<long long>(array.null_count), buffers.get(), children.get());
}

}  // namespace

PyObject* make_text_rows_type(PyObject* module) { return PyType_FromModuleAndSpec(module, &text_rows_spec, nullptr); }

PyObject* make_arrow_buffer_type(PyObject* module) {
    return PyType_FromModuleAndSpec(module, &arrow_buffer_spec, nullptr);
}

// Takes the array out of the pair, so a second call with the same capsules raises ValueError. The
// schema stays with its capsule and is only read during the call.
PyObject* arrow_buffers(PyObject* buffer_type, PyObject* pair) {
    if (!PyTuple_Check(pair) || PyTuple_GET_SIZE(pair) != 2 ||
        !PyCapsule_IsValid(PyTuple_GET_ITEM(pair, 0), "arrow_schema") ||
        !PyCapsule_IsValid(PyTuple_GET_ITEM(pair, 1), "arrow_array")) {
        PyErr_SetString(PyExc_TypeError, "a pair of Arrow schema and array capsules is needed");
        return nullptr;
    }
    const auto* schema = static_cast<ArrowSchema*>(PyCapsule_GetPointer(PyTuple_GET_ITEM(pair, 0), "arrow_schema"));
    auto* array = static_cast<ArrowArray*>(PyCapsule_GetPointer(PyTuple_GET_ITEM(pair, 1), "arrow_array"));
    if (!schema->release || !array->release) {
        PyErr_SetString(PyExc_ValueError, "the Arrow array was already released");
        return nullptr;
    }
    return guarded_call([&] {
        // Allocated before the array is touched, so that if this throws the capsule still owns the
        // array.
        auto held = std::make_shared<HeldArray>();
        held->array = *array;
        // Marks the capsule's struct as released, which leaves ~HeldArray as the one place that
        // releases the array.
        array->release = nullptr;
        return describe(buffer_type, held, *schema, held->array);
    });
}

}  // namespace scan::columns
