#include "columns/column_run.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace scan::columns {
namespace {

constexpr std::size_t kBlockRows = 4096;
constexpr std::size_t kBlockBytes = 256 * 1024;
// A chunk smaller than this runs on the calling thread alone.
constexpr std::size_t kParallelBytes = 1 << 20;
constexpr std::size_t kParallelRows = 64 * 1024;

// The error kept for a dictionary value's row.
const Error& value_error(const RowResults& values, std::size_t row) {
    auto at = std::lower_bound(values.failures.begin(), values.failures.end(), row,
                               [](const auto& failure, std::size_t key) { return failure.first < key; });
    if (at == values.failures.end() || at->first != row)
        internal_failure("a failed dictionary value without its error");
    return at->second;
}

// Rows [begin, end) of a dictionary-encoded chunk, from the results of its values.
void gather(const IndexChunk& indices, const RowResults& values, OutputKind kind, std::size_t begin, std::size_t end,
            RowResults& out, bool raise_row_errors) {
    const auto count = static_cast<std::int64_t>(values.size());
    for (std::size_t row = begin; row < end; ++row) {
        if (indices.is_null(row)) {
            out.add_null(kind);
            continue;
        }
        const std::int64_t index = indices.index(row);
        if (index < 0 || index >= count) {
            out.faulted = true;
            out.fault = {row - begin, RowFault::index_outside};
            return;
        }
        const auto value = static_cast<std::size_t>(index);
        if (values.states[value] == RowState::failed && raise_row_errors) {
            out.add_failed(kind, row - begin, value_error(values, value), true);
            return;
        }
        out.add_copy(kind, values, value);
    }
}

// The rows of a dictionary-encoded chunk through its indices, one at a time
// (for an operation that calls Python, in row order).
void run_indexed(const ChunkRows& rows, std::size_t begin, std::size_t end, const RowOperation& operation,
                 Worker& worker, RowResults& out, bool keep_errors) {
    const OutputKind kind = operation.kind();
    const auto count = static_cast<std::int64_t>(rows.strings->size());
    for (std::size_t row = begin; row < end; ++row) {
        if (rows.indices->is_null(row)) {
            out.add_null(kind);
            continue;
        }
        const std::int64_t index = rows.indices->index(row);
        if (index < 0 || index >= count) {
            out.faulted = true;
            out.fault = {row - begin, RowFault::index_outside};
            return;
        }
        if (rows.strings->is_null(static_cast<std::size_t>(index))) {
            out.add_null(kind);
            continue;
        }
        const std::string_view bytes = rows.strings->row(static_cast<std::size_t>(index));
        RowText text;
        if (!worker.decoder.decode(bytes, text)) {
            out.faulted = true;
            out.fault = {row - begin, RowFault::invalid_utf8};
            return;
        }
        operation.run(text, bytes, worker, out, row - begin, keep_errors);
        if (!out.failures.empty()) return;
    }
}

// Blocks of at most kBlockRows rows, and of at most kBlockBytes where rows
// are longer, at least a row each: a block is short work, between whose ends
// the calling thread looks for signals.
std::vector<std::size_t> block_starts(const ChunkRows& rows) {
    std::vector<std::size_t> starts;
    const std::size_t size = rows.size();
    if (rows.indices) {
        for (std::size_t begin = 0; begin < size; begin += kBlockRows) starts.push_back(begin);
    } else if (rows.strings->layout() == StringLayout::utf8_view) {
        // One pass over the views: halving would read a block's many times.
        std::size_t begin = 0, bytes = 0;
        for (std::size_t row = 0; row < size; ++row) {
            const std::size_t row_bytes = rows.strings->view_bytes(row);
            if (row == 0 || row - begin == kBlockRows || bytes + row_bytes > kBlockBytes) {
                starts.push_back(row);
                begin = row;
                bytes = 0;
            }
            bytes += row_bytes;
        }
    } else {
        for (std::size_t begin = 0; begin < size;) {
            starts.push_back(begin);
            std::size_t end = std::min(size, begin + kBlockRows);
            while (end > begin + 1 && rows.strings->bytes(begin, end) > kBlockBytes) end = begin + (end - begin) / 2;
            begin = end;
        }
    }
    starts.push_back(size);
    return starts;
}

// The UTF-8 of the rows, where a text result's size is guessed from it.
std::size_t text_bytes(const ChunkRows& rows, OutputType type) {
    return type.kind == OutputKind::string && !rows.indices ? rows.strings->bytes(0, rows.strings->size()) : 0;
}

// The blocks of a run, handed out in order and joined in order.
class BlockRun {
public:
    BlockRun(const ChunkRows& rows, const RowOperation& operation, const RowResults* values, OutputType type,
             RunSettings settings, std::vector<std::size_t> starts, Caller& caller)
        : caller_(caller),
          rows_(rows),
          operation_(operation),
          values_(values),
          settings_(settings),
          starts_(std::move(starts)),
          output_(std::make_shared<ChunkOutput>(type, rows.size(), text_bytes(rows, type))) {}

