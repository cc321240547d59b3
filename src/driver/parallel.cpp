#include "driver/parallel.h"

#include "driver/run.h"
#include "parser/grammar_tables.h"
#include "parser/parse_state.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace zefa {
namespace {

constexpr std::size_t default_chunk_bytes = 128 * 1024;
constexpr std::size_t default_min_input_bytes = 512 * 1024;
constexpr std::size_t default_max_part_bytes = 256 * 1024;
// A part of ordinary source collects about its own size, and parts longer
// than half this are left to the run anyway; one that collects far more is
// cheaper for the run to write as it goes than to hold.
constexpr std::size_t default_part_budget_bytes = 512 * 1024;
// All parts held at once may collect this many times a part's budget.
constexpr std::size_t parts_budget_factor = 8;
constexpr int max_workers = 8;
// Parts formatted ahead of the run, per thread: enough to keep every thread
// busy while the run takes over the earliest, few enough to bound memory.
constexpr std::size_t parts_ahead_per_worker = 2;
// However many threads are asked for, no more parts than the default threads
// keep busy are held at once, so that the parts' memory stays what it is by
// default; and no more threads format parts than there are parts to hold
// (more would only wait, and each keeps memory of its own).
constexpr std::size_t max_parts_ahead = max_workers * parts_ahead_per_worker;
constexpr int max_part_threads = static_cast<int>(max_parts_ahead);

int worker_count(const ParallelSettings& settings) {
    if (settings.workers >= 0)
        return std::min(settings.workers, max_part_threads);
    unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(static_cast<int>(cores) - 1, max_workers);
}

// The start of a line that begins with PROCEDURE or FUNCTION.
struct Boundary {
    std::uint64_t text_offset; // in the source text, where CR LF is one LF
    std::size_t raw_offset;    // in the source bytes
    long line;
};

// A run's state before it shifts a token, beyond its scanner's buffer.
struct Snapshot {
    RunState state;
    FilterState filter;
    ParseState parse;
};

// Everything that decides how a run goes on from before shifting a token:
// two runs that agree on all of it produce the same from there on.
struct StartPoint {
    Snapshot snapshot;
    std::string line;  // the current line
    std::string token; // the token's text
    std::uint64_t read_offset = 0;
};

Snapshot snapshot_of(const Run& r, const ParseState& p) {
    return {static_cast<const RunState&>(r), static_cast<const FilterState&>(r.scanner), p};
}

StartPoint start_point_of(Run& r, const ParseState& p) {
    return {snapshot_of(r, p), std::string(current_line(r)), std::string(token_text(r)),
            read_offset(r.scanner)};
}

bool matches(const StartPoint& point, Run& r, const ParseState& p) {
    return point.read_offset == read_offset(r.scanner) &&
           point.snapshot.state == static_cast<const RunState&>(r) &&
           point.snapshot.filter == static_cast<const FilterState&>(r.scanner) &&
           same_parse_state(point.snapshot.parse, p) && point.token == token_text(r) &&
           point.line == current_line(r);
}

// Whether a paused run stands before the token scanned at `offset`.
bool paused_at(const Run& r, std::uint64_t offset) {
    return token_was_scanned(r.scanner) && token_offset(r.scanner) == offset;
}

// A part: from one boundary to the next, or to the end of the source.
struct Part {
    Boundary start{};
    bool has_end = false;
    Boundary end{};
    // Written by the part's thread; the run reads them once `done` is set.
    std::string output;
    std::string console;
    std::string listing;
    std::string doc;
    StartPoint start_point;
    // Where the part's run ended, for the run that takes it over.
    RunState state;
    ScannerState scanner;
    std::size_t input_position = 0;
    ParseState parse;
    std::chrono::steady_clock::time_point started, finished;
    // What the part's strings hold against the budget of all parts.
    std::size_t collected = 0;
    ParseResult result = ParseResult::GaveUp;
    bool usable = false; // ended at the part's end, or ended the parse
    bool done = false;
};

// Thrown where a part would collect more than its budget allows.
struct OverBudget {};

// Bounds what a part's streams collect: the part's own budget, and what all
// parts held at once may collect together.
class PartBudget final : public StringLimit {
  public:
    PartBudget(std::size_t part_limit, std::size_t parts_limit,
               std::atomic<std::size_t>& parts_collected)
        : part_limit_(part_limit), parts_limit_(parts_limit), parts_collected_(parts_collected) {}
    void taking(std::size_t bytes) override {
        if (bytes > part_limit_ - collected_)
            throw OverBudget{};
        if (parts_collected_.fetch_add(bytes) + bytes > parts_limit_) {
            parts_collected_.fetch_sub(bytes);
            throw OverBudget{};
        }
        collected_ += bytes;
    }
    std::size_t collected() const { return collected_; }

