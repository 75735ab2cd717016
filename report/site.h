// A site: its guys, each with its readings, the mean of them and what the
// worksheet's calculation makes of that mean; the levels of guys of equal
// height; and the verdicts against the band of accepted tensions.
#pragma once

#include "calc_core.h"
#include "field.h"
#include "readings.h"
#include "uncertainty.h"
#include "wire_constants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MakeupsFile;

struct Settings {
    // --band: a plain band check of the percent of the breaking strength,
    // instead of the verdict against the design tension.
    bool band = false;
    double band_low = 8;  // percent of the breaking strength, inclusive
    double band_high = 15;
    double tolerance = 10;           // percent of the design tension either way, inclusive
    double target = 10;              // design tension, percent of the breaking strength,
                                     // of guys whose file gives none
    double design_temperature = 60;  // F, of guys whose file gives none
    double check_limit = 10;         // percent the two methods may differ by
    double period = 10;              // seconds, for guys whose readings give none
    std::optional<Units> units;      // of the output; the file's when not given
    // Guys whose heights differ by less than this percent stand at one
    // level, as anchors on sloping ground give them.
    double level_tolerance = 2;
    // With both intercept values, the tension judged is that of the distance,
    // which the sight line gives more closely, unless this says the angle.
    bool judge_by_angle = false;
    // Where along the guy the tension judged and the design tension are.
    TensionAt tension_at = TensionAt::anchor;
    // The resolution of a pulse period timed by hand, s, unless the file
    // gives pulse_period_resolution_s.
    double stopwatch_s = stopwatch_resolution_s;
    // --adjust all: how far to turn every guy with a tension, not only
    // those HIGH or LOW.
    bool adjust_all = false;
    // The threads that work out the guys, each on guys of its own (--jobs);
    // 0 for one for each processor the process may run on. Every guy comes
    // out the same whatever their number.
    unsigned workers = 0;
    // --makeups FILE: the makeups of pieces the site file's makeup column
    // names, and the file's name for the messages; none without it.
    std::shared_ptr<const MakeupsFile> makeups;
    std::string makeups_source;
};

// unsure: the tension's interval reaches across an edge of the allowed band
// (ISO 14253-1), so the readings can tell neither ok nor HIGH or LOW.
enum class Verdict : std::uint8_t { none, ok, low, high, check, unsure };
const char* verdict_text(Verdict v);

// The measured values of one reading, their mean, or their spread.
struct Measures {
    Field intercept_angle;
    Field intercept_distance;
    Field pulse_period;
    Field pulses;
    // Returns timed instead of pulses counted: kept as the pulses (the count)
    // and the pulse period (their time), shown as what they are.
    Field returns;
    Field returns_time;
    // A frequency heard: kept as that many pulses in one second.
    Field frequency;
};

// A tension by one method from the exact catenary of the readings: at the
// anchor, at the attachment and on average along the guy; the one judged (at
// Settings::tension_at), its interval from the resolution and the spread of
// the readings, its share of the breaking strength, how far it is from the
// design tension at the reading's temperature and the verdict; and the
// worksheet's formula for the same readings, as a cross-check.
struct Tension {
    Interval interval;  // of the tension judged, unrounded; high may be infinite
    Field pounds;       // at the anchor
    Field tower, average;
    Field judged;      // at Settings::tension_at
    Field low, high;   // the interval, as printed
    Field percent;     // of the breaking strength, of the tension judged
    Field deviation;   // percent of the design tension at the temperature
    Field horizontal;  // its horizontal component, lb
    Field worksheet;   // lb, the worksheet's formula at the anchor
    Verdict verdict = Verdict::none;
    // Why the exact catenary has no tension for these readings; none when it has.
    CatenaryRefusal refusal = CatenaryRefusal::none;
    // What would decide an unsure verdict.
    Decider decider;
};

// What became of the temperature correction of a guy's design tension.
enum class Correction : std::uint8_t {
    no_temperature,  // no reading gives one: the design tension as specified
    made,
    no_constants,       // no sourced constants for its wire and none in the file
    partial_constants,  // the file gives some of the three, not all
    outside,            // the model has no answer for this guy
    slack,              // the model leaves the guy slack at this temperature
};

