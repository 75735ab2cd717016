#include "site.h"

#include "balance.h"
#include "characters.h"
#include "guy_results.h"
#include "guy_search.h"
#include "makeups.h"
#include "methods.h"
#include "normalization.h"
#include "text.h"
#include "trim.h"
#include "wire_type.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <numbers>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#ifdef KALVORIN_THREADS
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#endif

namespace {

constexpr double not_given = std::numeric_limits<double>::quiet_NaN();

double given_or_nan(const std::optional<double>& v) { return v ? *v : not_given; }

// The numbers that belong to the guy, which all its readings must agree on,
// in the order of the columns; each has a bit of the values a row gives.
// A metric column keeps its value where its feet twin does: one number.
constexpr bool first_of_its_place(const InputColumn& c)
{
    if (c.guy_number == nullptr)
        return false;
    for (const InputColumn& other : input_columns) {
        if (&other == &c)
            return true;
        if (same_place(c, other))
            return false;
    }
    return true;
}

constexpr std::size_t guy_number_count = [] {
    std::size_t n = 0;
    for (const InputColumn& c : input_columns)
        n += first_of_its_place(c);
    return n;
}();

constexpr std::array<const InputColumn*, guy_number_count> guy_numbers = [] {
    std::array<const InputColumn*, guy_number_count> numbers{};
    std::size_t n = 0;
    for (const InputColumn& c : input_columns)
        if (first_of_its_place(c))
            numbers[n++] = &c;
    return numbers;
}();

using Given = std::uint32_t;
static_assert(guy_number_count < 32, "a bit of Given for each number of the guy and the wire");
constexpr Given given_number(std::size_t i) { return Given{1} << i; }
constexpr Given given_wire = given_number(guy_number_count);

Given gives(const Reading& r)
{
    Given bits = r.wire ? given_wire : 0;
    for (std::size_t i = 0; i < guy_number_count; ++i)
        if (r.*guy_numbers[i]->guy_number)
            bits |= given_number(i);
    return bits;
}

std::string given_on(const std::string& value, const std::string& guy, int line)
{
    return value + " given for " + guy + " on line " + std::to_string(line);
}

Field optional_field(double v, int places) { return std::isnan(v) ? Field{} : Field::of(v, places); }

void take_wire(Guy& guy)
{
    if (!guy.wire)
        return;
    const WireType& w = wire_type(*guy.wire);
    if (!guy.breaking_strength)
        guy.breaking_strength = w.breaking_strength_lb;
    if (!guy.weight_per_ft)
        guy.weight_per_ft = w.weight_lb_per_ft;
}

// A kept tension's catenary, when it has one: what the levels take of
// each guy, without working out the rest of it.
std::optional<Catenary> catenary_of(const Guy& g, const KeptTension& t)
{
    if (std::isnan(t.k))
        return std::nullopt;
    return catenary_of_k(
               {g.anchor_distance.value_or(0), g.guy_height.value_or(0), g.weight_per_ft.value_or(0)}, t.k,
               false)
        .catenary;
}

// The balance of a level by one method: its guys' horizontal components, and
// with an azimuth for each the net pull on the tower.
Balance balance_of(const GuyStore& all, const std::vector<std::uint32_t>& guys, KeptTension Guy::*method)
{
    std::vector<LevelGuy> level;
    for (const std::uint32_t i : guys) {
        const std::optional<Catenary> c = catenary_of(all[i], all[i].*method);
        if (!c)
            return {};
        level.push_back({c->horizontal_lb, all[i].azimuth});
    }
    Balance b;
    if (level.size() < 2)
        return b;
    const auto l = level_balance(level);
    if (!l)
        return b;
    b.known = true;
    b.mean = Field::of(l->mean_horizontal_lb, decimals::pounds);
    b.spread = Field::of(l->spread_lb, decimals::pounds);
    b.spread_percent = Field::of(l->spread_percent, decimals::percent);
    b.has_resultant = l->has_resultant;
    if (l->has_resultant) {
        b.net = Field::of(l->resultant_lb, decimals::pounds);
        b.net_percent = Field::of(l->resultant_percent, decimals::percent);
        if (l->resultant_direction_deg)
            b.direction = Field::of(*l->resultant_direction_deg, decimals::degrees);
    }
    return b;
}

// The spread of the guys' tensions by one method, in percent of their mean;
// a tension too large to print makes the spread too large as well.
Field level_spread(const GuyStore& all, const std::vector<std::uint32_t>& guys, KeptTension Guy::*method)
{
    std::vector<double> tensions;
    for (const std::uint32_t i : guys) {
        const std::optional<Catenary> c = catenary_of(all[i], all[i].*method);
        if (c && c->anchor_lb > 0)
            tensions.push_back(c->anchor_lb);
    }
    if (tensions.size() < 2)
        return {};
    const auto [low, high] = std::minmax_element(tensions.begin(), tensions.end());
    double sum = 0;
    for (const double t : tensions)
        sum += t;
    const double mean = sum / static_cast<double>(tensions.size());
    return Field::of((*high - *low) / mean * 100, decimals::percent);
}

// Calls f for each place from 0 to `count`, on `workers` threads (below).
template <class F>
void for_each_place(std::size_t count, unsigned workers, F f, std::size_t block = 64);

// Guys of one level name, or else whose heights differ from the next by less
// than the tolerance (or print alike), stand at one level at the mean of
// their heights; the levels go up and their guys are in the order of the file.
std::vector<Level> levels_of(GuyStore& guys, const std::vector<std::string>& level_names, double tolerance,
                             unsigned workers)
{
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < guys.size(); ++i)
        if (guys[i].guy_height && guys[i].level_named == KeptReading::none)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::pair(*guys[a].guy_height, a) < std::pair(*guys[b].guy_height, b);
    });
    const auto near = [&](std::uint32_t lower, std::uint32_t upper) {
        const double a = *guys[lower].guy_height, b = *guys[upper].guy_height;
        // Heights alike print alike, without printing them.
        return a == b || fixed(a, decimals::feet) == fixed(b, decimals::feet) || b - a < tolerance / 100 * b;
    };
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from + 1;
        while (to < order.size() && near(order[to - 1], order[to]))
            ++to;
        groups.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(from),
                            order.begin() + static_cast<std::ptrdiff_t>(to));
        from = to;
    }
    // The named levels, in the order the file first names them.
    std::vector<std::string> names;
    std::vector<std::vector<std::uint32_t>> named;
    std::unordered_map<std::uint32_t, std::size_t> name_at;
    for (std::uint32_t i = 0; i < guys.size(); ++i) {
        if (guys[i].level_named == KeptReading::none || guys[i].readings == 0)
            continue;
        const auto [at, added] = name_at.try_emplace(guys[i].level_named, names.size());
        if (added) {
            names.push_back(level_names[guys[i].level_named]);
            named.emplace_back();
        }
        named[at->second].push_back(i);
    }
    std::vector<Level> levels;
    const auto add = [&](std::vector<std::uint32_t> members, std::string name) {
        Level level;
        level.name = std::move(name);
        std::sort(members.begin(), members.end());
        level.guys = std::move(members);
        Summary height;
        for (const std::uint32_t g : level.guys)
            height.take(guys[g].guy_height.value_or(not_given));
        level.height = height.mean_field(decimals::feet);
        levels.push_back(std::move(level));
    };
    for (auto& g : groups)
        add(std::move(g), "");
    for (std::size_t i = 0; i < names.size(); ++i)
        add(std::move(named[i]), names[i]);
    std::stable_sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) {
        if (a.height.is_number() != b.height.is_number())
            return a.height.is_number();
        return a.height.is_number() && a.height.value < b.height.value;
    });
    for (std::uint32_t l = 0; l < levels.size(); ++l)
        for (const std::uint32_t g : levels[l].guys)
            guys[g].level = l;
    // Each level's spread and balance by each method take a catenary of
    // every guy: each level and method on a thread of its own.
    constexpr std::size_t methods = std::size(tension_methods);
    // A thread's part some 64 guys at the least, as the searches': the few
    // guys of a tower stay on this thread.
    std::size_t in_levels = 0;
    for (const Level& l : levels)
        in_levels += l.guys.size();
    const std::size_t a_level = std::max<std::size_t>(1, in_levels / std::max<std::size_t>(1, levels.size()));
    for_each_place(
        methods * levels.size(), workers,
        [&](std::size_t i) {
            Level& level = levels[i / methods];
            const TensionMethod& m = tension_methods[i % methods];
            level.*m.spread = level_spread(guys, level.guys, m.kept);
            level.*m.balance = balance_of(guys, level.guys, m.kept);
        },
        (64 + a_level - 1) / a_level);
    return levels;
}