  private:
    std::size_t part_limit_;
    std::size_t parts_limit_;
    std::atomic<std::size_t>& parts_collected_;
    std::size_t collected_ = 0;
};

// What the part threads take from the run, copied before they start.
struct PartSetup {
    const DialectDef* dialect;
    std::size_t source_size;
    std::size_t max_part_bytes;
    std::size_t part_budget_bytes;
    FormatOptions options;
    std::string base_dir;
    InputSource input;
    bool listing;
    bool doc;
};

// State shared by the run, the splitter and the part threads, under `mutex`.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Boundary> boundaries;
    bool split_done = false;
    std::shared_ptr<const Snapshot> start_state; // what parts start from
    std::map<std::size_t, std::unique_ptr<Part>> parts;
    // Output strings of parts the run is done with, kept for later parts:
    // their memory stays with the window instead of going back and forth
    // between the threads' heaps.
    std::vector<std::string> spare_outputs;
    std::size_t kept_output_room = 0; // larger output strings are freed
    // What the parts' strings hold; changed without the lock.
    std::atomic<std::size_t> parts_collected{0};
    std::size_t next_part = 1; // the next part to start; part 0 is the run's own
    std::size_t run_part = 0;  // the part the run stands in
    std::size_t parts_ahead = 0;
    // Set when the run would wait for most of a part's time: the next part
    // is left to the run, which formats it while the part threads format
    // the ones after it.  With few threads the run would otherwise idle half
    // the time; with many it has enough to do taking parts over.
    bool leave_next_to_run = false;
    std::chrono::steady_clock::duration part_time{}; // of the last part taken
    int parts_started = 0;
    bool stopping = false;
};

// --------------------------------------------------------------- splitter

std::size_t read_at(const InputSource& in, std::size_t offset, unsigned char* destination,
                    std::size_t room) {
    if (in.fd < 0) {
        if (in.data == nullptr || offset >= in.size)
            return 0;
        std::size_t n = std::min(room, in.size - offset);
        std::memcpy(destination, in.data + offset, n);
        return n;
    }
    for (;;) {
        ssize_t n = ::pread(in.fd, destination, room, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            return 0; // the run's own read reports the failure
    }
}

bool is_name_char(unsigned char c, bool dollar_in_names) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (c == '$' && dollar_in_names);
}