// The guy's design tension and what the verdict holds it to.
struct Design {
    double temperature = 60;    // F, of the design tension
    Field pounds;               // as specified, at its design temperature
    Field percent;              // of the breaking strength
    Field reading_temperature;  // F, the mean of its readings'
    Field at_temperature;       // lb, the design tension at the reading's temperature
    Field low, high;            // lb, the tolerance about it
    // The expanded uncertainty of at_temperature, lb, from what is not known
    // exactly of the correction (the modulus's range, the temperature's
    // reading), and so of each edge of the tolerance, a share of it; 0
    // without a correction, infinite where it cannot be told.
    double u = 0;
    Field low_u, high_u;
    Correction correction = Correction::no_temperature;
    ChosenConstants constants;
};

// What the target tension would give, worked back through each method by
// the exact catenary, and the readings at the allowed band's two edges, each
// to as many decimals as land it within 1 % of the design tension of its own
// (expected_places.h).
struct Expected {
    Field target;        // pounds
    Field pulse_period;  // the guy's own mean period, or the setting
    Field pulses;
    Field intercept_distance;
    Field intercept_angle;
    Field returns_time;                 // s, for ten returns of the pulse: the stopwatch figure
    Field angle_low, angle_high;        // deg, at the allowed low and high tension
    Field distance_low, distance_high;  // ft
    Field returns_low, returns_high;    // s, ten returns
    // The time of the guy's own count of returns timed (ten for a guy whose
    // pulses are counted) at the target: "10 returns in 10.62 s".
    std::string returns_text;
    // The readings at the band's edges or its target that need more
    // decimals than an angle finder, a sight bar or a stopwatch reads:
    // "angle, distance".
    std::string finer_than_instrument;
    // Why there are no readings at the target: below_least_tension where it
    // lies below the least tension a sight line can show, that of a line at
    // the anchor's level (W d / 2h), or the refusal of its search; and why
    // none at the allowed band's edges. None where there are.
    CatenaryRefusal refusal = CatenaryRefusal::none, band_refusal = CatenaryRefusal::none;
    // The fewest returns whose time, as a stopwatch shows it, lands at both
    // edges and the target, and those times; 0 where none up to 200 does.
    int reach_returns = 0;
    Field reach_low, reach_target, reach_high;
};

// One reading as the site keeps it: its line, its measured values (NaN
// where not given) and their resolutions, linked to the next reading of its
// guy. Sixty-four bytes, so that a hundred megabytes of readings take about
// twice that.
struct KeptReading {
    static constexpr std::uint32_t none = 0x1FFFFFFF;  // no next reading
    double intercept_angle, intercept_distance, pulse_period, pulses, temperature;
    int line;
    std::uint32_t next : 29 = none;
    std::uint32_t used : 1 = 0;  // not while it waits, nor once it is left out
    // The pulses are returns timed with a stopwatch, their count exact, and
    // the pulse period their time.
    std::uint32_t returns_timed : 1 = 0;
    // The pulses are a frequency heard, f round trips in an exact second:
    // the round trip 1 / f.
    std::uint32_t heard : 1 = 0;
    // The half-width of each measured value: the file's resolution column,
    // else half a unit of its last written decimal; NaN for a period whose
    // resolution is not given (the stopwatch's then).
    float angle_resolution = 0, distance_resolution = 0, period_resolution = 0, pulses_resolution = 0;
};

// A dynamometer's reading as the site keeps it, beside its KeptReading:
// few rows have one, and only they pay for it (Site::direct).
struct KeptDirect {
    double tension = 0;    // lb
    float resolution = 0;  // lb, its half-width
    float accuracy_percent = dynamometer_accuracy_percent;
    TensionAt at = TensionAt::anchor;
};

// The dynamometer's readings moved with their readings, each to its place
// (`place` of each reading), in order of place again.
void direct_moved_with_readings(std::vector<std::pair<std::uint32_t, KeptDirect>>& direct,
                                const std::vector<std::uint32_t>& place);

// The kept readings in blocks, so that growing never copies them all.
class ReadingStore {
public:
    std::uint32_t add(const KeptReading& r);
    KeptReading& operator[](std::uint32_t i) { return blocks_[i >> shift][i & mask]; }
    const KeptReading& operator[](std::uint32_t i) const { return blocks_[i >> shift][i & mask]; }
    std::uint32_t size() const { return size_; }

private:
    static constexpr int shift = 16;
    static constexpr std::uint32_t mask = (1u << shift) - 1;
    std::vector<std::vector<KeptReading>> blocks_;
    std::uint32_t size_ = 0;
};