// Labels to places in the guys: open addressing over the labels the guys
// already hold, so that no label is kept twice. Labels are compared in
// normalization form C, so that é is one guy however its file composed it.
// Each slot keeps the hash of its label normalized, worked out where the
// row was read: a label is compared only with those of its hash.
template <class Guys>
class GuyIndex {
public:
    static constexpr std::uint32_t empty = UINT32_MAX;
    struct Slot {
        std::uint32_t guy = empty;
        std::uint32_t hash = 0;
    };

    explicit GuyIndex(const Guys& guys) : guys_(guys), slots_(64) {}

    // The slot of the normalized label, or where it would go; `written`,
    // when given, is the label as written, whose normal form `normal` is.
    Slot* find(const std::string& normal, std::uint32_t hash, const std::string* written = nullptr)
    {
        std::string scratch;
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            if (slot.guy == empty)
                return &slot;
            if (slot.hash != hash)
                continue;
            // The same bytes are the same label, normalized or not.
            const std::string& held = guys_[slot.guy].label;
            if ((written != nullptr && held == *written) || normalized_in(held, scratch) == normal)
                return &slot;
        }
    }

    void added(Slot* slot, std::uint32_t guy, std::uint32_t hash)
    {
        *slot = {guy, hash};
        if (++count_ * 2 > slots_.size())
            grow();
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.guy != empty) {
                std::size_t i = s.hash & mask();
                while (slots_[i].guy != empty)
                    i = (i + 1) & mask();
                slots_[i] = s;
            }
    }

    const Guys& guys_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

std::uint32_t label_hash(const std::string& normal)
{
    return static_cast<std::uint32_t>(std::hash<std::string>{}(normal));
}

// The guys' labels by a key that labels which print alike share (`key`
// of the label: its letters in lower case, or as the Latin letters they
// look like), hashed, with no label kept twice: the earliest guy whose label
// gives the key of a new one. Each slot keeps its key's hash, so that a key
// is worked out again only for a guy whose hash is the one looked for.
template <class Guys, std::string (*key)(const std::string& label)>
class AlikeIndex {
public:
    static constexpr std::uint32_t empty = UINT32_MAX;

    explicit AlikeIndex(const Guys& guys) : guys_(guys), slots_(64) {}

    std::uint32_t find(const std::string& k) const
    {
        std::uint32_t first = empty;
        if (count_ == 0)
            return first;
        const std::uint32_t hash = hash_of(k);
        for (std::size_t i = hash & mask(); slots_[i].guy != empty; i = (i + 1) & mask())
            if (slots_[i].guy < first && slots_[i].hash == hash && key(guys_[slots_[i].guy].label) == k)
                first = slots_[i].guy;
        return first;
    }

    void add(const std::string& k, std::uint32_t guy)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        place({guy, hash_of(k)});
        ++count_;
    }

private:
    struct Slot {
        std::uint32_t guy = empty;
        std::uint32_t hash = 0;
    };
    static std::uint32_t hash_of(const std::string& k)
    {
        return static_cast<std::uint32_t>(std::hash<std::string>{}(k));
    }
    std::size_t mask() const { return slots_.size() - 1; }
    void place(const Slot& slot)
    {
        std::size_t i = slot.hash & mask();
        while (slots_[i].guy != empty)
            i = (i + 1) & mask();
        slots_[i] = slot;
    }
    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.guy != empty)
                place(s);
    }

    const Guys& guys_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

