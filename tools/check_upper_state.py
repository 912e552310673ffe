#!/usr/bin/env python3
"""Checks that no function leaves 256-bit code with the upper halves of the vector registers dirty.

After an instruction on a ymm or zmm register the upper state stays dirty until vzeroupper (or
vzeroall); legacy SSE code run in that state pays a transition penalty on many processors. So every
way out of a function that used such a register must pass a vzeroupper first: its returns, its
calls, and its jumps to code outside it (tail calls and indirect jumps).

The check follows each function's branches in the disassembly (objdump -dr, AT&T syntax): the state
is dirty after a wide-register instruction and clean after vzeroupper, on every path. It reads the
objects of the libraries or programs named (objdump is run on them), or, with --listing, objdump
output already written to files. It prints each exit reached with dirty upper halves and exits 1 if
there is one; it exits 2 when a file cannot be read or holds no wide-register function at all with
--expect-wide (so that a build where the rows were left out cannot pass unnoticed).

A function is known by its object, section and address, not by its name: a library's objects repeat
names (inline functions, each unit's own helpers), and in a relocatable object every section starts
at address 0. A jump that carries a relocation leaves the function whatever address objdump prints
for it (an unlinked jump shows the next instruction's address as its target).

Compilers insert vzeroupper themselves when optimising (clang always, GCC from -O2), which hides a
missing clear in the source; check objects compiled with -mno-vzeroupper to see the code's own.
"""
import argparse
import re
import subprocess
import sys

FUNCTION = re.compile(r"^([0-9a-f]+) <(.*)>:$")
OBJECT = re.compile(r"^(\S.*):\s+file format \S+$")
SECTION = re.compile(r"^Disassembly of section (.*):$")
RELOCATION = re.compile(r"^\s*[0-9a-f]+:\s+R_[0-9A-Z_]+\s")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(?:(?:[0-9a-f]{2} )+\s*)?(.*)$")
WIDE = re.compile(r"%[yz]mm\d+")
TARGET = re.compile(r"^(?:0x)?([0-9a-f]+)(?: <([^>]*)>)?")  # GNU objdump prints no 0x, llvm-objdump does
CLEARS = ("vzeroupper", "vzeroall")


class Function:
    """One function of a listing: where it is, and its instructions as (address, mnemonic, operands,
    relocated) tuples."""

    def __init__(self, obj, section, name):
        self.object = obj
        self.section = section
        self.name = name
        self.instructions = []

    def where(self):
        return f"{self.object} {self.section}" if self.object else self.section


def parse(listing):
    """The functions of an objdump listing, in its order: one for each function header, so that a name
    repeated in other objects or sections is a function of its own."""
    functions = []
    current = None
    obj = ""
    section = ""
    for line in listing.splitlines():
        m = OBJECT.match(line)
        if m:
            obj, current = m.group(1), None
            continue
        m = SECTION.match(line)
        if m:
            section, current = m.group(1), None
            continue
        m = FUNCTION.match(line)
        if m:
            current = Function(obj, section, m.group(2))
            functions.append(current)
            continue
        if current is None:
            continue
        if RELOCATION.match(line):
            if current.instructions:
                addr, mnemonic, operands, _ = current.instructions[-1]
                current.instructions[-1] = (addr, mnemonic, operands, True)
            continue
        m = INSTRUCTION.match(line)
        if not m or not m.group(2).strip():
            continue
        text = m.group(2).split("#")[0].strip()
        parts = text.split(None, 1)
        mnemonic = parts[0]
        # Prefixes objdump prints on the instruction's own line.
        while mnemonic in ("notrack", "bnd", "rep", "repz", "repnz", "lock", "data16", "cs", "ds") and len(parts) > 1:
            parts = parts[1].split(None, 1)
            mnemonic = parts[0]
        operands = parts[1] if len(parts) > 1 else ""
        current.instructions.append((int(m.group(1), 16), mnemonic, operands, False))
    return functions


def is_jump(mnemonic):
    return mnemonic.startswith("j")


def dirty_exits(instructions):
    """The exits of one function reached with dirty upper halves: (address, text) pairs."""
    if not any(WIDE.search(ops) for _, _, ops, _ in instructions):
        return []
    index = {addr: i for i, (addr, _, _, _) in enumerate(instructions)}
    # Successors within the function; exits are recorded apart.
    succ = []
    exits = set()
    for i, (addr, mn, ops, relocated) in enumerate(instructions):
        nxt = [i + 1] if i + 1 < len(instructions) else []
        if mn.startswith("ret"):
            exits.add(i)
            succ.append([])
        elif mn.startswith("call"):
            exits.add(i)  # the callee may run legacy SSE code
            succ.append(nxt)
        elif is_jump(mn):
            unconditional = mn in ("jmp", "jmpq")
            m = TARGET.match(ops)
            internal = m and not ops.startswith("*") and not relocated
            target = index.get(int(m.group(1), 16)) if internal else None
            if target is None:
                exits.add(i)  # a tail call, or an indirect jump
                succ.append([] if unconditional else nxt)
            else:
                succ.append([target] if unconditional else [target] + nxt)
        elif mn in ("ud2", "hlt"):
            succ.append([])
        else:
            succ.append(nxt)
    # Dirty-on-entry per instruction, propagated to a fixed point (the state only ever turns dirty).
    dirty_in = [False] * len(instructions)
    work = list(range(len(instructions)))
    while work:
        i = work.pop()
        _, mn, ops, _ = instructions[i]
        out = False if mn in CLEARS else (dirty_in[i] or bool(WIDE.search(ops)))
        if not out:
            continue
        for j in succ[i]:
            if not dirty_in[j]:
                dirty_in[j] = True
                work.append(j)
    found = []
    for i in sorted(exits):
        _, mn, ops, _ = instructions[i]
        # A call or jump through a wide register operand is itself dirty.
        if dirty_in[i] or WIDE.search(ops):
            found.append((instructions[i][0], f"{mn} {ops}".strip()))
    return found


def listing_of(path, objdump):
    result = subprocess.run([objdump, "-dr", "--no-show-raw-insn", "-C", path], capture_output=True, text=True)
    if result.returncode != 0:
        raise OSError(result.stderr.strip() or f"{objdump} failed on {path}")
    return result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--listing", action="store_true", help="the files are objdump listings")
    parser.add_argument("--expect-wide", action="store_true", help="fail when no function uses ymm or zmm")
    args = parser.parse_args()
    faults = 0
    wide = 0
    for path in args.files:
        try:
            if args.listing:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
            else:
                text = listing_of(path, args.objdump)
        except OSError as e:
            print(f"cannot read {path}: {e}")
            return 2
        for function in parse(text):
            if any(WIDE.search(ops) for _, _, ops, _ in function.instructions):
                wide += 1
            for addr, what in dirty_exits(function.instructions):
                print(f"{path} ({function.where()}): {function.name} leaves 256-bit code with dirty upper halves "
                      f"at {addr:x}: {what}")
                faults += 1
    if args.expect_wide and wide == 0:
        print("no function uses ymm or zmm registers: nothing was checked")
        return 2
    print(f"{wide} functions with wide registers checked, {faults} dirty exits")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
