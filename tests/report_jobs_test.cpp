// The threads that work the guys out: by default one for each processor the
// report may run on (its CPU affinity, as taskset sets it), or --jobs N;
// counted in /proc while the built command runs. Whatever their number, the
// report is the same bytes.
#include "report_support.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Distinct guys with both methods, each worked out on its own: enough blocks
// of guys for every thread to take some while the others run.
std::string site_of(int guys)
{
    std::ostringstream text;
    text << "guy,anchor_distance_ft,guy_height_ft,wire,intercept_distance_ft,pulse_period_s,pulses\n";
    for (int g = 0; g < guys; ++g) {
        text << 'G' << g << ',' << 180 + g % 41 << ',' << 90 + g % 23 << ',' << 3 + g % 5 << ','
             << 3 + (g % 17) * 0.2 << ",10," << 8 + (g % 13) * 0.25 << '\n';
        // A second reading of some guys, so that means and spreads are shown.
        if (g % 3 == 0)
            text << 'G' << g << ",,,," << 3.1 + (g % 17) * 0.2 << ",10," << 8.1 + (g % 13) * 0.25 << '\n';
    }
    return text.str();
}

using Folder = TempFolder;

// The processors this test may run on, in order.
std::vector<int> allowed_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            cpus.push_back(c);
    return cpus;
}

struct Observed {
    int status = -1;
    std::size_t most_threads = 0;
};

// The built command run on these processors, as taskset -c runs it, its
// threads counted in /proc/PID/task until it ends.
Observed run_on_processors(const std::vector<int>& cpus, const std::vector<std::string>& args)
{
    std::vector<std::string> argv_text = {KALVORIN_REPORT};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int c : cpus)
        CPU_SET(c, &set);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (sched_setaffinity(0, sizeof set, &set) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Observed seen;
    if (pid < 0)
        return seen;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (int status = 0;;) {
        std::error_code error;
        std::size_t threads = 0;
        for (fs::directory_iterator t(tasks, error), end; !error && t != end; t.increment(error))
            ++threads;
        seen.most_threads = std::max(seen.most_threads, threads);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            seen.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return seen;
        }
        usleep(200);
    }
}

TEST(ReportJobs, AsManyThreadsAsTheProcessorsAllowedOrAsAsked)
{
    const std::vector<int> cpus = allowed_processors();
    ASSERT_FALSE(cpus.empty());
    const Folder folder("kalvorin-jobs");
    // 4,000 guys: 63 blocks, more than the threads asked for below.
    const std::string site = folder.write("site.csv", site_of(4000));
    const struct {
        const char* what;
        std::size_t processors;  // the first of those this test may use
        std::vector<std::string> jobs;
        std::size_t threads;
    } cases[] = {
        {"one processor", 1, {}, 1},
        {"one processor, --jobs 3", 1, {"--jobs", "3"}, 3},
        {"one processor, -j 2", 1, {"-j", "2"}, 2},
        {"two processors", 2, {}, 2},
        {"two processors, --jobs=1", 2, {"--jobs=1"}, 1},
        {"three processors", 3, {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.processors > cpus.size())
            continue;  // this machine lets the test run on fewer
        std::vector<std::string> args = c.jobs;
        args.insert(args.end(), {"--format", "csv", site});
        const Observed seen = run_on_processors(
            std::vector<int>(cpus.begin(), cpus.begin() + static_cast<long>(c.processors)), args);
        EXPECT_EQ(seen.status, 0);
        EXPECT_EQ(seen.most_threads, c.threads);
    }
}

// A tower's few guys, levels and records are worked out and written on
// this thread alone, whatever --jobs says: a thread of its own would cost
// more than their work, and its room under a bound on the memory.
TEST(ReportJobs, ATowersFewGuysStayOnOneThread)
{
    const std::vector<int> cpus = allowed_processors();
    ASSERT_FALSE(cpus.empty());
    for (const char* format : {"csv", "json", "text"}) {
        SCOPED_TRACE(format);
        const Observed seen = run_on_processors(
            cpus, {"--jobs", "8", "--format", format, std::string(EXAMPLES_DIR) + "/site.csv"});
        EXPECT_EQ(seen.status, 0);
        EXPECT_EQ(seen.most_threads, 1u);
    }
}

TEST(ReportJobs, OneThreadWritesTheBytesOfFour)
{
    const std::string site = site_of(2000);
    for (const char* format : {"csv", "json", "text", "md", "html"}) {
        SCOPED_TRACE(format);
        const ReportRun one = run_on(site, {"--jobs", "1", "--format", format});
        const ReportRun four = run_on(site, {"-j", "4", "--format", format});
        EXPECT_EQ(one.status, four.status);
        EXPECT_EQ(one.err, four.err);
        EXPECT_TRUE(one.out == four.out) << "the reports differ";
        EXPECT_GT(one.out.size(), 2000u * 100);
    }
    // Most guys are worked out, not refused: the threads had work to share.
    const CsvGuys guys = csv_by_guy(run_on(site, {"--format", "csv"}).out);
    EXPECT_EQ(guys.size(), 2000u);
    std::size_t worked = 0;
    for (const auto& [label, fields] : guys)
        worked += fields.contains("pulse_tension_lb") && !fields.at("pulse_tension_lb").empty() &&
                  fields.contains("intercept_tension_lb") && !fields.at("intercept_tension_lb").empty();
    EXPECT_GT(worked, 1900u);
}

// The CSV report's rows of guys gone since the previous inspection follow
// the guys', in blocks of their own across the threads too; every format
// with a previous inspection is the same bytes on one thread and on four.
TEST(ReportJobs, WithAPreviousInspectionOneThreadWritesTheBytesOfFour)
{
    const Folder folder("kalvorin-jobs-since");
    // The earlier site has 300 guys more, G2000 to G2299: gone since.
    const std::string previous = folder.write("previous.csv", site_of(2300));
    const std::string site = site_of(2000);
    for (const char* format : {"csv", "json", "text", "md", "html"}) {
        SCOPED_TRACE(format);
        const ReportRun one = run_on(site, {"--jobs", "1", "--previous", previous, "--format", format});
        const ReportRun four = run_on(site, {"-j", "4", "--previous", previous, "--format", format});
        EXPECT_EQ(one.status, four.status);
        EXPECT_EQ(one.err, four.err);
        EXPECT_TRUE(one.out == four.out) << "the reports differ";
        EXPECT_NE(one.out.find("G2299"), std::string::npos);
    }
    // The gone guys' rows last, in the earlier file's order, after every guy.
    const std::string csv = run_on(site, {"-j", "4", "--previous", previous, "--format", "csv"}).out;
    std::vector<std::string> labels;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line))
        labels.push_back(line.substr(0, line.find(',')));
    ASSERT_EQ(labels.size(), 2300u);
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], std::string(1, 'G').append(std::to_string(i))) << "row " << i;
}

