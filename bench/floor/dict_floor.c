/* The least the interpreter's C API takes to build emoji_list's output from spans known
   beforehand: a list at its final length of 3-key dicts, each a copy of one template
   dict with its three values set, and two ints each. The "emoji" value is one shared
   str, so no str is made at all: any implementation, with any search, pays at least
   this much per match. Built by floor.py for the benchmark only. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

static PyObject* key_emoji;
static PyObject* key_start;
static PyObject* key_end;

static PyObject* dicts(PyObject* self, PyObject* args) {
    PyObject* text;
    PyObject* spans;
    (void)self;
    if (!PyArg_ParseTuple(args, "UO!", &text, &PyList_Type, &spans)) return NULL;
    Py_ssize_t n = PyList_GET_SIZE(spans);
    PyObject* shared = n ? PyUnicode_Substring(text, 0, 1) : Py_NewRef(Py_None);
    PyObject* template_dict = PyDict_New();
    PyObject* list = PyList_New(n);
    if (!shared || !template_dict || !list ||
        PyDict_SetItem(template_dict, key_emoji, Py_None) < 0 || PyDict_SetItem(template_dict, key_start, Py_None) < 0 ||
        PyDict_SetItem(template_dict, key_end, Py_None) < 0)
        goto fail;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* span = PyList_GET_ITEM(spans, i);
        if (!PyTuple_Check(span) || PyTuple_GET_SIZE(span) != 2) {
            PyErr_SetString(PyExc_TypeError, "spans must be (start, end) tuples");
            goto fail;
        }
        Py_ssize_t start = PyLong_AsSsize_t(PyTuple_GET_ITEM(span, 0));
        Py_ssize_t end = PyLong_AsSsize_t(PyTuple_GET_ITEM(span, 1));
        if ((start == -1 || end == -1) && PyErr_Occurred()) goto fail;
        PyObject* d = PyDict_Copy(template_dict);
        if (!d) goto fail;
        PyList_SET_ITEM(list, i, d);
        PyObject* a = PyLong_FromSsize_t(start);
        PyObject* b = PyLong_FromSsize_t(end);
        int failed = !a || !b || PyDict_SetItem(d, key_emoji, shared) < 0 || PyDict_SetItem(d, key_start, a) < 0 ||
                     PyDict_SetItem(d, key_end, b) < 0;
        Py_XDECREF(a);
        Py_XDECREF(b);
        if (failed) goto fail;
    }
    Py_DECREF(shared);
    Py_DECREF(template_dict);
    return list;
fail:
    Py_XDECREF(shared);
    Py_XDECREF(template_dict);
    Py_XDECREF(list);
    return NULL;
}

static PyMethodDef methods[] = {
    {"dicts", dicts, METH_VARARGS, "dicts(text, spans): emoji_list's shape at the C API's least cost"},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef definition = {PyModuleDef_HEAD_INIT, "dict_floor", NULL, -1, methods};

PyMODINIT_FUNC PyInit_dict_floor(void) {
    key_emoji = PyUnicode_InternFromString("emoji");
    key_start = PyUnicode_InternFromString("match_start");
    key_end = PyUnicode_InternFromString("match_end");
    if (!key_emoji || !key_start || !key_end) return NULL;
    return PyModule_Create(&definition);
}