// A tension as the site keeps it: the catenary of its readings as its k,
// the interval of the tension judged, its verdict and what would decide an
// unsure one. The rest of its Tension comes back from these, to the last
// bit, whenever the guy is shown (results_of).
struct KeptTension {
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double k = none;  // none: no catenary, or not worked out
    Interval interval;
    // Its Decider, member by member, so that the bytes fit in forty.
    double decider_step = 0;
    Decider::Kind decider_kind = Decider::Kind::none;
    Conformity decider_verdict = Conformity::unsure;
    Verdict verdict = Verdict::none;
    CatenaryRefusal refusal = CatenaryRefusal::none;

    Decider decider() const { return {decider_step, decider_kind, decider_verdict}; }
    void keep(const Decider& d)
    {
        decider_step = d.step;
        decider_kind = d.kind;
        decider_verdict = d.verdict;
    }
};

// A guy as the site keeps it: what it is (its GuyValues, from its readings),
// the readings the report uses, and the results of the searches the exact
// catenary and the thermal model took, each kept as the one number it ended
// in; everything else a report shows of it is worked out again from these
// when shown (GuyResults), since a site may have a million guys.
struct Guy : GuyValues {
    static constexpr double none = KeptTension::none;
    std::string label;
    int readings = 0;  // the readings the report uses
    // In Site::kept, its readings side by side in file order once the site is made.
    std::uint32_t first_reading = KeptReading::none;
    std::uint32_t level = KeptReading::none;  // its place in Site::levels
    // Its level's name from the level column, as a place in
    // Site::level_names; none without one.
    std::uint32_t level_named = KeptReading::none;
    // Half a unit of the last written decimal of the anchor distance and
    // the height, ft, and the coarsest of its readings' temperatures, F:
    // float-sized, as a reading's resolutions are.
    float anchor_distance_resolution = 0, guy_height_resolution = 0, temperature_resolution = 0;
    Intercept intercept = Intercept::none;
    // Both intercept values measured: intercept_tension is the one judged.
    bool both_intercepts = false;
    // The two methods apart by more than the limit: one reading is wrong.
    bool check = false;
    // The refusal of the first search of its expected readings that found
    // no catenary: at the target, or else at an edge of the allowed band
    // (whose k is then none); none when each found one.
    CatenaryRefusal expected_refusal = CatenaryRefusal::none;
    // The decimals of the expected readings at the band's edges and its
    // target (ExpectedPlaces::packed).
    std::uint32_t expected_places = 0;
    // The expanded uncertainty of design_corrected, lb, float-sized: the
    // parts of the modulus's and the coefficients' ranges and of the
    // temperature's reading; infinite where a moved input leaves the model
    // without one.
    float design_corrected_u = 0;
    KeptTension intercept_tension, pulse_tension;
    // With both intercepts, the k of the one not judged, whose tension at
    // the anchor is shown beside it.
    double other_intercept_k = none;
    // The design tension at the readings' temperature by the thermal model;
    // none where it has no answer.
    double design_corrected = none;
    // The catenaries of the expected readings: at the design tension at the
    // readings' temperature, and at the allowed band's two edges.
    double target_k = none, band_low_k = none, band_high_k = none;
    // A tension of it, by any method, has a verdict against the band.
    bool judged() const;
};

// What a report shows of a guy beyond its values, worked out from the
// Guy and its readings: the mean and spread of its readings, what the
// worksheet's calculation makes of their mean, its tensions by the exact
// catenary, its design tension and its expected readings.
struct GuyResults {
    Measures mean;
    Measures spread;  // largest less smallest, with two values or more

    double tguy_wght = 0;  // the total weight the calculation works with
    Field chord, angle, weight;
    Field intercept_angle, intercept_distance;  // entered (mean) and derived
    Tension intercept_tension, pulse_tension;
    Design design;
    // How far the two methods furthest apart are, percent of their mean,
    // and which two (places in tension_methods); over the limit one of the
    // readings is wrong, whatever the verdicts.
    Field methods_differ;
    std::array<std::uint8_t, 2> differ = {0, 1};
    bool check = false;
    // Both intercept values measured: the tension at the anchor of each and
    // the distance's less the angle's.
    Field angle_tension_lb, distance_tension_lb;
    Field intercept_difference;
    Expected expected;
};