// Whether text (with `available` bytes) begins with the word, in any case,
// followed by a character that cannot continue it.
bool begins_with_word(const unsigned char* text, std::size_t available, std::string_view word,
                      bool dollar_in_names) {
    if (available <= word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((text[i] | 0x20) != static_cast<unsigned char>(word[i]))
            return false;
    return !is_name_char(text[word.size()], dollar_in_names);
}

// The CRs in text[0, length) that the scanner drops: those directly before
// an LF.  text[length] may be read.
std::size_t dropped_carriage_returns(const unsigned char* text, std::size_t length) {
    std::size_t dropped = 0;
    const unsigned char* end = text + length;
    for (const unsigned char* p = text;
         (p = static_cast<const unsigned char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
        dropped += p[1] == '\n';
    return dropped;
}

// Finds the boundaries: the first routine line, then each first routine line
// at least `gap` characters of text behind the one before.  Follows the
// scanner's text mode (a CR before an LF is dropped, a Ctrl-Z ends the
// source), so that text offsets and line numbers agree with the scanner's.
// Between boundaries it only counts lines, a block at a time.
void split(Shared& shared, const InputSource& in, std::size_t gap, bool dollar_in_names) {
    constexpr std::size_t block = 256 * 1024;
    constexpr std::size_t look_ahead = 16; // bytes a line start's test may read
    std::vector<unsigned char> buffer(block + 2 * look_ahead);
    std::size_t base = 0; // source offset of buffer[0]
    std::size_t length = 0;
    std::size_t i = 0;
    bool at_end = false;
    bool stopped = false; // by a Ctrl-Z
    std::uint64_t text = 0;
    long line = 1;
    bool line_start = false; // offset 0 is never a boundary
    std::uint64_t next_allowed = 1;
    while (!stopped) {
        if (!at_end) {
            std::memmove(buffer.data(), buffer.data() + i, length - i);
            base += i;
            length -= i;
            i = 0;
            std::size_t n = read_at(in, base + length, buffer.data() + length, block);
            at_end = n == 0;
            length += n;
            buffer[length] = 0;
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (shared.stopping)
                return;
        }
        std::size_t limit = at_end ? length : (length > look_ahead ? length - look_ahead : 0);
        if (const void* z = std::memchr(buffer.data() + i, 0x1a, limit - i)) {
            limit = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - buffer.data());
            stopped = true;
        }
        const unsigned char* b = buffer.data();
        while (i < limit) {
            if (text < next_allowed && !line_start) {
                // Skip to where a boundary may lie, counting lines.
                std::size_t step = static_cast<std::size_t>(
                    std::min<std::uint64_t>(next_allowed - text, limit - i));
                line += std::count(b + i, b + i + step, '\n');
                text += step - dropped_carriage_returns(b + i, step);
                line_start = b[i + step - 1] == '\n';
                i += step;
                continue;
            }
            if (line_start) {
                line_start = false;
                if (text >= next_allowed &&
                    (begins_with_word(b + i, length - i, "procedure", dollar_in_names) ||
                     begins_with_word(b + i, length - i, "function", dollar_in_names))) {
                    std::lock_guard<std::mutex> lock(shared.mutex);
                    shared.boundaries.push_back({text, base + i, line});
                    shared.changed.notify_all();
                    next_allowed = text + gap;
                    continue;
                }
            }
            const void* newline = std::memchr(b + i, '\n', limit - i);
            std::size_t end =
                newline
                    ? static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - b) + 1
                    : limit;
            text += (end - i) - dropped_carriage_returns(b + i, end - i);
            if (newline != nullptr) {
                ++line;
                line_start = true;
            }
            i = end;
        }
        if (at_end)
            break;
    }
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.split_done = true;
    shared.changed.notify_all();
}

// ---------------------------------------------------------------- parts

// The room an output string is given for a part of `source_bytes`:
// formatted text is about as long as its source, and one allocation mostly
// does.
std::size_t output_room(std::size_t source_bytes) {
    return source_bytes / 4 * 5 + 4096;
}

// Frees a part's text, but for an output string of the size parts are
// given, which is only emptied to be used again.
void drop_text(Part& part, std::size_t kept_output_room) {
    if (part.output.capacity() <= kept_output_room)
        part.output.clear();
    else
        std::string().swap(part.output);
    std::string().swap(part.console);
    std::string().swap(part.listing);
    std::string().swap(part.doc);
}

// Formats one part from the shared start state, as a run of its own whose
// streams write into the part's strings within the budget.
void format_part_text(Part& part, const Snapshot& from, const PartSetup& setup,
                      PartBudget& budget) {
    auto w = std::make_unique<Run>(*setup.dialect);
    w->options = setup.options;
    w->base_dir = setup.base_dir;
    static_cast<RunState&>(*w) = from.state;
    static_cast<FilterState&>(w->scanner) = from.filter;
    w->scanner.line_number = part.start.line;
    w->scanner.buffer_offset = part.start.text_offset;
    w->input = setup.input;
    w->input.position = part.start.raw_offset;
    w->input.positioned = true;
    if (part.has_end)
        part.output.reserve(output_room(part.end.raw_offset - part.start.raw_offset));
    w->output.attach_string(&part.output, "output", &budget);
    w->console.attach_string(&part.console, "console", &budget);
    if (setup.listing)
        w->listing_file.attach_string(&part.listing, "listing", &budget);
    if (setup.doc)
        w->doc_file.attach_string(&part.doc, "doc", &budget);

    // The part's first token: the parse reads it and stops before
    // shifting it.  (The parse loop stays the only caller of next_token,
    // which is inlined there.)  A part whose first token is not the
    // boundary's, or whose parse moved before reaching it, is of no use.
    const GrammarTables& g = *setup.dialect->grammar;
    part.parse = from.parse;
    part.parse.lookahead = no_lookahead;
    w->pause_offset = 0;
    if (g.parse(*w, part.parse, nullptr) != ParseResult::Paused ||
        !paused_at(*w, part.start.text_offset) || !same_stacks(part.parse, from.parse))
        return;
    part.start_point = start_point_of(*w, part.parse);
    w->pause_offset = part.has_end ? part.end.text_offset : no_pause;
    part.result = g.parse(*w, part.parse, nullptr);
    part.usable = part.result != ParseResult::Paused || paused_at(*w, part.end.text_offset);
    w->output.close();
    w->console.close();
    w->listing_file.close();
    w->doc_file.close();
    part.state = std::move(static_cast<RunState&>(*w));
    part.scanner = std::move(w->scanner);
    part.input_position = w->input.position;
}

// Formats a part; a part that cannot be used drops its text at once.
void format_part(Part& part, const Snapshot& from, const PartSetup& setup,
                 std::atomic<std::size_t>& parts_collected) {
    PartBudget budget(setup.part_budget_bytes, parts_budget_factor * setup.part_budget_bytes,
                      parts_collected);
    try {
        format_part_text(part, from, setup, budget);
    } catch (...) {
        // A part that ends the run, runs out of memory or would collect more
        // than its budget is left to the run, which meets the same end in
        // order or writes the text as it goes.
        part.usable = false;
    }
    part.collected = budget.collected();
    if (!part.usable) {
        drop_text(part, output_room(setup.max_part_bytes));
        part.start_point = StartPoint{};
        part.parse = ParseState{};
        parts_collected -= part.collected;
        part.collected = 0;
    }
}

// Frees the text of a part the run is done with, and keeps its output
// string for later parts (under the lock).
void recycle(Shared& shared, Part& part) {
    drop_text(part, shared.kept_output_room);
    shared.parts_collected -= part.collected;
    part.collected = 0;
    shared.spare_outputs.push_back(std::move(part.output));
}

// The run has come to boundary j (standing before its token, or past it):
// parts up to j are of no more use, and the window of parts ahead moves on.
void advance_run(Shared& shared, std::size_t j) {
    for (auto it = shared.parts.begin(); it != shared.parts.end() && it->first < j;) {
        if (!it->second->done) {
            ++it;
            continue;
        }
        recycle(shared, *it->second);
        it = shared.parts.erase(it);
    }
    shared.run_part = j;
    shared.next_part = std::max(shared.next_part, j + 1);
    shared.changed.notify_all();
}

bool can_start_part(const Shared& shared) {
    std::size_t next = shared.next_part;
    return shared.start_state != nullptr && next < shared.run_part + shared.parts_ahead &&
           next < shared.boundaries.size() &&
           (next + 1 < shared.boundaries.size() || shared.split_done);
}

void work(Shared& shared, const PartSetup& setup) {
    std::unique_lock<std::mutex> lock(shared.mutex);
    for (;;) {
        shared.changed.wait(lock, [&] { return shared.stopping || can_start_part(shared); });
        if (shared.stopping)
            return;
        std::size_t index = shared.next_part++;
        if (shared.leave_next_to_run) {
            shared.leave_next_to_run = false;
            continue;
        }
        auto owned = std::make_unique<Part>();
        Part& part = *owned;
        part.start = shared.boundaries[index];
        part.has_end = index + 1 < shared.boundaries.size();
        if (part.has_end)
            part.end = shared.boundaries[index + 1];
        shared.parts[index] = std::move(owned);
        const std::size_t part_end = part.has_end ? part.end.raw_offset : setup.source_size;
        if (part_end > part.start.raw_offset + setup.max_part_bytes) {
            part.done = true; // not usable: the run formats it
            shared.changed.notify_all();
            continue;
        }
        if (!shared.spare_outputs.empty()) {
            part.output = std::move(shared.spare_outputs.back());
            shared.spare_outputs.pop_back();
        }
        std::shared_ptr<const Snapshot> from = shared.start_state;
        ++shared.parts_started;
        // Under the lock: the run reads it while the part is being formatted.
        part.started = std::chrono::steady_clock::now();
        lock.unlock();
        format_part(part, *from, setup, shared.parts_collected);
        part.finished = std::chrono::steady_clock::now();
        lock.lock();
        part.done = true;
        shared.changed.notify_all();
    }
}

// The splitter and the part threads; stopped and joined however the parse ends.
class Threads {
  public:
    explicit Threads(Shared& shared) : shared_(shared) {}
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;
    ~Threads() {
        {
            std::lock_guard<std::mutex> lock(shared_.mutex);
            shared_.stopping = true;
            shared_.changed.notify_all();
        }
        for (std::thread& t : threads_)
            t.join();
    }
    // False when the system has no thread to give.
    template <typename F> bool start(F&& f) {
        try {
            threads_.emplace_back(std::forward<F>(f));
            return true;
        } catch (...) {
            return false;
        }
    }
    std::size_t count() const { return threads_.size(); }

  private:
    Shared& shared_;
    std::vector<std::thread> threads_;
};

// The run goes on as the part went: the part's output follows the run's,
// and the part's final state becomes the run's.
void take_over(Run& r, ParseState& p, Part& part) {
    r.console.write(part.console);
    r.output.write(part.output);
    if (r.listing_file.is_open())
        r.listing_file.write(part.listing);
    if (r.doc_file.is_open())
        r.doc_file.write(part.doc);
    static_cast<RunState&>(r) = std::move(part.state);
    r.scanner = std::move(part.scanner);
    r.input.position = part.input_position;
    p = std::move(part.parse);
}

} // namespace

