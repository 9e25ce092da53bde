// demojize: emoji into names.

#include <utility>

#include "binding/functions.hpp"
#include "binding/native_text.hpp"
#include "text/demojize.hpp"

namespace scan::binding {

PyObject* Demojize::run() {
    return str_written_by(string, [&](auto units, StrSink& sink, Status& status) {
        return text::demojize(units, string.top, language, std::move(delimiters), sink, status);
    });
}

}  // namespace scan::binding
