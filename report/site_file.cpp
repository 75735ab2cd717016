#include "site_file.h"

#include "characters.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>
#ifdef KALVORIN_THREADS
#include <thread>
#ifdef __linux__
#include <sys/resource.h>
#endif
#endif

SiteFile::~SiteFile() = default;

Result<std::unique_ptr<SiteFile>> SiteFile::open(const std::string& name, const std::string& source,
                                                 std::istream& input, const std::string& sheet)
{
    const auto unreadable = [&](const std::string& why) {
        return Refusal{"cannot read " + source + ": " + why};
    };
    const auto refused = [&](const std::string& why) { return Refusal{source + ": " + escaped(why)}; };
    std::unique_ptr<SiteFile> f(new SiteFile());
    const bool from_input = name == "-";
    std::istream* in = &input;
    if (!from_input) {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec))
            return unreadable("it is a directory");
        auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
        if (!*file)
            return unreadable(std::strerror(errno));
        in = file.get();
        f->owned_ = std::move(file);
    }
    // Its first bytes say what it is.
    std::string start(8, '\0');
    errno = 0;
    try {
        in->read(start.data(), static_cast<std::streamsize>(start.size()));
    } catch (const std::exception&) {
        in->setstate(std::ios::badbit);
    }
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(in->gcount(), 0)));
    if (in->bad())
        return unreadable(errno != 0 ? std::strerror(errno) : "the input cannot be read");
    if (looks_like_ole2(start))
        return refused(
            "it is an Excel 97-2003 workbook (.xls), which the report does not read; save it as an "
            "Excel workbook (.xlsx) or as CSV UTF-8 (.csv)");
    if (looks_like_zip(start)) {
        std::string bytes;
        if (from_input) {
            bytes = start;
            bytes.append(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
        }
        Result<std::unique_ptr<WorkbookReader>> workbook = WorkbookReader::open(
            from_input ? std::string() : name, std::move(bytes), sheet);
        if (!workbook)
            return refused(workbook.reason());
        f->workbook_ = std::move(*workbook);
        return f;
    }
    if (!sheet.empty())
        return refused("--sheet names a sheet of a workbook, and this is a CSV file");
    in->clear(in->rdstate() & std::ios::badbit);
    f->csv_ = std::make_unique<CsvStreamReader>(*in, std::move(start));
    return f;
}

bool SiteFile::next(CsvRecord& record)
{
    if (csv_)
        return csv_->next(record);
    if (!workbook_->next(record))
        return false;
    // A sheet's rows end at their last cell: each is read to the header's
    // last named column, which the reader holds them to (a cell past it is
    // refused).
    if (header_fields_ < 0) {
        std::size_t n = record.fields.size();
        while (n > 0 && record.fields[n - 1].empty())
            --n;
        record.fields.resize(n);
        record.kinds.resize(n);
        header_fields_ = static_cast<int>(n);
        workbook_->hold_columns(header_fields_);
        return true;
    }
    const auto fields = static_cast<std::size_t>(header_fields_);
    record.fields.resize(fields);
    record.kinds.resize(fields, cell_kind::empty);
    return true;
}

bool SiteFile::plain_lines(PlainLines& lines) { return csv_ && csv_->plain_lines(lines); }

const std::string& SiteFile::read_error() const
{
    return csv_ ? csv_->read_error() : workbook_->read_error();
}

char SiteFile::separator() const { return csv_ ? csv_->separator() : 0; }

CsvDialect SiteFile::dialect(DecimalMark mark) const
{
    CsvDialect d;
    if (!csv_)
        return d;
    d.separator = csv_->separator();
    d.decimal_mark = mark == DecimalMark::comma || (mark == DecimalMark::unknown && d.separator == ';') ? ','
                                                                                                        : '.';
    d.byte_order_mark = csv_->byte_order_mark();
    d.line_end = csv_->line_end();
    return d;
}

std::string readable_label(const Header& header, const CsvRecord& record)
{
    const int at = header.at(Column::guy);
    if (!record.error.empty() || at < 0 || static_cast<std::size_t>(at) >= record.fields.size())
        return "";
    std::string label = record.fields[static_cast<std::size_t>(at)];
    // A row of one field separated otherwise than the header: its label is
    // where the header's would be, split by its own separator.
    if (record.fields.size() == 1 && header.fields > 1)
        for (const char other : {',', ';', '\t'})
            if (other != header.separator && label.find(other) != std::string::npos) {
                const CsvRecord split = split_csv_line(label, record.line, other);
                label = static_cast<std::size_t>(at) < split.fields.size()
                            ? split.fields[static_cast<std::size_t>(at)]
                            : std::string();
                break;
            }
    // A label that shows as another would be a second guy printed alike.
    if (label.empty() || label.size() > 200 || !valid_utf8(label) || has_control_character(label) ||
        label.find_first_of(",;\t") != std::string::npos || !look_alikes(label).empty())
        return "";
    return label;
}

