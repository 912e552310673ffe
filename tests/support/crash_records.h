#pragma once
// Crash records (platform/crash_record.h) for the record's tests and its fuzz target: a record
// written by the signal handler's writer from the crash it describes, and two records compared
// field by field. Needs no test framework.
#include <string>
#include <vector>

#include "platform/crash_record.h"

namespace testsupport {

// The text the writer makes of the crash `record` describes (its texts up to a NUL byte, which the
// writer's C strings end at).
inline std::string crash_record_text(const platform::debug::CrashRecord& record)
{
    platform::debug::CrashInfo info;
    info.signal = record.signal;
    info.description = record.description.c_str();
    info.fault_address = record.fault_address;
    info.sender = record.sender;
    info.sent_by_itself = record.sent_by_itself;
    info.thread_id = record.thread_id;
    info.process_id = record.process_id;
    info.serial = record.serial;
    info.registers = &record.registers;
    info.pc = record.pc.address;
    info.pc_module = {record.pc.module.c_str(), record.pc.relative};
    std::vector<void*> frames;
    std::vector<platform::debug::CrashModuleAddress> modules;
    std::size_t room = 4096 + 2 * (record.description.size() + record.system.size() + record.pc.module.size());
    for (const platform::debug::CrashRecordFrame& frame : record.frames) {
        frames.push_back(reinterpret_cast<void*>(frame.address));
        modules.push_back({frame.module.c_str(), frame.relative});
        room += 64 + frame.module.size();
    }
    info.frames = frames.data();
    info.modules = modules.data();
    info.frame_count = static_cast<int>(frames.size());
    info.system = record.system.c_str();
    std::vector<char> buffer(room);
    platform::debug::SafeText out(buffer.data(), buffer.size());
    platform::debug::write_crash_record(info, out);
    return std::string(out.data(), out.size());
}

// The name of the first field in which `a` and `b` differ; empty when they are the same. The sender
// is compared as the record's writer keeps it: whether the process sent it itself only with a sender.
inline std::string crash_record_difference(const platform::debug::CrashRecord& a, const platform::debug::CrashRecord& b)
{
    const auto same_frame = [](const platform::debug::CrashRecordFrame& x, const platform::debug::CrashRecordFrame& y) {
        return x.address == y.address && x.module == y.module && x.relative == y.relative;
    };
    const platform::debug::CpuRegisters& r = a.registers;
    const platform::debug::CpuRegisters& s = b.registers;
    if (a.signal != b.signal)
        return "signal";
    if (a.description != b.description)
        return "description";
    if (a.fault_address != b.fault_address)
        return "fault";
    if (a.sender != b.sender || (a.sender != 0 && a.sent_by_itself != b.sent_by_itself))
        return "sender";
    if (a.thread_id != b.thread_id)
        return "thread";
    if (a.process_id != b.process_id || a.serial != b.serial)
        return "crash";
    if (r.valid != s.valid || r.rax != s.rax || r.rbx != s.rbx || r.rcx != s.rcx || r.rdx != s.rdx || r.rsi != s.rsi ||
        r.rdi != s.rdi || r.rbp != s.rbp || r.rsp != s.rsp || r.r8 != s.r8 || r.r9 != s.r9 || r.r10 != s.r10 ||
        r.r11 != s.r11 || r.r12 != s.r12 || r.r13 != s.r13 || r.r14 != s.r14 || r.r15 != s.r15 || r.rip != s.rip ||
        r.eflags != s.eflags || r.cs != s.cs || r.gs != s.gs || r.fs != s.fs)
        return "registers";
    if (!same_frame(a.pc, b.pc))
        return "pc";
    if (a.frames.size() != b.frames.size())
        return "frame count";
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        if (!same_frame(a.frames[i], b.frames[i]))
            return "frame " + std::to_string(i);
    if (a.system != b.system)
        return "system";
    return {};
}

} // namespace testsupport