    // Runs the blocks on threads threads, this one among them.
    ChunkRun run(std::size_t threads, bool release_interpreter) {
        const std::size_t blocks = starts_.size() - 1;
        // Blocks take different times, so threads run well ahead of the join:
        // a few blocks each, within a bounded working set.
        window_ = std::max<std::size_t>(2 * threads, std::min<std::size_t>(8 * threads, 64));
        slots_.resize(window_);
        done_.assign(window_, false);
        writing_slot_.assign(window_, false);
        if (release_interpreter) caller_.release();
        std::vector<std::thread> helpers;
        try {
            for (std::size_t i = 1; i < threads && i < blocks; ++i)
                helpers.emplace_back([this] { work(false, false); });
        } catch (...) {
            stop();
            for (std::thread& helper : helpers) helper.join();
            if (release_interpreter) caller_.reacquire();
            throw;
        }
        work(true, release_interpreter);
        for (std::thread& helper : helpers) helper.join();
        if (release_interpreter) caller_.reacquire();
        if (exception_) std::rethrow_exception(exception_);
        ChunkRun result;
        if (failure_) {
            result.failure = std::move(failure_);
        } else {
            result.output = std::move(output_);
        }
        return result;
    }

private:
    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    // Takes blocks until none is left or the run stops; the calling thread,
    // when it has released the interpreter, also looks for signals.
    void work(bool calling, bool released) {
        Worker worker;
        try {
            for (;;) {
                if (calling && released) {
                    const bool signalled = caller_.interrupted();
                    if (signalled) {
                        fail(RunFailure{RunFailure::What::python, 0, Error::python_raised(), RowFault::invalid_utf8});
                        return;
                    }
                }
                const std::size_t block = next_.fetch_add(1);
                if (block >= starts_.size() - 1) return;
                RowResults* results;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    // The block's slot is free once the block window_ before it is written.
                    changed_.wait(lock, [&] {
                        return stopped_ || (block < joined_ + window_ && !writing_slot_[block % window_]);
                    });
                    if (stopped_) return;
                    results = &slots_[block % window_];
                }
                results->clear();
                process(block, worker, *results);
                finish(block);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!exception_) exception_ = std::current_exception();
            stopped_ = true;
            changed_.notify_all();
        }
    }

    void process(std::size_t block, Worker& worker, RowResults& out) const {
        const std::size_t begin = starts_[block], end = starts_[block + 1];
        const bool keep_errors = settings_.raise_row_errors || operation_.calls_python();
        if (values_)
            gather(*rows_.indices, *values_, operation_.kind(), begin, end, out, settings_.raise_row_errors);
        else if (rows_.indices)
            run_indexed(rows_, begin, end, operation_, worker, out, keep_errors);
        else
            operation_.run_rows(*rows_.strings, begin, end, worker, out, keep_errors, true);
    }

    // Marks a block done and joins every done block that is next in order:
    // places them in order, under the lock, then writes them outside it,
    // beside other threads' writes. A placing that grows a buffer moves it,
    // so it waits until no write is under way.
    void finish(std::size_t block) {
        std::vector<std::pair<std::size_t, Placement>> placed;
        std::unique_lock<std::mutex> lock(mutex_);
        done_[block % window_] = true;
        for (;;) {
            bool grow_first = false;
            while (!stopped_ && joined_ < starts_.size() - 1 && done_[joined_ % window_]) {
                const std::size_t slot = joined_ % window_;
                RowResults& results = slots_[slot];
                const auto base = static_cast<std::int64_t>(starts_[joined_]);
                if (results.faulted) {
                    failure_ = RunFailure{RunFailure::What::fault, base + static_cast<std::int64_t>(results.fault.row),
                                          Error::python_raised(), results.fault.fault};
                    stopped_ = true;
                    break;
                }
                if (!results.failures.empty()) {
                    auto& [row, error] = results.failures.front();
                    const bool python = error.kind == ErrorKind::python_raised;
                    failure_ =
                        RunFailure{python ? RunFailure::What::python : RunFailure::What::row_error,
                                   base + static_cast<std::int64_t>(row), std::move(error), RowFault::invalid_utf8};
                    stopped_ = true;
                    break;
                }
                if (!output_->fits(results)) {
                    // This thread's own placed blocks are written first.
                    if (!placed.empty()) {
                        grow_first = true;
                        break;
                    }
                    const std::size_t next = joined_;
                    changed_.wait(lock, [&] { return writing_ == 0 || stopped_; });
                    if (stopped_) break;
                    // Another thread may have joined it meanwhile.
                    if (joined_ != next) continue;
                }
                Placement at;
                if (!output_->place(results, at)) {
                    failure_ =
                        RunFailure{RunFailure::What::overflow, base, Error::python_raised(), RowFault::invalid_utf8};
                    stopped_ = true;
                    break;
                }
                placed.emplace_back(slot, at);
                writing_slot_[slot] = true;
                ++writing_;
                done_[slot] = false;
                ++joined_;
            }
            if (placed.empty()) break;
            lock.unlock();
            for (const auto& [slot, at] : placed) output_->write(slots_[slot], at);
            lock.lock();
            for (const auto& [slot, at] : placed) writing_slot_[slot] = false;
            writing_ -= placed.size();
            placed.clear();
            changed_.notify_all();
            if (!grow_first) break;
        }
        changed_.notify_all();
    }