namespace {

void put_number(std::string& bytes, std::size_t n)
{
    for (; n >= 0x80; n >>= 7)
        bytes += static_cast<char>(0x80 | (n & 0x7F));
    bytes += static_cast<char>(n);
}

std::size_t number_at(const std::string& bytes, std::size_t& at)
{
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(bytes[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (b < 0x80)
            return n;
    }
}

}  // namespace

bool WaitingRows::push(const CsvRecord& record, std::size_t most_bytes)
{
    const std::size_t start = bytes_.size();
    put_number(bytes_, static_cast<std::size_t>(std::max(record.line, 0)));
    put_number(bytes_, record.fields.size());
    put_number(bytes_, record.kinds.size());
    put_number(bytes_, record.error.size());
    bytes_ += record.error;
    // Each cell after the number of columns since the last, 0 at the end.
    const std::size_t columns = std::max(record.fields.size(), record.kinds.size());
    std::size_t last = 0;  // the column after the last cell kept
    for (std::size_t c = 0; c < columns && bytes_.size() <= most_bytes; ++c) {
        const std::string* text = c < record.fields.size() ? &record.fields[c] : nullptr;
        const char kind = c < record.kinds.size() ? record.kinds[c] : cell_kind::empty;
        if ((text == nullptr || text->empty()) && kind == cell_kind::empty)
            continue;
        put_number(bytes_, c + 1 - last);
        last = c + 1;
        put_number(bytes_, text != nullptr ? text->size() : 0);
        if (text != nullptr)
            bytes_ += *text;
        if (!record.kinds.empty())
            bytes_ += kind;
    }
    put_number(bytes_, 0);
    if (bytes_.size() > most_bytes) {
        bytes_.resize(start);
        return false;
    }
    ++rows_;
    return true;
}

void WaitingRows::get(std::size_t& at, CsvRecord& record) const
{
    record.line = static_cast<int>(number_at(bytes_, at));
    const std::size_t fields = number_at(bytes_, at), kinds = number_at(bytes_, at);
    const std::size_t error = number_at(bytes_, at);
    record.error.assign(bytes_, at, error);
    at += error;
    record.fields.resize(fields);
    for (std::string& f : record.fields)
        f.clear();
    record.kinds.assign(kinds, cell_kind::empty);
    for (std::size_t column = 0, step; (step = number_at(bytes_, at)) != 0;) {
        column += step;
        const std::size_t size = number_at(bytes_, at);
        if (column <= fields)
            record.fields[column - 1].assign(bytes_, at, size);
        at += size;
        if (kinds > 0) {
            if (column <= kinds)
                record.kinds[column - 1] = bytes_[at];
            ++at;
        }
    }
}

void WaitingRows::clear()
{
    bytes_.clear();
    rows_ = 0;
}

namespace {

// What a row comes to, read apart from the builder: its reading and the
// readings left out of it, or the problems that refuse it and the guy it
// names.
struct RowRead {
    std::optional<Reading> reading;
    std::vector<Problem> problems;
    std::string refused_guy;
    int line = 0;
};

void read_row(const Header& header, const CsvRecord& record, const DecimalMarks& marks, RowRead& row,
              PreparedRow& prepared)
{
    row.problems.clear();
    row.line = record.line;
    row.reading = read_reading(header, record, row.problems, marks);
    if (row.reading) {
        prepared = PreparedRow(*row.reading);
        prepared.readings_alone = prepared.readings_alone && row.problems.empty();
    } else {
        prepared.readings_alone = false;
        row.refused_guy = readable_label(header, record);
    }
}

void take_read_row(RowRead& row, const PreparedRow& prepared, SiteBuilder& builder, Refusals& refusals)
{
    if (row.reading) {
        builder.add(*row.reading, prepared);
        // The readings that cannot be, left out of the row alone.
        for (Problem& p : row.problems) {
            p.guy = row.reading->guy;
            builder.dropped(std::move(p));
        }
        return;
    }
    // The guy of a refused row stays in the report with its messages.
    if (!row.refused_guy.empty())
        builder.refused(row.refused_guy, row.line);
    for (Problem& p : row.problems) {
        p.guy = row.refused_guy;
        refusals.add(std::move(p));
    }
    refusals.row_left_out();
}

void take_row(const Header& header, const CsvRecord& record, const DecimalMarks& marks, SiteBuilder& builder,
              Refusals& refusals, RowRead& row, PreparedRow& prepared)
{
    read_row(header, record, marks, row, prepared);
    take_read_row(row, prepared, builder, refusals);
}

// A block of plain lines and what its rows come to: what the builder takes
// of each row apart from the rest, which it reads only for a row that gives
// more than readings.
struct LinesRead {
    PlainLines lines;
    std::vector<PreparedRow> prepared;
    std::vector<RowRead> rows;
    std::size_t count = 0;  // of rows
    bool done = false;
    std::exception_ptr failed;
};

void read_lines(const Header& header, const DecimalMarks& marks, LinesRead& block)
{
    try {
        PlainRecords records(block.lines, header.separator);
        CsvRecord record;
        block.count = 0;
        while (records.next(record)) {
            if (block.count == block.rows.size()) {
                block.rows.emplace_back();
                block.prepared.emplace_back();
            }
            read_row(header, record, marks, block.rows[block.count], block.prepared[block.count]);
            ++block.count;
        }
    } catch (...) {
        block.failed = std::current_exception();
    }
}

#ifdef KALVORIN_THREADS
// Whether the process's memory is bounded (ulimit -v): each thread's stack
// and heap would come out of the bound, which a file's rows read on one
// thread keep to.
bool memory_bounded()
{
#ifdef __linux__
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
#else
    return false;
#endif
}
#endif

// Blocks of plain lines read on threads of their own, in turn, and taken in
// the order they were given.
class LineReaders {
public:
    // Up to `threads` threads, started as blocks come: a file of a block or
    // two is read here alone.
    LineReaders(const Header& header, const DecimalMarks& marks, unsigned threads)
        : header_(header), marks_(marks)
    {
#ifdef KALVORIN_THREADS
        wanted_threads_ = memory_bounded() ? 0 : threads;
#else
        (void)threads;
#endif
    }
    ~LineReaders()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wanted_.notify_all();
#ifdef KALVORIN_THREADS
        for (std::thread& t : threads_)
            t.join();
#endif
        // Those given and not taken, after a failure.
        for (LinesRead* block : order_)
            delete block;
    }
    LineReaders(const LineReaders&) = delete;
    LineReaders& operator=(const LineReaders&) = delete;