std::string case_key(const std::string& label)
{
    std::string scratch;
    return folded_case(normalized_in(label, scratch));
}

std::string latin_key(const std::string& label) { return latin_look(label); }

}  // namespace

namespace {

#ifdef KALVORIN_THREADS
// The processors this process may run on. hardware_concurrency counts the
// machine's, which under taskset or a container's CPU set start threads
// that only take turns on the few processors allowed.
unsigned usable_processors()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    // More processors than a cpu_set_t holds, or no affinity to ask.
    return std::max(1u, std::thread::hardware_concurrency());
}
#endif

}  // namespace

unsigned thread_count(unsigned workers)
{
#ifdef KALVORIN_THREADS
    return workers == 0 ? usable_processors() : workers;
#else
    (void)workers;
    return 1;
#endif
}

namespace {

// The places go to the threads (0: one for each processor the process may
// run on) in blocks of `block`, taken in turn; on this thread alone for a
// single block, or where there are no threads.
template <class F>
void for_each_place(std::size_t count, unsigned workers, F f, std::size_t block)
{
#ifdef KALVORIN_THREADS
    if (workers == 0)
        workers = usable_processors();
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, (count + block - 1) / block));
#else
    (void)workers;  // no threads here: this one alone
#endif
    std::atomic<std::size_t> next{0};
    std::exception_ptr failed;
    std::mutex failure;
    const auto work = [&] {
        try {
            for (std::size_t from; (from = next.fetch_add(block)) < count;)
                for (std::size_t i = from; i < std::min(from + block, count); ++i)
                    f(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failure);
            if (!failed)
                failed = std::current_exception();
            next = count;
        }
    };
#ifdef KALVORIN_THREADS
    if (workers > 1) {
        std::vector<std::thread> threads;
        threads.reserve(workers - 1);
        try {
            for (unsigned t = 1; t < workers; ++t)
                threads.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread more (a bound on the process's memory): those
            // started and this one take the rest.
        }
        work();
        for (std::thread& t : threads)
            t.join();
    } else {
        work();
    }
#else
    work();
#endif
    if (failed)
        std::rethrow_exception(failed);
}

// Calls f for each guy, on `workers` threads in blocks of 64 guys.
template <class F>
void for_each_guy(GuyStore& guys, unsigned workers, F f)
{
    for_each_place(guys.size(), workers, [&](std::size_t i) { f(guys[i]); });
}