int part_worker_count(const ParallelSettings& settings) {
    return worker_count(settings);
}

bool use_parallel_parse(const ParallelSettings& settings, std::size_t size) {
    std::size_t least =
        settings.min_input_bytes > 0 ? settings.min_input_bytes : default_min_input_bytes;
    return size >= least && worker_count(settings) > 0;
}

ParseResult parse_in_parallel(Run& r, std::size_t size, const ParallelSettings& settings,
                              ParallelStats* stats) {
    const GrammarTables& g = *r.dialect.grammar;
    ParseState p;
    const int workers = worker_count(settings);
    if (workers <= 0)
        return g.parse(r, p, nullptr);
    // Reading by offset lets the run continue where a part's reading ended.
    r.input.positioned = true;

    Shared shared;
    const std::size_t gap = settings.chunk_bytes > 0 ? settings.chunk_bytes : default_chunk_bytes;
    const std::size_t max_part_bytes = settings.max_part_bytes > 0
                                           ? settings.max_part_bytes
                                           : std::max(2 * gap, default_max_part_bytes);
    const std::size_t part_budget_bytes =
        settings.part_budget_bytes > 0 ? settings.part_budget_bytes : default_part_budget_bytes;
    const PartSetup setup{&r.dialect,          size,       max_part_bytes, part_budget_bytes,
                          r.options,           r.base_dir, r.input,        r.listing_file.is_open(),
                          r.doc_file.is_open()};
    shared.kept_output_room = output_room(max_part_bytes);
    const bool dollar_in_names = token_rules(r.dialect.dialect).dollar_in_names;

    Threads threads(shared);
    if (!threads.start([&] { split(shared, setup.input, gap, dollar_in_names); }))
        return g.parse(r, p, nullptr);
    for (int i = 0; i < workers; ++i)
        if (!threads.start([&] { work(shared, setup); }))
            break;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.parts_ahead =
            std::min((threads.count() - 1) * parts_ahead_per_worker, max_parts_ahead);
    }
    const bool wait_for_parts = settings.wait_for_parts && shared.parts_ahead > 0;

    auto finish = [&](ParseResult result) {
        if (stats != nullptr) {
            std::lock_guard<std::mutex> lock(shared.mutex);
            stats->parts_started = shared.parts_started;
        }
        return result;
    };

    std::size_t j = 0;        // the boundary the run heads for
    bool at_boundary = false; // the run stands before boundary j's token
    for (;;) {
        Boundary boundary{};
        bool known = false;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.changed.wait(lock,
                                [&] { return shared.boundaries.size() > j || shared.split_done; });
            known = shared.boundaries.size() > j;
            if (known)
                boundary = shared.boundaries[j];
        }
        if (!known) {
            r.pause_offset = no_pause;
            return finish(g.parse(r, p, nullptr));
        }
        if (!at_boundary) {
            r.pause_offset = boundary.text_offset;
            ParseResult result = g.parse(r, p, nullptr);
            if (result != ParseResult::Paused)
                return finish(result);
            if (!paused_at(r, boundary.text_offset)) {
                // The boundary was no token of the run's (it lay in a
                // comment, say): its part cannot be taken over.
                ++j;
                std::lock_guard<std::mutex> lock(shared.mutex);
                advance_run(shared, j);
                continue;
            }
        }
        at_boundary = false;

        std::unique_ptr<Part> part;
        bool take = false;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            if (shared.start_state == nullptr)
                shared.start_state = std::make_shared<const Snapshot>(snapshot_of(r, p));
            if (wait_for_parts && j >= shared.next_part) {
                shared.next_part = j;
                shared.run_part = j;
                shared.changed.notify_all();
                shared.changed.wait(lock, [&] { return shared.parts.count(j) != 0; });
            }
            auto found = shared.parts.find(j);
            if (found != shared.parts.end()) {
                Part* waiting = found->second.get();
                if (!waiting->done && !wait_for_parts &&
                    std::chrono::steady_clock::now() - waiting->started < shared.part_time / 2)
                    shared.leave_next_to_run = true;
                shared.changed.wait(lock, [&] { return waiting->done; });
                shared.part_time = waiting->finished - waiting->started;
                part = std::move(found->second);
                shared.parts.erase(found);
                take = part->usable && matches(part->start_point, r, p);
                // Where the run came to this boundary in another state than
                // the part assumed, parts started from now on assume this one.
                if (!take) {
                    shared.start_state = std::make_shared<const Snapshot>(snapshot_of(r, p));
                    recycle(shared, *part);
                }
            }
            advance_run(shared, j);
        }
        if (take) {
            take_over(r, p, *part);
            if (stats != nullptr)
                ++stats->parts_taken;
            if (part->result != ParseResult::Paused)
                return finish(part->result);
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                recycle(shared, *part);
            }
            // The part stopped before the token at the next boundary.
            ++j;
            at_boundary = true;
            continue;
        }
        ++j;
    }
}

} // namespace zefa