struct Site;

// The results of a guy of the site, the same each time to the last bit;
// without `expected`, all but the expected readings (left blank), which
// take three catenaries of their own: expected_of works them out apart.
GuyResults results_of(const Site& site, const Guy& g, bool expected = true);
Expected expected_of(const Site& site, const Guy& g, const GuyResults& r);
// The same from what every search gives when run again, as while the site
// was made (search_guy), not from what the guy keeps: what results_of comes
// to, bit for bit.
GuyResults results_by_search(const Site& site, const Guy& g);
// Parts of them, for what needs no catenary: the mean and the spread of
// its readings, and its design tension.
struct MeanAndSpread {
    Measures mean, spread;
};
MeanAndSpread mean_and_spread_of(const Site& site, const Guy& g);
Design design_of(const Site& site, const Guy& g);
// Whether the guy has a design tension (given, or a share of its breaking
// strength), as design_of would find, without gathering its readings.
bool has_design(const Guy& g);

// Blocks of 64 guys, each in the same room, so that a block of anything
// else of 64 as small, once freed, is the room of the next block of guys
// (the builder's states: a million guys never take the room of both).
constexpr std::size_t guys_a_block = 64;
constexpr std::size_t guy_block_bytes = guys_a_block * sizeof(Guy);
template <class T>
struct GuyBlock {
    static_assert(sizeof(T) <= sizeof(Guy) && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    struct Free {
        void operator()(T* t) const
        {
            std::destroy_n(t, guys_a_block);
            ::operator delete(t);
        }
    };
    using Ptr = std::unique_ptr<T, Free>;
    static Ptr make()
    {
        T* t = static_cast<T*>(::operator new(guy_block_bytes));
        std::uninitialized_value_construct_n(t, guys_a_block);
        return Ptr(t);
    }
};

// The guys in blocks, so that growing never copies them all nor holds twice
// their room, and the blocks come from the memory the builder's own state
// leaves behind.
class GuyStore {
public:
    template <class G, class Store>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Guy;
        using difference_type = std::ptrdiff_t;
        using pointer = G*;
        using reference = G&;

