// The man pages in docs/ as a user reads them: what the command is and how
// it is run first, then its options, its input, its output and its
// messages; no placeholder of the build left in them; and every example
// command of the report's page run as written, with the built command, in a
// folder of the sample sites.
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string page_text(const std::string& name)
{
    std::ifstream in(std::string(KALVORIN_SOURCE_DIR) + "/docs/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the page's .SH sections, in order.
std::vector<std::string> sections_of(const std::string& page)
{
    std::vector<std::string> names;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(".SH "))
            names.push_back(line.substr(4));
    return names;
}

// The text of one section, without its .SH line.
std::string section(const std::string& page, const std::string& name)
{
    const std::string head = ".SH " + name + "\n";
    const std::size_t from = page.find(head);
    if (from == std::string::npos)
        return "";
    const std::size_t to = page.find("\n.SH ", from);
    return page.substr(from + head.size(),
                       to == std::string::npos ? std::string::npos : to - from - head.size() + 1);
}

// The first of the build's placeholders (@NAME@) the page holds, or "".
std::string placeholder_in(const std::string& page)
{
    const auto upper = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
    for (std::size_t at = page.find('@'); at != std::string::npos; at = page.find('@', at + 1)) {
        std::size_t end = at + 1;
        while (end < page.size() && upper(page[end]))
            ++end;
        if (end > at + 1 && end < page.size() && page[end] == '@')
            return page.substr(at, end - at + 1);
    }
    return "";
}

TEST(ManPages, LeadWithTheSynopsisADescriptionAndExamples)
{
    const struct {
        const char* page;
        std::vector<std::string> sections;
    } cases[] = {
        {"kalvorin.1",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "EXAMPLES", "OPTIONS", "THE WINDOW", "KEYS", "THE TWO METHODS",
          "ENVIRONMENT", "DIAGNOSTICS", "SEE ALSO"}},
        {"kalvorin-report.1",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "EXAMPLES", "OPTIONS", "INPUT", "OUTPUT", "DIAGNOSTICS",
          "EXIT STATUS", "FILES", "SEE ALSO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string page = page_text(c.page);
        EXPECT_EQ(sections_of(page), c.sections);
        // The description is one paragraph.
        const std::string description = section(page, "DESCRIPTION");
        EXPECT_FALSE(description.empty());
        for (const char* paragraph : {"\n.PP", "\n.SS", "\n.TP", "\n.IP"})
            EXPECT_EQ(description.find(paragraph), std::string::npos) << paragraph;
        // Filled: the build's placeholders, such as the examples' folder,
        // are never left for a reader of docs/.
        EXPECT_EQ(placeholder_in(page), "") << c.page;
    }
}

// What a user needs of the worksheet's page, and nothing of how a save is
// made safe (docs/design.md tells that).
TEST(ManPages, TheWorksheetsPageLeavesHowASaveIsMadeSafeToTheDesign)
{
    const std::string page = page_text("kalvorin.1");
    for (const char* detail : {"SIGPIPE", "SIGXFSZ", "XXXXXX"})
        EXPECT_EQ(page.find(detail), std::string::npos) << detail;
    const std::string design = page_text("design.md");
    for (const char* detail : {"SIGPIPE", "SIGXFSZ", ".kalvorin-XXXXXX"})
        EXPECT_NE(design.find(detail), std::string::npos) << detail;
}

// The example commands of a page's EXAMPLES, each as the shell reads it:
// a line ending in \e goes on on the next, \- is a hyphen.
std::vector<std::string> example_commands(const std::string& examples)
{
    std::vector<std::string> commands;
    std::istringstream lines(examples);
    bool in_example = false;
    std::string command;
    for (std::string line; std::getline(lines, line);) {
        if (line == ".EX" || line == ".EE") {
            in_example = line == ".EX";
            continue;
        }
        if (!in_example)
            continue;
        std::string shell;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (!(line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-'))
                shell += line[i];
        line = shell;
        const bool goes_on = line.ends_with(" \\e");
        command += goes_on ? line.substr(0, line.size() - 3) + " " : line;
        if (!goes_on) {
            commands.push_back(command);
            command.clear();
        }
    }
    return commands;
}

TEST(ManPages, EveryExampleOfTheReportRunsOnTheSampleSites)
{
    const std::string examples = section(page_text("kalvorin-report.1"), "EXAMPLES");
    const std::vector<std::string> commands = example_commands(examples);
    ASSERT_GE(commands.size(), 5u) << examples;
    TempFolder folder("kalvorin-man-examples");
    ASSERT_FALSE(folder.path().empty());
    for (const auto& file : std::filesystem::directory_iterator(EXAMPLES_DIR))
        std::filesystem::copy(file.path(), folder.path() / file.path().filename());
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(command.starts_with("kalvorin-report "));
        const std::string run = "cd '" + folder.path().string() + "' && { '" KALVORIN_REPORT "'" +
                                command.substr(std::string("kalvorin-report").size()) +
                                "; } >standard-output 2>standard-error";
        const int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << folder.read("standard-error");
        EXPECT_EQ(folder.read("standard-error"), "");
    }
}

}  // namespace
