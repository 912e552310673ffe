#pragma once
// What the process log gained since a point in a test.
//
//   testsupport::ProcessLogTail tail;
//   do_something();
//   EXPECT_NE(tail.text().find("[Channel] line"), std::string::npos);
//
// A program that uses the tail writes its log into a folder of its own from the start of the
// process (process_log.cpp): another process of the same program (a death test's child, a
// parallel test) would otherwise rotate the shared file away from under this one.
#include <fstream>
#include <iterator>
#include <string>

#include "base/log.h"
#include "temp_dir.h"

namespace testsupport {

// The folder this process's log was put into ("" when an entry came first).
const std::string& own_log_folder();

class ProcessLogTail {
public:
    ProcessLogTail()
    {
        (void)own_log_folder();
        // An entry opens the log, so its path is known and the text before now is skipped.
        ravel::log_info << "(process log tail starts)" << std::endl;
        path_ = ravel::log_info.log_file_path();
        start_ = read_all().size();
    }

    // Everything flushed to the log since the tail was made.
    std::string text() const
    {
        const std::string all = read_all();
        return all.size() > start_ ? all.substr(start_) : std::string();
    }

    // How many times `line` occurs in text().
    std::size_t count(const std::string& line) const
    {
        const std::string t = text();
        std::size_t n = 0;
        for (std::size_t at = t.find(line); at != std::string::npos; at = t.find(line, at + line.size()))
            ++n;
        return n;
    }

private:
    std::string read_all() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string path_;
    std::size_t start_ = 0;
};

} // namespace testsupport