        Iterator() = default;
        Iterator(Store* store, std::size_t i) : store_(store), i_(i) {}
        G& operator*() const { return (*store_)[i_]; }
        G* operator->() const { return &(*store_)[i_]; }
        Iterator& operator++()
        {
            ++i_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        Store* store_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = Iterator<Guy, GuyStore>;
    using const_iterator = Iterator<const Guy, const GuyStore>;

    Guy& operator[](std::size_t i) { return blocks_[i >> shift].get()[i & mask]; }
    const Guy& operator[](std::size_t i) const { return blocks_[i >> shift].get()[i & mask]; }
    Guy& at(std::size_t i);
    const Guy& at(std::size_t i) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Guy& back() { return (*this)[size_ - 1]; }
    const Guy& back() const { return (*this)[size_ - 1]; }
    Guy& emplace_back();
    void push_back(Guy g) { emplace_back() = std::move(g); }
    // The place of a guy that the store holds; size() for any other.
    std::size_t place_of(const Guy& g) const;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    // 64 guys a block, some 18 KB: below what malloc maps apart.
    static constexpr int shift = 6;
    static constexpr std::size_t mask = (std::size_t{1} << shift) - 1;
    static_assert(guys_a_block == mask + 1);
    std::vector<GuyBlock<Guy>::Ptr> blocks_;
    std::map<const Guy*, std::size_t, std::less<>> block_at_;  // by the first guy's address
    std::size_t size_ = 0;
};

// What became of the temperature correction, in the report's words.
std::string correction_text(const GuyResults& r);

// What would decide an unsure verdict, in the units of the report: "read the
// angle to 0.01 deg", "time 10 returns with a stopwatch".
std::string decider_text(const Decider& d, Units units);

// "CHECK: intercept and pulse differ by N %" of the two methods furthest
// apart, or empty.
std::string check_text(const GuyResults& r);

// Why a tension's verdict is CHECK: "above 50 % of the breaking strength",
// "below zero"; empty for another verdict.
std::string check_reason(const Tension& t);

// A tension above this percent of the breaking strength is a CHECK: no guy
// is designed so near its breaking.
constexpr double check_above_percent = 50;

// The wire type's description from the guy line table, trimmed; empty
// without a wire.
std::string guy_type_of(const Guy& g);

// Why the guy's tension cannot be worked out or judged, in the words of the
// values it lacks; empty when it has a verdict. Worked out when it is shown,
// since a site may have a million guys.
std::string why_not_judged(const Guy& g, const GuyResults& r);

// The balance of a level by one method, from its guys' horizontal components.
struct Balance {
    bool known = false;
    bool has_resultant = false;    // every guy has an azimuth
    Field mean;                    // lb, mean horizontal component
    Field spread, spread_percent;  // without azimuths
    Field net, net_percent;        // the net horizontal pull on the tower
    Field direction;               // deg, where it pulls the tower
};

struct Level {
    std::string name;                 // from the level column; empty for a level found by height
    Field height;                     // the mean of its guys' heights
    std::vector<std::uint32_t> guys;  // places in Site::guys
    Field intercept_spread;           // percent of the level's mean tension
    Field pulse_spread;
    Balance intercept_balance, pulse_balance;
};

struct GatheredReadings;

// A row's shunt gauge reading as the site keeps it, apart from the readings
// of the intercept and the pulse, since few rows give one: its guy, its
// gauge, the reading and its half-width (its resolution column, else half a
// unit of its last written decimal), and the tension a dynamometer showed
// beside it, lb (NaN without one), and where the gauge stands.
struct GaugeReading {
    int line = 0;
    std::uint32_t guy = 0;                    // place in Site::guys
    std::uint32_t gauge = KeptReading::none;  // place in Site::gauge_names; none without a name
    TensionAt at = TensionAt::anchor;         // the end of the guy the gauge is clamped near
    double reading = 0, half_width = 0;
    double direct_tension = KeptTension::none;
};
// Its end in what would be padding: a row with a gauge reading costs no more for it.
static_assert(sizeof(GaugeReading) <= 40);

struct Site {
    Settings settings;
    // Readings left out of their rows, each with its message, while the
    // row's other readings stay: as many messages as Refusals keeps.
    std::vector<Problem> dropped;
    long long dropped_count = 0;
    Units input_units = Units::us;
    Units units = Units::us;  // of the output
    GuyStore guys;
    std::vector<Level> levels;
    std::vector<std::string> level_names;  // of the level column, each once
    ReadingStore kept;
    long long readings = 0;  // the readings the report uses
    // The site's name from the site column, normalized, and its line; empty without one.
    std::string name;
    int name_line = 0;
    // The notes of the kept readings that have them, by place in kept.
    std::vector<std::pair<std::uint32_t, std::string>> notes;
    // The gauge readings of its rows, in file order, and the gauges' names
    // as written, one for each run of rows that write the same.
    std::vector<GaugeReading> gauge_readings;
    std::vector<std::string> gauge_names;
    // The dynamometer's readings of the kept readings that have one, by place in kept.
    std::vector<std::pair<std::uint32_t, KeptDirect>> direct;
    // The readings of its guys of many readings, gathered (guy_results.h).
    std::shared_ptr<const GatheredReadings> gathered;

    const std::string& notes_of(std::uint32_t reading) const;
    // The dynamometer's reading of a kept reading; none without one.
    const KeptDirect* direct_of(std::uint32_t reading) const;
    // The guy's level name from the level column; empty without one.
    const std::string& level_name_of(const Guy& g) const;

    // Calls f(place, reading) for each kept reading of the guy that the report uses.
    template <class F>
    void each_reading_at(const Guy& g, F f) const
    {
        for (std::uint32_t i = g.first_reading; i != KeptReading::none; i = kept[i].next)
            if (kept[i].used)
                f(i, kept[i]);
    }

    // Calls f(reading) for each kept reading of the guy that the report uses.
    template <class F>
    void each_reading(const Guy& g, F f) const
    {
        for (std::uint32_t i = g.first_reading; i != KeptReading::none; i = kept[i].next)
            if (kept[i].used)
                f(kept[i]);
    }
};

// The measured values of a kept reading as the report prints them.
Measures measures_of(const KeptReading& r);

// The refused rows: how many, and the messages of the first of them by line,
// up to a limit, so that a file of bad rows never fills the memory.
class Refusals {
public:
    explicit Refusals(std::size_t kept_messages) : limit_(kept_messages) {}