// Puts each guy's readings side by side in the order of the file, guy after
// guy, the notes kept with their readings. The rows come in rounds over the
// guys, so that a guy's readings stood a round apart: every pass over them
// (its means, worked out again whenever a table shows the guy) read a line
// of memory for each, where now it reads them in order.
template <class T>
void moved_with_readings(std::vector<std::pair<std::uint32_t, T>>& by_reading,
                         const std::vector<std::uint32_t>& place)
{
    for (auto& [at, value] : by_reading)
        at = place[at];
    std::sort(by_reading.begin(), by_reading.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

void group_by_guy(GuyStore& guys, ReadingStore& kept,
                  std::vector<std::pair<std::uint32_t, std::string>>& notes,
                  std::vector<std::pair<std::uint32_t, KeptDirect>>& direct,
                  std::vector<std::uint32_t>& place)
{
    // `place` holds the guy of each reading, and becomes its place: the
    // guys' readings counted, each guy's first place after those before it.
    std::vector<std::uint32_t> next(guys.size() + 1, 0);
    for (const std::uint32_t g : place)
        ++next[g + 1];
    for (std::size_t g = 1; g < next.size(); ++g)
        next[g] += next[g - 1];
    for (std::size_t g = 0; g < guys.size(); ++g)
        if (next[g + 1] > next[g])
            guys[g].first_reading = next[g];
    for (std::uint32_t& at : place)
        at = next[at]++;
    moved_with_readings(notes, place);
    direct_moved_with_readings(direct, place);
    // Each cycle of the permutation moved round once. Its readings stand a
    // round apart, each a wait on the memory: the reading some steps on is
    // asked for while this one moves, so that the waits come together.
    constexpr int steps_ahead = 16;
    const auto ask = [&](std::uint32_t i) {
        const char* at = reinterpret_cast<const char*>(&kept[i]);
        __builtin_prefetch(at, 1);
        __builtin_prefetch(at + sizeof(KeptReading) - 1, 1);
    };
    for (std::uint32_t start = 0; start < place.size(); ++start) {
        if (place[start] == start)
            continue;
        KeptReading moving = kept[start];
        std::uint32_t at = start, ahead = place[start];
        for (int i = 0; i < steps_ahead && ahead != start; ++i) {
            ask(ahead);
            ahead = place[ahead];
        }
        do {
            const std::uint32_t to = place[at];
            // Past `at` the cycle's places are as they were.
            if (ahead != start) {
                ask(ahead);
                ahead = place[ahead];
            }
            std::swap(moving, kept[to]);
            place[at] = at;
            at = to;
        } while (at != start);
    }
    // A guy's last reading links to none; the others, to the next place.
    for (const Guy& g : guys)
        if (g.first_reading != KeptReading::none)
            for (std::uint32_t i = g.first_reading; kept[i].next != KeptReading::none; ++i)
                kept[i].next = i + 1;
}

}  // namespace

std::uint32_t ReadingStore::add(const KeptReading& r)
{
    if (size_ == KeptReading::none - 1)
        throw std::bad_alloc();
    // The first block grows as a vector does, so that a small site takes
    // little; the others are made whole, so that a large one is never copied
    // and its memory never given back and asked for again as it grows.
    if ((size_ & mask) == 0) {
        blocks_.emplace_back();
        if (size_ > 0)
            blocks_.back().reserve(mask + 1);
    }
    blocks_.back().push_back(r);
    return size_++;
}

Measures measures_of(const KeptReading& r)
{
    Measures m;
    m.intercept_angle = optional_field(r.intercept_angle, decimals::degrees);
    m.intercept_distance = optional_field(r.intercept_distance, decimals::feet);
    if (r.heard) {
        m.frequency = optional_field(r.pulses, decimals::hertz);
    } else if (r.returns_timed) {
        m.returns = optional_field(r.pulses, decimals::returns);
        m.returns_time = optional_field(r.pulse_period, decimals::stopwatch);
    } else {
        m.pulse_period = optional_field(r.pulse_period, decimals::seconds);
        m.pulses = optional_field(r.pulses, decimals::pulses);
    }
    return m;
}

const std::string& Site::notes_of(std::uint32_t reading) const
{
    static const std::string none;
    const auto at = std::lower_bound(notes.begin(), notes.end(), reading,
                                     [](const auto& n, std::uint32_t r) { return n.first < r; });
    return at != notes.end() && at->first == reading ? at->second : none;
}

const KeptDirect* Site::direct_of(std::uint32_t reading) const
{
    const auto at = std::lower_bound(direct.begin(), direct.end(), reading,
                                     [](const auto& d, std::uint32_t r) { return d.first < r; });
    return at != direct.end() && at->first == reading ? &at->second : nullptr;
}

const std::string& Site::level_name_of(const Guy& g) const
{
    static const std::string none;
    return g.level_named < level_names.size() ? level_names[g.level_named] : none;
}

std::string guy_type_of(const Guy& g)
{
    return g.wire ? std::string(trimmed(wire_type(*g.wire).description)) : std::string();
}

void Refusals::warn(Problem p)
{
    if (warnings_.size() < limit_)
        warnings_.push_back(std::move(p));
}

void Refusals::add(Problem p)
{
    const auto later = [](const Kept& a, const Kept& b) {
        return std::pair(a.problem.line, a.order) < std::pair(b.problem.line, b.order);
    };
    Kept k{std::move(p), order_++};
    if (heap_.size() >= limit_) {
        ++not_kept_;
        if (heap_.empty() || !later(k, heap_.front()))
            return;
        std::pop_heap(heap_.begin(), heap_.end(), later);
        heap_.pop_back();
    }
    heap_.push_back(std::move(k));
    std::push_heap(heap_.begin(), heap_.end(), later);
}

std::vector<Problem> Refusals::messages() const
{
    std::vector<Kept> sorted = heap_;
    std::sort(sorted.begin(), sorted.end(), [](const Kept& a, const Kept& b) {
        return std::pair(a.problem.line, a.order) < std::pair(b.problem.line, b.order);
    });
    std::vector<Problem> out;
    out.reserve(sorted.size());
    for (Kept& k : sorted)
        out.push_back(std::move(k.problem));
    return out;
}

// What the builder knows of each guy while the rows come. The guys are made
// only when the rows are all in, each as its state is taken, and the states
// sit in blocks that go as they are taken, so that a site of a million guys
// never holds both in full.
struct SiteBuilder::State {
    struct Of {
        // What a row of readings alone reads and writes, side by side: its
        // guy's label, its readings' links and the coarsest temperature.
        std::string label;
        std::uint32_t first_reading = KeptReading::none;
        std::uint32_t last = KeptReading::none;
        float temperature_resolution = 0;
        // The values of the first row that gave each, which every later row
        // must repeat, and its line.
        double numbers[guy_number_count] = {};
        int number_lines[guy_number_count] = {};
        int wire = 0, wire_line = 0;
        std::string level;  // the first level named, on level_line
        int level_line = 0;
        // The makeup the first row that named one named, as its place in
        // the makeups file, on makeup_line.
        std::uint32_t makeup = 0;
        int makeup_line = 0;
        Given given = 0;  // what the used rows give
        // The breaking strength and weight held to the wire type's.
        bool strength_checked = false, weight_checked = false;
        // Half a unit of the last written decimal of the anchor distance and
        // the height of the row that first gave each.
        double anchor_distance_resolution = 0, guy_height_resolution = 0;
    };
    // The states in blocks of the guys' size, each freed once its guys are made.
    class States {
    public:
        Of& operator[](std::size_t i) { return blocks_[i / guys_a_block].get()[i % guys_a_block]; }
        const Of& operator[](std::size_t i) const
        {
            return blocks_[i / guys_a_block].get()[i % guys_a_block];
        }
        std::size_t size() const { return size_; }
        Of& emplace_back()
        {
            if (size_ % guys_a_block == 0)
                blocks_.push_back(GuyBlock<Of>::make());
            return (*this)[size_++];
        }
        // The block of states of guys [first, first + guys_a_block).
        void free_block_of(std::size_t first) { blocks_[first / guys_a_block].reset(); }

    private:
        std::vector<GuyBlock<Of>::Ptr> blocks_;
        std::size_t size_ = 0;
    };
    State() : index(of), folded(of), latin(of) {}
    bool other_site_told = false;
    States of;
    GuyIndex<States> index;
    AlikeIndex<States, case_key> folded;
    // Only the guys whose labels hold a letter that looks Latin and is not.
    AlikeIndex<States, latin_key> latin;
    // The guy of each kept reading, by its place in Site::kept.
    std::vector<std::uint32_t> guy_of_reading;
};

SiteBuilder::SiteBuilder(const Settings& settings, Refusals& refusals, Units input_units)
    : refusals_(refusals), state_(std::make_unique<State>())
{
    site_.settings = settings;
    site_.input_units = input_units;
    site_.units = settings.units.value_or(input_units);
}

SiteBuilder::~SiteBuilder() = default;

namespace {

// Why the reading contradicts the readings taken so far for its guy, if it does.
template <class Of>
std::optional<Problem> contradiction(const Reading& r, const Of& g)
{
    for (std::size_t i = 0; i < guy_number_count; ++i) {
        const std::optional<double>& value = r.*guy_numbers[i]->guy_number;
        if (!value || g.number_lines[i] == 0)
            continue;
        const double before = g.numbers[i];
        const InputColumn& c = *guy_numbers[i];
        if (*value != before)
            return Problem{r.line, column_in(c, r.units).name,
                           value_in(c, r.units, *value) + " differs from " +
                               given_on(value_in(c, r.units, before), r.guy, g.number_lines[i]),
                           r.guy};
    }
    if (r.wire && g.wire_line != 0 && *r.wire != g.wire)
        return Problem{r.line, column_name(Column::wire),
                       std::to_string(*r.wire) + " differs from " +
                           given_on(std::to_string(g.wire), r.guy, g.wire_line),
                       r.guy};
    if (!r.level.empty() && g.level_line != 0 && !canonically_equal(r.level, g.level))
        return Problem{r.line, column_name(Column::level),
                       "\"" + r.level + "\" differs from " +
                           given_on("\"" + g.level + "\"", r.guy, g.level_line),
                       r.guy};
    return std::nullopt;
}

template <class Of>
void take(const Reading& r, Of& g)
{
    for (std::size_t i = 0; i < guy_number_count; ++i)
        if (r.*guy_numbers[i]->guy_number && g.number_lines[i] == 0) {
            g.numbers[i] = *(r.*guy_numbers[i]->guy_number);
            g.number_lines[i] = r.line;
        }
    if (r.wire && g.wire_line == 0) {
        g.wire = *r.wire;
        g.wire_line = r.line;
    }
    if (!r.level.empty() && g.level_line == 0) {
        g.level = r.level;
        g.level_line = r.line;
    }
}

constexpr std::size_t place_of(Column c)
{
    std::size_t i = 0;
    while (guy_numbers[i]->column != c)
        ++i;
    return i;
}

constexpr std::size_t height_at = place_of(Column::guy_height_ft);
constexpr std::size_t strength_at = place_of(Column::breaking_strength_lb);
constexpr std::size_t weight_at = place_of(Column::weight_lb_per_ft);

// The resolution of a value, float-sized: NaN stays NaN.
float resolution_of(const std::optional<double>& given, double written)
{
    return static_cast<float>(given.value_or(written));
}

}  // namespace

std::uint32_t SiteBuilder::guy_of(const std::string& label, const std::string& normal, std::uint32_t hash,
                                  int line)
{
    GuyIndex<State::States>::Slot* slot = state_->index.find(normal, hash, &label);
    std::uint32_t g = slot->guy;
    if (g != GuyIndex<State::States>::empty)
        return g;
    g = static_cast<std::uint32_t>(state_->of.size());
    const auto apart = [&](std::uint32_t alike, const std::string& differs) {
        std::string why = "\"";
        why += escaped(label);
        why += "\" is a guy apart from \"";
        why += escaped(state_->of[alike].label);
        why += "\", which differs from it only " + differs + "; write both alike if they are one guy";
        refusals_.warn({line, column_name(Column::guy), std::move(why), label});
    };
    // Two labels alike but for case are two guys, and likely one.
    const std::string folded = folded_case(normal);
    if (const std::uint32_t alike = state_->folded.find(folded);
        alike != AlikeIndex<State::States, case_key>::empty)
        apart(alike, "in case");
    // So are two that differ only in letters that print alike, such as
    // Latin E and Cyrillic Ie: the earliest guy that prints as this one,
    // whether its label is of plain Latin letters or holds some too.
    const std::string latin = latin_look(normal);
    const bool looks_latin = latin != normal;
    std::uint32_t alike = state_->latin.find(latin);
    if (looks_latin)
        alike = std::min(alike, state_->index.find(latin, label_hash(latin))->guy);
    if (alike != GuyIndex<State::States>::empty)
        apart(alike,
              "in letters that look alike: " + look_alike_letters_text(label, state_->of[alike].label));
    state_->of.emplace_back().label = label;
    state_->index.added(slot, g, hash);
    state_->folded.add(folded, g);
    if (looks_latin)
        state_->latin.add(latin, g);
    return g;
}

void SiteBuilder::refused(const std::string& label, int line)
{
    std::string scratch;
    const std::string& normal = normalized_in(label, scratch);
    guy_of(label, normal, label_hash(normal), line);
}

template <class Of>
bool SiteBuilder::plausible(const Reading& r, Of& of)
{
    const std::optional<int> wire_type = r.wire              ? r.wire
                                         : of.wire_line != 0 ? std::optional<int>(of.wire)
                                                             : std::nullopt;
    if (!wire_type)
        return true;
    const WireType& table = ::wire_type(*wire_type);
    struct Check {
        std::size_t at;
        double table;
        bool& done;
    };
    for (const Check& c : {Check{strength_at, table.breaking_strength_lb, of.strength_checked},
                           Check{weight_at, table.weight_lb_per_ft, of.weight_checked}}) {
        const std::optional<double>& own = r.*guy_numbers[c.at]->guy_number;
        if (c.done || !(own || of.number_lines[c.at] != 0) || !(c.table > 0))
            continue;
        const double given = own ? *own : of.numbers[c.at];
        const InputColumn& column = *guy_numbers[c.at];
        const std::string name = column_in(column, r.units).name;
        const std::string both = value_in(column, r.units, given) + " against the " +
                                 value_in(column, r.units, c.table) + " of wire " +
                                 std::to_string(*wire_type);
        const double ratio = given / c.table;
        // The row that brings the second of the two is the one refused.
        const std::string where = own ? name : column_name(Column::wire);
        if (ratio > 3 || ratio < 1.0 / 3) {
            refusals_.add({r.line, where,
                           both + " is off by a factor of " +
                               plain_number(std::round((ratio > 1 ? ratio : 1 / ratio) * 10) / 10) +
                               "; a unit or a thousands separator is wrong",
                           r.guy});
            refusals_.row_left_out();
            return false;
        }
        c.done = true;
        if (std::fabs(ratio - 1) > 0.1)
            refusals_.warn(
                {r.line, where,
                 both + " differs by " + fixed(std::fabs(ratio - 1) * 100, decimals::percent) + " %", r.guy});
    }
    return true;
}

namespace {

// The makeups a file has, for the message of one it lacks: the first few.
std::string makeups_named(const MakeupsFile& file)
{
    constexpr std::size_t shown = 10;
    if (file.makeups.empty())
        return "it has none";
    std::string text = file.makeups.size() == 1 ? "its makeup is " : "its makeups are ";
    for (std::size_t i = 0; i < file.makeups.size() && i < shown; ++i)
        text += (i == 0 ? "" : ", ") + quoted(file.makeups[i].name);
    if (file.makeups.size() > shown)
        text += " and " + std::to_string(file.makeups.size() - shown) + " more";
    return text;
}

}  // namespace

// A row naming a makeup names one of --makeups FILE, the one its guy's
// other rows name; one that does not is refused, naming the guy and the
// makeup.
template <class Of>
bool SiteBuilder::takes_makeup(const Reading& r, Of& of)
{
    const char* column = column_name(Column::makeup);
    const std::string named = "guy " + quoted(r.guy) + " names makeup " + quoted(r.makeup);
    const auto refuse = [&](std::string why) {
        refusals_.add({r.line, column, std::move(why), r.guy});
        refusals_.row_left_out();
        return false;
    };
    const MakeupsFile* file = site_.settings.makeups.get();
    if (file == nullptr)
        return refuse(named + ", but no --makeups FILE gives the makeups of pieces");
    const NamedMakeup* makeup = find_makeup(*file, r.makeup);
    const auto left_out = [&] {
        return std::any_of(file->refused.begin(), file->refused.end(),
                           [&](const Problem& p) { return p.guy == r.makeup; });
    };
    if (makeup == nullptr && left_out())
        return refuse(named + ", which " + escaped(site_.settings.makeups_source) +
                      " leaves out: its message says why");
    if (makeup == nullptr)
        return refuse(named + ", which " + escaped(site_.settings.makeups_source) + " does not have; " +
                      makeups_named(*file));
    const auto at = static_cast<std::uint32_t>(makeup - file->makeups.data());
    if (of.makeup_line != 0 && of.makeup != at)
        return refuse(quoted(r.makeup) + " differs from " +
                      given_on(quoted(file->makeups[of.makeup].name), r.guy, of.makeup_line));
    // Until a guy of pieces is worked out as it hangs, reading it as a
    // uniform wire would misjudge it by tens of percent: it is refused.
    return refuse(named + " of " + std::to_string(makeup->makeup.pieces.size()) +
                  " pieces, and guys of pieces are not yet worked out: remove its makeup to judge it as a "
                  "uniform wire");
}

PreparedRow::PreparedRow(const Reading& r)
    : kept{given_or_nan(r.intercept_angle), given_or_nan(r.intercept_distance), given_or_nan(r.pulse_period),
           given_or_nan(r.pulses),          given_or_nan(r.temperature),        r.line},
      gives(::gives(r)), site(!r.site.empty()), level(!r.level.empty()), notes(!r.notes.empty()),
      temperature(r.temperature.has_value()), gauge(r.gauge_reading.has_value()), makeup(!r.makeup.empty()),
      direct(r.direct_tension.has_value()), guy(r.guy)
{
    readings_alone = gives == 0 && !site && !level && !notes && !gauge && !makeup && !direct;
    if (temperature)
        temperature_resolution = static_cast<float>(r.written.temperature);
    if (!surely_normalized(guy))
        if (std::string normal = normalized(guy); normal != guy)
            normal_label = std::move(normal);
    label_hash = ::label_hash(label());
    KeptReading& k = kept;
    k.used = 1;
    k.angle_resolution = resolution_of(r.intercept_angle_resolution, r.written.intercept_angle);
    k.distance_resolution = resolution_of(r.intercept_distance_resolution, r.written.intercept_distance);
    k.period_resolution = resolution_of(r.pulse_period_resolution, not_given);
    k.pulses_resolution = resolution_of(r.pulses_resolution, r.written.pulses);
    // Returns timed: the count exact, the time to the stopwatch's.
    if (r.returns && r.returns_time) {
        k.pulses = *r.returns;
        k.pulse_period = *r.returns_time;
        k.pulses_resolution = 0;
        k.returns_timed = 1;
    }
    // A frequency heard: f round trips in a second, which is exact.
    if (r.frequency) {
        k.pulses = *r.frequency;
        k.pulse_period = 1;
        k.pulses_resolution = resolution_of(r.frequency_resolution, r.written.frequency);
        k.period_resolution = 0;
        k.heard = 1;
    }
}

void SiteBuilder::add(const Reading& r, const PreparedRow& prepared)
{
    // A report is of one site: the first name heads it, and the first row
    // that names another is told.
    if (prepared.site) {
        std::string name = normalized(r.site);
        if (site_.name_line == 0) {
            site_.name = std::move(name);
            site_.name_line = r.line;
        } else if (name != site_.name && !state_->other_site_told) {
            state_->other_site_told = true;
            refusals_.warn(
                {r.line, column_name(Column::site),
                 "the site \"" + escaped(name) + "\" differs from \"" + escaped(site_.name) + "\" of line " +
                     std::to_string(site_.name_line) +
                     ": a report is of one site, named by the first; give each site a file of its own"});
        }
    }
    const std::uint32_t g = guy_of(prepared.guy, prepared.label(), prepared.label_hash, r.line);
    State::Of& of = state_->of[g];
    // A row of readings alone, as most are, gives nothing of the guy to
    // hold to its earlier rows.
    const bool of_the_guy = prepared.gives != 0 || prepared.level;
    if (of_the_guy) {
        if (auto p = contradiction(r, of)) {
            refusals_.add(std::move(*p));
            refusals_.row_left_out();
            return;
        }
    }
    if (prepared.makeup && !takes_makeup(r, of))
        return;
    if (!plausible(r, of))
        return;
    if (of_the_guy) {
        if (r.anchor_distance && of.number_lines[place_of(Column::anchor_distance_ft)] == 0)
            of.anchor_distance_resolution = r.written.anchor_distance;
        if (r.guy_height && of.number_lines[height_at] == 0)
            of.guy_height_resolution = r.written.guy_height;
        take(r, of);
    }
    if (prepared.gauge)
        keep_gauge_reading(r, g);
    keep_reading(prepared, of, g);
    // A note is shown as it is kept: a character that shows nothing is
    // written \u200b in every format, so that the reader sees it is there.
    if (prepared.notes)
        site_.notes.emplace_back(of.last, escaped(r.notes, true));
    if (prepared.direct)
        keep_direct(r, of.last);
    of.given |= prepared.gives;
}

// A row of readings alone has nothing to contradict, and nothing to hold to
// the wire type: the guy's own numbers were held to it by the row that gave
// the later of them and its wire.
void SiteBuilder::add_readings(const PreparedRow& prepared)
{
    const std::uint32_t g = guy_of(prepared.guy, prepared.label(), prepared.label_hash, prepared.kept.line);
    keep_reading(prepared, state_->of[g], g);
}

template <class Of>
void SiteBuilder::keep_reading(const PreparedRow& prepared, Of& of, std::uint32_t guy)
{
    if (prepared.temperature)
        of.temperature_resolution = std::max(of.temperature_resolution, prepared.temperature_resolution);
    const std::uint32_t at = site_.kept.add(prepared.kept);
    state_->guy_of_reading.push_back(guy);
    if (of.last == KeptReading::none)
        of.first_reading = at;
    else
        site_.kept[of.last].next = at;
    of.last = at;
}

void SiteBuilder::keep_gauge_reading(const Reading& r, std::uint32_t g)
{
    GaugeReading kept;
    kept.line = r.line;
    kept.guy = g;
    kept.reading = *r.gauge_reading;
    kept.half_width = r.gauge_reading_resolution.value_or(r.written.gauge_reading);
    kept.direct_tension = r.direct_tension.value_or(KeptTension::none);
    if (!r.gauge_at.empty()) {
        const std::optional<TensionAt> at = tension_at_of(r.gauge_at);
        if (!at || *at == TensionAt::average) {
            Problem p{r.line, column_name(Column::gauge_at),
                      "\"" + escaped(r.gauge_at) +
                          "\" is not where a gauge stands: anchor or tower; the gauge reading left out of "
                          "this row, its other readings kept",
                      r.guy};
            p.dropped = true;
            dropped(std::move(p));
            return;
        }
        kept.at = *at;
    }
    // Rows of one gauge mostly come together: each run of them shares its
    // name, which the charts are then found by as labels are compared.
    if (!r.gauge.empty()) {
        if (site_.gauge_names.empty() || site_.gauge_names.back() != r.gauge)
            site_.gauge_names.push_back(r.gauge);
        kept.gauge = static_cast<std::uint32_t>(site_.gauge_names.size() - 1);
    }
    site_.gauge_readings.push_back(kept);
}

void SiteBuilder::dropped(Problem p)
{
    ++site_.dropped_count;
    if (site_.dropped.size() < kept_dropped_messages)
        site_.dropped.push_back(std::move(p));
}

Site SiteBuilder::finish()
{
    State::States states = std::move(state_->of);
    std::vector<std::uint32_t> guy_of_reading = std::move(state_->guy_of_reading);
    state_.reset();
    GuyStore& guys = site_.guys;
    std::unordered_map<std::string, std::uint32_t> level_at;
    for (std::size_t i = 0; i < states.size(); ++i) {
        State::Of& of = states[i];
        // Its block's last state taken, the block is the room of the next
        // block of guys.
        Guy& g = guys.emplace_back();
        g.label = std::move(of.label);
        g.first_reading = of.first_reading;
        for (std::size_t i = 0; i < guy_number_count; ++i)
            if (of.given & given_number(i))
                g.*guy_numbers[i]->guy_number = of.numbers[i];
        if (of.given & given_wire)
            g.wire = of.wire;
        if (!of.level.empty()) {
            // One level however its name is composed, named as first written.
            const auto [at, added] = level_at.try_emplace(
                normalized(of.level), static_cast<std::uint32_t>(site_.level_names.size()));
            if (added)
                site_.level_names.push_back(std::move(of.level));
            g.level_named = at->second;
        }
        g.anchor_distance_resolution = static_cast<float>(of.anchor_distance_resolution);
        g.guy_height_resolution = static_cast<float>(of.guy_height_resolution);
        g.temperature_resolution = of.temperature_resolution;
        if (i % guys_a_block == guys_a_block - 1)
            states.free_block_of(i);
    }
    group_by_guy(guys, site_.kept, site_.notes, site_.direct, guy_of_reading);
    guy_of_reading = {};
    for (Guy& g : guys) {
        take_wire(g);
        drop_angles_not_below_chord(g);
        drop_other_pulse_readings(g);
        drop_direct_elsewhere(g);
    }
    // Each guy's searches take its own values and readings alone and keep
    // into itself, and its readings are gathered from them: many guys at
    // once, on every processor. The gathered are put in order after.
    std::vector<std::pair<const Guy*, GuyReadings>> gathered;
    std::mutex gathering;
    for_each_guy(guys, site_.settings.workers, [&](Guy& g) {
        search_guy(site_, g);
        if (g.readings >= gathered_from_readings) {
            std::pair<const Guy*, GuyReadings> entry(&g, readings_of(site_, g));
            const std::lock_guard<std::mutex> lock(gathering);
            gathered.push_back(std::move(entry));
        }
    });
    for (const Guy& g : guys)
        site_.readings += g.readings;
    gather_readings(site_, std::move(gathered));
    std::stable_sort(site_.dropped.begin(), site_.dropped.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    site_.levels = levels_of(guys, site_.level_names, site_.settings.level_tolerance, site_.settings.workers);
    return std::move(site_);
}

// A reading of a tangent at the anchor at or above the chord has no
// catenary, and an intercept below the anchor's level a tangent that points
// down, of a guy sagging below its anchor: the row keeps its other readings.
void SiteBuilder::drop_angles_not_below_chord(const Guy& g)
{
    if (!g.guy_height)
        return;
    const Units units = site_.input_units;
    for (std::uint32_t i = g.first_reading; i != KeptReading::none; i = site_.kept[i].next) {
        KeptReading& r = site_.kept[i];
        if (!r.used || !(r.intercept_distance > *g.guy_height))
            continue;
        const InputColumn& c = column_in(input_column(Column::intercept_distance_ft), units);
        Problem p{
            r.line, c.name,
            value_in(c, units, r.intercept_distance) + " is above the guy height " +
                value_in(c, units, *g.guy_height) + " of " + g.label +
                ": a tangent below the horizontal at the anchor holds no guy; left out of this row, its "
                "other readings kept",
            g.label};
        p.dropped = true;
        dropped(std::move(p));
        r.intercept_distance = not_given;
    }
    if (!g.anchor_distance || *g.anchor_distance <= 0)
        return;
    const double chord_deg = std::atan2(*g.guy_height, *g.anchor_distance) * 180 / std::numbers::pi;
    for (std::uint32_t i = g.first_reading; i != KeptReading::none; i = site_.kept[i].next) {
        KeptReading& r = site_.kept[i];
        if (!r.used || !(r.intercept_angle >= chord_deg))
            continue;
        const InputColumn& c = input_column(Column::intercept_angle_deg);
        Problem p{r.line, c.name,
                  plain_number(r.intercept_angle) + " is not below the chord's " + fixed(chord_deg, 2) +
                      " deg: " + refusal_text(CatenaryRefusal::tangent_not_below_chord) +
                      "; left out of this row, its other readings kept",
                  g.label};
        p.dropped = true;
        dropped(std::move(p));
        r.intercept_angle = not_given;
    }
}

namespace {
// Pulses counted 0, returns timed 1, a frequency heard 2.
int kind_of(const KeptReading& r) { return r.heard ? 2 : static_cast<int>(r.returns_timed); }
}  // namespace

// A guy's pulse readings are all pulses counted in a period, all returns
// timed or all frequencies heard, as its first gives them: a count of one
// kind and a time of another make no mean. A row of another kind keeps its
// other readings.
void SiteBuilder::drop_other_pulse_readings(const Guy& g)
{
    int kind = -1;
    for (std::uint32_t i = g.first_reading; i != KeptReading::none; i = site_.kept[i].next) {
        KeptReading& r = site_.kept[i];
        if (!r.used || std::isnan(r.pulses))
            continue;
        if (kind < 0) {
            kind = kind_of(r);
            continue;
        }
        if (kind_of(r) == kind)
            continue;
        Problem p{r.line,
                  column_name(r.heard           ? Column::frequency_hz
                              : r.returns_timed ? Column::returns
                                                : Column::pulses),
                  std::string("the earlier rows of ") + g.label +
                      (kind == 2   ? " give a frequency heard (frequency_hz)"
                       : kind == 1 ? " time returns (returns, returns_time_s)"
                                   : " count pulses in a period (pulses, pulse_period_s)") +
                      ": give every row of a guy one way; left out of this row, its other readings kept",
                  g.label};
        p.dropped = true;
        dropped(std::move(p));
        r.pulses = r.pulse_period = not_given;
        r.returns_timed = 0;
        r.heard = 0;
    }
}

Guy& GuyStore::emplace_back()
{
    if ((size_ & mask) == 0) {
        blocks_.push_back(GuyBlock<Guy>::make());
        block_at_.emplace(blocks_.back().get(), blocks_.size() - 1);
    }
    return (*this)[size_++];
}

std::size_t GuyStore::place_of(const Guy& g) const
{
    auto after = block_at_.upper_bound(&g);
    if (after == block_at_.begin())
        return size_;
    const auto& [first, block] = *std::prev(after);
    if (std::greater_equal<>{}(&g, first + (mask + 1)))
        return size_;
    const std::size_t place = (block << shift) + static_cast<std::size_t>(&g - first);
    return place < size_ ? place : size_;
}

Guy& GuyStore::at(std::size_t i)
{
    if (i >= size_)
        throw std::out_of_range("no guy " + std::to_string(i));
    return (*this)[i];
}

const Guy& GuyStore::at(std::size_t i) const
{
    if (i >= size_)
        throw std::out_of_range("no guy " + std::to_string(i));
    return (*this)[i];
}

std::string correction_text(const GuyResults& r)
{
    if (!r.design.pounds.is_number())
        return "";
    switch (r.design.correction) {
    case Correction::no_temperature:
        return "no temperature";
    case Correction::made:
        return "corrected";
    case Correction::no_constants:
        return "none: no constants";
    case Correction::partial_constants:
        return "none: constants partly given";
    case Correction::slack:
        return "slack at this temperature";
    case Correction::outside:
        break;
    }
    return "none: outside the model";
}

bool Guy::judged() const
{
    for (const TensionMethod& m : tension_methods)
        if ((this->*m.kept).verdict != Verdict::none)
            return true;
    return false;
}

bool any_verdict(const Guy& g, std::initializer_list<Verdict> of)
{
    for (const TensionMethod& m : tension_methods)
        if (std::find(of.begin(), of.end(), (g.*m.kept).verdict) != of.end())
            return true;
    return false;
}

std::string check_reason(const Tension& t)
{
    if (t.verdict != Verdict::check)
        return "";
    if (t.pounds.is_number() && t.pounds.value < 0)
        return "below zero";
    return "above " + plain_number(check_above_percent) + " % of the breaking strength";
}

std::string check_text(const GuyResults& r)
{
    if (!r.check)
        return "";
    return std::string("CHECK: ") + tension_methods[r.differ[0]].name + " and " +
           tension_methods[r.differ[1]].name + " differ by " + r.methods_differ.text() + " %";
}

const char* verdict_text(Verdict v)
{
    switch (v) {
    case Verdict::ok:
        return "ok";
    case Verdict::low:
        return "LOW";
    case Verdict::high:
        return "HIGH";
    case Verdict::check:
        return "CHECK";
    case Verdict::unsure:
        return "UNSURE";
    case Verdict::none:
        break;
    }
    return "";
}

std::string decider_text(const Decider& d, Units units) { return d.text(units == Units::si); }