    void fail(RunFailure failure) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_ || failure.what == RunFailure::What::python) failure_ = std::move(failure);
        stopped_ = true;
        changed_.notify_all();
    }

    Caller& caller_;
    const ChunkRows& rows_;
    const RowOperation& operation_;
    const RowResults* values_;
    RunSettings settings_;
    std::vector<std::size_t> starts_;
    std::shared_ptr<ChunkOutput> output_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RowResults> slots_;
    std::vector<bool> done_;
    std::vector<bool> writing_slot_;  // placed, and being written
    std::size_t writing_ = 0;         // blocks placed and not yet written
    std::size_t window_ = 2;
    std::size_t joined_ = 0;
    bool stopped_ = false;
    std::optional<RunFailure> failure_;
    std::exception_ptr exception_;
};

std::size_t thread_count(const ChunkRows& rows, RunSettings settings, std::size_t blocks) {
    std::size_t threads = settings.threads;
    if (threads == 0) {
        const bool large =
            rows.size() >= kParallelRows || (!rows.indices && rows.strings->bytes(0, rows.size()) >= kParallelBytes);
        threads = large ? available_cores() : 1;
    }
    return std::max<std::size_t>(1, std::min(threads, blocks));
}

// The least rows of a part of a check that runs beside others.
constexpr std::size_t kCheckPartRows = 64 * 1024;

}  // namespace

std::optional<FaultAt> check_rows(const StringChunk& strings, RunSettings settings) {
    // The offsets are not known sound yet: only the count of rows decides.
    const std::size_t size = strings.size();
    const std::size_t parts = size / kCheckPartRows;
    // A small chunk, most often, is checked without asking for the cores.
    if (parts < 2 || settings.threads == 1) return strings.check();
    const std::size_t threads = std::min(settings.threads == 0 ? available_cores() : settings.threads, parts);
    if (threads <= 1) return strings.check();
    std::vector<std::optional<FaultAt>> faults(threads);
    auto check_part = [&](std::size_t part) {
        faults[part] = strings.check_part(size * part / threads, size * (part + 1) / threads);
    };
    std::vector<std::thread> helpers;
    try {
        for (std::size_t part = 1; part < threads; ++part) helpers.emplace_back(check_part, part);
    } catch (...) {
        for (std::thread& helper : helpers) helper.join();
        throw;
    }
    check_part(0);
    for (std::thread& helper : helpers) helper.join();
    for (const std::optional<FaultAt>& fault : faults)
        if (fault) return fault;
    return strings.check_data();
}

std::size_t available_cores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

ChunkRun run_chunk(const ChunkRows& rows, const RowOperation& operation, OutputType type, RunSettings settings,
                   Caller& caller) {
    // A dictionary's values are run once, unless an operation calls Python,
    // which sees every row in order, or the dictionary is the larger.
    RowResults values;
    const bool by_values = rows.indices && !operation.calls_python() && rows.strings->size() <= rows.indices->size();
    if (by_values) {
        Worker worker;
        caller.release();
        try {
            operation.run_rows(*rows.strings, 0, rows.strings->size(), worker, values, settings.raise_row_errors,
                               false);
        } catch (...) {
            caller.reacquire();
            throw;
        }
        caller.reacquire();
        if (values.faulted) {
            ChunkRun result;
            result.failure = RunFailure{RunFailure::What::dictionary_fault, static_cast<std::int64_t>(values.fault.row),
                                        Error::python_raised(), values.fault.fault};
            return result;
        }
    }
    std::vector<std::size_t> starts = block_starts(rows);
    const std::size_t blocks = starts.size() - 1;
    const std::size_t threads = operation.calls_python() ? 1 : thread_count(rows, settings, blocks);
    BlockRun run(rows, operation, by_values ? &values : nullptr, type, settings, std::move(starts), caller);
    return run.run(threads, !operation.calls_python());
}

}  // namespace scan::columns