    // A block to fill with lines, to give to read().
    LinesRead& next_block()
    {
        if (spare_.empty())
            spare_.push_back(std::make_unique<LinesRead>());
        return *spare_.back();
    }
    // Reads the block of next_block(), here or on a thread; first takes the
    // oldest block into the builder when as many wait as may.
    void read(SiteBuilder& builder, Refusals& refusals)
    {
        std::unique_ptr<LinesRead> block = std::move(spare_.back());
        spare_.pop_back();
        if (++given_ > 1)
            start_thread();
        if (!threaded()) {
            read_lines(header_, marks_, *block);
            take(*block, builder, refusals);
            spare_.push_back(std::move(block));
            return;
        }
        if (order_.size() >= most_)
            take_oldest(builder, refusals);
        block->done = false;
        order_.push_back(block.get());
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            pending_.push_back(block.release());
        }
        wanted_.notify_one();
    }
    // Takes every block given into the builder, in order.
    void take_all(SiteBuilder& builder, Refusals& refusals)
    {
        while (!order_.empty())
            take_oldest(builder, refusals);
    }

private:
#ifdef KALVORIN_THREADS
    bool threaded() const { return !threads_.empty(); }
    // One more thread, while fewer run than wanted; where no more can start
    // (as under a bound on memory), those running read every block.
    void start_thread()
    {
        if (threads_.size() >= wanted_threads_)
            return;
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            stop_starting();
        } catch (const std::bad_alloc&) {
            stop_starting();
        }
        most_ = 2 * threads_.size() + 1;
    }
    void stop_starting() { wanted_threads_ = static_cast<unsigned>(threads_.size()); }
#else
    bool threaded() const { return false; }
    void start_thread() {}
    void stop_starting() {}