    void add(Problem p);
    void row_left_out() { ++rows_; }
    // A row taken with a doubt, such as a breaking strength 10 % from its
    // wire's: kept in the order they came, up to the same limit.
    void warn(Problem p);
    const std::vector<Problem>& warnings() const { return warnings_; }

    long long rows() const { return rows_; }
    long long not_kept() const { return not_kept_; }
    // The kept messages, by line and then in the order they came.
    std::vector<Problem> messages() const;

private:
    struct Kept {
        Problem problem;
        long long order;
    };
    std::size_t limit_;
    std::vector<Kept> heap_;  // the latest kept message on top
    std::vector<Problem> warnings_;
    long long rows_ = 0, not_kept_ = 0, order_ = 0;
};

// What the builder takes of a row that it can work out from the row alone,
// so that the threads that read the rows work it out and the one that takes
// them in, in the file's order, does the least: the reading as kept, its
// label as written, normalized and hashed, and what of the guy it gives. Most
// rows give only their readings: those the builder takes from this alone,
// which is a few lines of memory beside the row's whole Reading.
struct PreparedRow {
    PreparedRow() = default;
    explicit PreparedRow(const Reading& r);
    KeptReading kept;
    std::uint32_t gives = 0;       // a bit for each number of the guy and the wire
    std::uint32_t label_hash = 0;  // of the label normalized
    float temperature_resolution = 0;
    bool site = false, level = false, notes = false, temperature = false, gauge = false,
         makeup = false;  // given
    bool direct = false;  // a dynamometer's reading given
    // Readings alone: nothing of the guy, no site, level, notes, gauge
    // reading, makeup nor dynamometer's reading (set by the constructor, and
    // cleared by a reader for a row with a problem).
    bool readings_alone = false;
    std::string guy;           // the label as written
    std::string normal_label;  // the label normalized, empty where it is as written
    const std::string& label() const { return normal_label.empty() ? guy : normal_label; }
};

// The site built reading by reading: each row that contradicts an earlier
// reading of the same guy is left out with a problem; a reading that cannot
// be (an intercept angle not below the chord) is left out of its row alone.
// The threads for `workers` (Settings::workers): one for each processor the
// process may run on for 0, and one alone where there are no threads.
unsigned thread_count(unsigned workers);

class SiteBuilder {
public:
    SiteBuilder(const Settings& settings, Refusals& refusals, Units input_units = Units::us);
    ~SiteBuilder();

    void add(const Reading& r) { add(r, PreparedRow(r)); }
    // The row `r`, of which `prepared` was worked out.
    void add(const Reading& r, const PreparedRow& prepared);
    // A row of readings alone (prepared.readings_alone), taken from what
    // was worked out of it.
    void add_readings(const PreparedRow& prepared);
    // A reading left out of a row that was added, with its message.
    void dropped(Problem p);
    // A guy named by a row that was refused: it stays in the report.
    void refused(const std::string& label, int line = 0);
    // Works out every guy; the builder is spent.
    Site finish();

    static constexpr std::size_t kept_dropped_messages = 1000;

private:
    std::uint32_t guy_of(const std::string& label, const std::string& normal, std::uint32_t hash, int line);
    // Refuses the row, or warns, when its breaking strength or weight is far
    // from its wire type's; false when refused.
    template <class Of>
    bool takes_makeup(const Reading& r, Of& of);
    template <class Of>
    bool plausible(const Reading& r, Of& of);
    void keep_gauge_reading(const Reading& r, std::uint32_t g);
    void drop_angles_not_below_chord(const Guy& g);
    void drop_other_pulse_readings(const Guy& g);
    template <class Of>
    void keep_reading(const PreparedRow& prepared, Of& of, std::uint32_t guy);
    // A dynamometer's reading of the row `r` kept at `at`, and a guy's
    // readings by dynamometer held to one place (site_direct.cpp).
    void keep_direct(const Reading& r, std::uint32_t at);
    void drop_direct_elsewhere(const Guy& g);
    struct State;
    Site site_;
    Refusals& refusals_;
    std::unique_ptr<State> state_;
};
