#pragma once

// A sink of text/rewrite.hpp behind one interface, so that the rewrites of
// every implementation (text/implementation.hpp) write into the sinks of
// the layers above: a few calls a text (start, finish, and at each growth),
// none per emoji.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/code_unit.hpp"

namespace scan::text {

class AnySink {
public:
    virtual bool start(std::size_t capacity, std::uint32_t top) = 0;
    virtual bool grow(std::size_t used, std::size_t capacity) = 0;
    virtual bool widen(std::size_t used, std::size_t capacity, std::uint32_t top) = 0;
    virtual bool finish(std::size_t used) = 0;

    template <CodeUnit Out>
    Out* units() const {
        return static_cast<Out*>(data(sizeof(Out)));
    }

protected:
    ~AnySink() = default;

private:
    // The units of the sink's form, width bytes each.
    virtual void* data(std::size_t width) const = 0;
};

template <class Sink>
class SinkRef final : public AnySink {
public:
    explicit SinkRef(Sink& sink) : sink_(sink) {}

    bool start(std::size_t capacity, std::uint32_t top) override { return sink_.start(capacity, top); }
    bool grow(std::size_t used, std::size_t capacity) override { return sink_.grow(used, capacity); }
    bool widen(std::size_t used, std::size_t capacity, std::uint32_t top) override {
        return sink_.widen(used, capacity, top);
    }
    bool finish(std::size_t used) override { return sink_.finish(used); }

private:
    void* data(std::size_t width) const override {
        return visit_width(width,
                           [&]<class Unit>(std::type_identity<Unit>) -> void* { return sink_.template units<Unit>(); });
    }

    Sink& sink_;
};

}  // namespace scan::text