#endif
    void take(LinesRead& block, SiteBuilder& builder, Refusals& refusals)
    {
        if (block.failed && threaded()) {
            // A thread's memory ran short (its own stack and heap come out
            // of the process's bound too): the block is read again here,
            // where a failure is the report's.
            block.failed = nullptr;
            stop_starting();
            read_lines(header_, marks_, block);
        }
        if (block.failed)
            std::rethrow_exception(std::exchange(block.failed, nullptr));
        for (std::size_t i = 0; i < block.count; ++i) {
            const PreparedRow& prepared = block.prepared[i];
            if (prepared.readings_alone)
                builder.add_readings(prepared);
            else
                take_read_row(block.rows[i], prepared, builder, refusals);
        }
    }
    void take_oldest(SiteBuilder& builder, Refusals& refusals)
    {
        std::unique_ptr<LinesRead> block(order_.front());
        order_.pop_front();
        // While it is read, this thread reads those waiting for a thread
        // (the oldest first, so this one too if none has taken it): a thread
        // the system has put aside holds up no more than its own block.
        std::unique_lock<std::mutex> lock(mutex_);
        while (!block->done) {
            if (pending_.empty()) {
                read_.wait(lock, [&] { return block->done || !pending_.empty(); });
                continue;
            }
            LinesRead* waiting = pending_.front();
            pending_.pop_front();
            lock.unlock();
            read_lines(header_, marks_, *waiting);
            lock.lock();
            waiting->done = true;
        }
        lock.unlock();
        LinesRead& taken = *block;
        spare_.push_back(std::move(block));
        take(taken, builder, refusals);
    }
    void work()
    {
        for (;;) {
            LinesRead* block = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wanted_.wait(lock, [&] { return stop_ || !pending_.empty(); });
                if (pending_.empty())
                    return;
                block = pending_.front();
                pending_.pop_front();
            }
            read_lines(header_, marks_, *block);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                block->done = true;
            }
            read_.notify_all();
        }
    }

    const Header& header_;
    const DecimalMarks& marks_;
#ifdef KALVORIN_THREADS
    std::vector<std::thread> threads_;
    unsigned wanted_threads_ = 0;
#endif
    std::size_t given_ = 0;  // blocks
    std::size_t most_ = 1;   // blocks given and not yet taken
    std::vector<std::unique_ptr<LinesRead>> spare_;
    std::deque<LinesRead*> order_;  // given and not yet taken, oldest first; owned
    std::mutex mutex_;
    std::condition_variable wanted_, read_;
    std::deque<LinesRead*> pending_;  // given and not yet read
    bool stop_ = false;
};

}  // namespace
DecimalMark read_rows(SiteFile& file, const Header& header, const CsvRecord* first_row, SiteBuilder& builder,
                      Refusals& refusals, unsigned workers)
{
    DecimalMarks marks(file.workbook() ? 0 : header.separator);
    WaitingRows waiting;
    CsvRecord waited;
    RowRead scratch;  // of the rows read here
    PreparedRow prepared;
    bool warned = false;
    const auto flush = [&] {
        for (std::size_t i = 0, at = 0; i < waiting.size(); ++i) {
            waiting.get(at, waited);
            take_row(header, waited, marks, builder, refusals, scratch, prepared);
        }
        waiting.clear();
    };
    const auto row = [&](const CsvRecord& record) {
        observe_numbers(header, record, marks);
        if (!waiting.empty() && marks.mark() != DecimalMark::unknown)
            flush();
        if (waiting.empty() && !has_ambiguous_number(header, record, marks)) {
            take_row(header, record, marks, builder, refusals, scratch, prepared);
            return;
        }
        const bool rows_left = waiting.size() < most_waiting;
        if (rows_left && waiting.push(record, most_waiting_bytes))
            return;
        // Its numbers that read two ways are refused as if no number showed
        // the mark: the cap says why.
        if (!warned) {
            warned = true;
            refusals.warn({record.line, "",
                           std::string("the rows waiting for a number that shows the file's decimal mark ") +
                               (rows_left ? "hold " + std::to_string(most_waiting_bytes) + " bytes"
                                          : "are " + std::to_string(most_waiting) + " rows") +
                               ", the most that wait; they and this row are read without it"});
        }
        flush();
        take_row(header, record, marks, builder, refusals, scratch, prepared);
    };
    if (first_row != nullptr)
        row(*first_row);
    // This thread reads the lines and takes the rows into the builder; the
    // others split and read them. A row of readings alone is taken in about
    // a twentieth of the instructions that read it, yet eight threads read
    // 10^6 rows no sooner than four on a machine shared with other work, and
    // each holds its blocks of rows in memory.
    constexpr unsigned most_line_readers = 4;
    const unsigned threads = thread_count(workers);
    LineReaders readers(header, marks, std::min(threads > 1 ? threads - 1 : 0, most_line_readers));
    CsvRecord record;
    for (;;) {
        // Once the mark is known no row waits, and each row reads alone.
        if (marks.mark() != DecimalMark::unknown && waiting.empty() &&
            file.plain_lines(readers.next_block().lines)) {
            readers.read(builder, refusals);
            continue;
        }
        readers.take_all(builder, refusals);
        if (!file.next(record))
            break;
        row(record);
    }
    flush();
    return marks.mark();
}
