/*
 * Checks that an address is an http or https address and hands it to an opener program, started
 * directly with the address as its only argument. The opener's name is shared state behind a
 * mutex: set_opener writes it, and open copies it under the lock before spawning. A detached
 * thread then collects the child's exit.
 */
#include "platform/url.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

#include "platform/thread.h"

extern char** environ;

namespace platform::url {

namespace {

std::mutex& opener_mutex()
{
    static std::mutex m;
    return m;
}
std::string& opener()
{
    static std::string s;
    return s;
}

// Only the text is lowered; `prefix` must already be lowercase.
bool starts_with_no_case(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool is_web_address(std::string_view address)
{
    std::size_t rest = 0;
    if (starts_with_no_case(address, "http://"))
        rest = 7;
    else if (starts_with_no_case(address, "https://"))
        rest = 8;
    else
        return false;
    if (address.size() <= rest)
        return false;
    // The scheme is scanned too; bytes above 0x7F pass.
    for (char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void set_opener(std::string_view program)
{
    std::lock_guard<std::mutex> hold(opener_mutex());
    opener() = std::string(program);
}

bool open(std::string_view address)
{
    if (!is_web_address(address))
        return false;
    std::string program;
    {
        std::lock_guard<std::mutex> hold(opener_mutex());
        // Copied under the lock, so a concurrent set_opener cannot change the string during the
        // spawn.
        program = opener().empty() ? std::string("xdg-open") : opener();
    }
    std::string arg(address);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH; a name with '/' is taken as a path.
    const int rc = program.find('/') == std::string::npos
                       ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                       : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
        return false;
    // The opener hands over to the browser and ends; collect it without waiting here.
    platform::thread::start([pid] {
        int status = 0;
        // Retried only on a signal interruption; an uncollected child would stay a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace platform::url