// A level's spread and its net pull take each guy's catenary, made on the
// threads for a level of more guys than a block: the same on one thread as
// on four, and the levels' pulls are there to compare.
TEST(ReportJobs, ALevelOfManyGuysPullsAlikeOnOneThreadAndOnFour)
{
    std::ostringstream text;
    text << "guy,anchor_distance_ft,guy_height_ft,wire,azimuth_deg,intercept_distance_ft,pulse_period_s,"
            "pulses\n";
    // Three levels of 200 guys round the mast, each a little apart.
    for (int g = 0; g < 600; ++g)
        text << 'A' << g << ',' << 200 + g % 7 << ',' << 100 * (1 + g % 3) << ",3," << (g * 37) % 360 << ','
             << 3 + (g % 11) * 0.2 << ",10," << 8 + (g % 13) * 0.25 << '\n';
    const std::string site = text.str();
    for (const char* format : {"json", "text"}) {
        SCOPED_TRACE(format);
        const ReportRun one = run_on(site, {"--jobs", "1", "--format", format});
        const ReportRun four = run_on(site, {"-j", "4", "--format", format});
        EXPECT_EQ(one.status, four.status);
        EXPECT_TRUE(one.out == four.out) << "the reports differ";
    }
    const std::string json = run_on(site, {"-j", "4", "--format", "json"}).out;
    const std::size_t levels = json.find("\"levels\"");
    ASSERT_NE(levels, std::string::npos);
    const std::size_t net = json.find("\"net_pull_lb\": ", levels);
    ASSERT_NE(net, std::string::npos);
    EXPECT_NE(json.substr(net, 20).find_first_of("0123456789"), std::string::npos) << json.substr(net, 200);
}

// The parts of a workbook by name, read from its bytes.
std::map<std::string, std::string> workbook_parts(const std::string& bytes)
{
    std::map<std::string, std::string> parts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* z = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (z == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        zip_error_fini(&error);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0
                            ? zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)
                            : nullptr;
        if (f == nullptr)
            continue;
        std::string text(static_cast<std::size_t>(st.size), '\0');
        if (zip_fread(f, text.data(), st.size) == static_cast<zip_int64_t>(st.size))
            parts[st.name] = text;
        zip_fclose(f);
    }
    zip_close(z);
    zip_error_fini(&error);
    return parts;
}

// The workbook too: every part the same on one thread as on four, but the
// time it was written, which its document properties give.
TEST(ReportJobs, TheWorkbookOfOneThreadIsThatOfFourButForItsTime)
{
    const std::string site = site_of(2000);
    const ReportRun one = run_on(site, {"--jobs", "1", "--format", "xlsx"});
    if (one.status == 2 && one.err.find("xlsx") != std::string::npos)
        GTEST_SKIP() << "built without the workbook: " << one.err;
    const ReportRun four = run_on(site, {"-j", "4", "--format", "xlsx"});
    EXPECT_EQ(one.status, four.status);
    EXPECT_EQ(one.err, four.err);
    std::map<std::string, std::string> a = workbook_parts(one.out), b = workbook_parts(four.out);
    ASSERT_GT(a.size(), 5u);
    ASSERT_TRUE(a.contains("docProps/core.xml"));
    a.erase("docProps/core.xml");
    b.erase("docProps/core.xml");
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, text] : a) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b.contains(name));
        EXPECT_TRUE(text == b.at(name)) << "the parts differ";
    }
}

}  // namespace
