/*
 * Writes and reads the crash record, a text file of one key per line followed by its values.
 * write_crash_record builds it in the handler through SafeText, and read_crash_record parses it
 * back with streams, key by key. A record counts only when it starts with "crash record 1" and
 * reaches "end". Numbers other than signal and ids are hex, read with stoull. A frame's module
 * path is the rest of its line. system_description gives the uname text that the caller stores in
 * the record.
 */
#include "platform/crash_record.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace platform::debug {

const char* const crash_record_name = "crash.record";

namespace {

void crash_add_record_frame(SafeText& out, const char* key, std::uintptr_t address, const CrashModuleAddress& module)
{
    // Writes "<key> <address> <relative> <path>"; the path comes last so it may hold spaces, since
    // the reader takes the rest of the line.
    out.add(key).add(" ").hex(address).add(" ").hex(module.relative).add(" ").add(module.path).add("\n");
}

std::uintptr_t crash_record_hex(std::istream& in)
{
    std::string word;
    in >> word;
    // stoull throws on a word that is not hex, including the empty word read at a line's end;
    // read_crash_record catches that and returns false.
    return static_cast<std::uintptr_t>(std::stoull(word, nullptr, 16));
}

CrashRecordFrame crash_record_frame(std::istringstream& in)
{
    CrashRecordFrame frame;
    frame.address = crash_record_hex(in);
    frame.relative = crash_record_hex(in);
    // The rest of the line still begins with the space that followed the relative address;
    // removing just that one keeps a path's own spaces, and an empty path reads back as an empty
    // module.
    std::getline(in, frame.module);
    if (!frame.module.empty() && frame.module.front() == ' ')
        frame.module.erase(0, 1);
    return frame;
}

} // namespace

void write_crash_record(const CrashInfo& info, SafeText& out)
{
    out.add("crash record 1\n");
    out.add("signal ").decimal(info.signal).add("\n");
    out.add("fault ").hex(info.fault_address).add("\n");
    // Written only when a sender is known; a record without this line keeps the reader's default
    // sender of 0.
    if (info.sender != 0)
        out.add("sender ").decimal(info.sender).add(info.sent_by_itself ? " itself\n" : "\n");
    out.add("thread ").decimal(info.thread_id).add("\n");
    out.add("crash ").decimal(info.process_id).add(" ").hex(info.serial).add("\n");
    const CpuRegisters& r = *info.registers;
    // The valid flag, then 18 values in a fixed order, then cs, gs and fs; the reader walks the
    // same order, so both lists must change together.
    out.add("registers ").decimal(r.valid ? 1 : 0);
    for (const std::uint64_t value : {r.rax, r.rbx, r.rcx, r.rdx, r.rsi, r.rdi, r.rbp, r.rsp, r.r8, r.r9, r.r10, r.r11,
                                      r.r12, r.r13, r.r14, r.r15, r.rip, r.eflags})
        out.add(" ").hex(value);
    out.add(" ").hex(r.cs).add(" ").hex(r.gs).add(" ").hex(r.fs).add("\n");
    crash_add_record_frame(out, "pc", info.pc, info.pc_module);
    for (int i = 0; i < info.frame_count; ++i)
        crash_add_record_frame(out, "frame", reinterpret_cast<std::uintptr_t>(info.frames[i]), info.modules[i]);
    if (info.system[0] != '\0')
        out.add("system ").add(info.system).add("\n");
    // The description last, its line ends kept as "\n" and "\\".
    out.add("description ");
    // A null description writes an empty line. For example, text "a", newline, "b", backslash is
    // written as a\nb\\.
    for (const char* p = info.description != nullptr ? info.description : ""; *p != '\0'; ++p)
        *p == '\n' ? out.add("\\n") : *p == '\\' ? out.add("\\\\") : out.add(p, 1);
    // The newline ends the description line, and "end" marks the record whole for the reader.
    out.add("\nend\n");
}

bool read_crash_record(const std::string& path, CrashRecord& record)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Fields whose lines are missing keep their defaults; a false return may leave a partly filled
    // record.
    record = CrashRecord{};
    std::string line;
    if (!std::getline(file, line) || line != "crash record 1")
        return false;
    try {
        while (std::getline(file, line)) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            // Anything after "end" is ignored.
            if (key == "end")
                return true;
            if (key == "signal") {
                in >> record.signal;
            } else if (key == "fault") {
                record.fault_address = crash_record_hex(in);
            } else if (key == "sender") {
                std::string itself;
                in >> record.sender >> itself;
                record.sent_by_itself = itself == "itself";
            } else if (key == "thread") {
                in >> record.thread_id;
            } else if (key == "crash") {
                in >> record.process_id;
                record.serial = static_cast<std::uint64_t>(crash_record_hex(in));
            } else if (key == "registers") {
                CpuRegisters& r = record.registers;
                int valid = 0;
                in >> valid;
                r.valid = valid != 0;
                for (std::uint64_t* value : {&r.rax, &r.rbx, &r.rcx, &r.rdx, &r.rsi, &r.rdi, &r.rbp, &r.rsp, &r.r8,
                                             &r.r9, &r.r10, &r.r11, &r.r12, &r.r13, &r.r14, &r.r15, &r.rip, &r.eflags})
                    *value = crash_record_hex(in);
                r.cs = static_cast<std::uint16_t>(crash_record_hex(in));
                r.gs = static_cast<std::uint16_t>(crash_record_hex(in));
                r.fs = static_cast<std::uint16_t>(crash_record_hex(in));
            } else if (key == "pc") {
                record.pc = crash_record_frame(in);
            } else if (key == "frame") {
                record.frames.push_back(crash_record_frame(in));
            } else if (key == "system") {
                // 7 skips "system " and keeps the rest with its spaces.
                record.system = line.size() > 7 ? line.substr(7) : std::string();
            } else if (key == "description") {
                // 12 is the length of "description ".
                const std::string escaped = line.size() > 12 ? line.substr(12) : std::string();
                for (std::size_t i = 0; i < escaped.size(); ++i) {
                    // A backslash before n gives a newline, and before any other character gives
                    // that character, so two backslashes give one. A lone backslash at the end is
                    // kept.
                    if (escaped[i] == '\\' && i + 1 < escaped.size()) {
                        record.description += escaped[i + 1] == 'n' ? '\n' : escaped[i + 1];
                        ++i;
                    } else {
                        record.description += escaped[i];
                    }
                }
            } else {
                // Any unknown key makes the whole record unreadable.
                return false;
            }
        }
    } catch (const std::exception&) {
        return false; // a number that is none
    }
    return false; // cut before its end
}

std::string system_description()
{
    struct utsname names {};
    // On a uname failure the description is empty.
    if (::uname(&names) != 0)
        return {};
    return std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
}

} // namespace platform::debug
