#!/usr/bin/env python3
"""Checks that no function leaves 256-bit code with the upper halves of the vector registers dirty.

After an instruction on a ymm or zmm register the upper state stays dirty until vzeroupper (or
vzeroall); legacy SSE code run in that state pays a transition penalty on many processors. So every
way out of a function that used such a register must pass a vzeroupper first: its returns, its
calls, and its jumps to code outside it (tail calls and indirect jumps).

The check follows each function's branches in the disassembly (objdump -d, AT&T syntax): the state
is dirty after a wide-register instruction and clean after vzeroupper, on every path. It reads the
objects of the libraries or programs named (objdump is run on them), or, with --listing, objdump
output already written to files. It prints each exit reached with dirty upper halves and exits 1 if
there is one; it exits 2 when a file cannot be read or holds no wide-register function at all with
--expect-wide (so that a build where the rows were left out cannot pass unnoticed).
"""
import argparse
import re
import subprocess
import sys

FUNCTION = re.compile(r"^([0-9a-f]+) <(.*)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(?:(?:[0-9a-f]{2} )+\s*)?(.*)$")
WIDE = re.compile(r"%[yz]mm\d+")
TARGET = re.compile(r"^([0-9a-f]+)(?: <([^>]*)>)?")
CLEARS = ("vzeroupper", "vzeroall")


def parse(listing):
    """Functions of an objdump listing: name -> list of (address, mnemonic, operands)."""
    functions = {}
    current = None
    for line in listing.splitlines():
        m = FUNCTION.match(line)
        if m:
            current = []
            functions[m.group(2)] = current
            continue
        if current is None:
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
        current.append((int(m.group(1), 16), mnemonic, operands))
    return functions


def is_jump(mnemonic):
    return mnemonic.startswith("j")


def dirty_exits(instructions):
    """The exits of one function reached with dirty upper halves: (address, text) pairs."""
    if not any(WIDE.search(ops) for _, _, ops in instructions):
        return []
    index = {addr: i for i, (addr, _, _) in enumerate(instructions)}
    # Successors within the function; exits are recorded apart.
    succ = []
    exits = set()
    for i, (addr, mn, ops) in enumerate(instructions):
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
            target = index.get(int(m.group(1), 16)) if m and not ops.startswith("*") else None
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
        _, mn, ops = instructions[i]
        out = False if mn in CLEARS else (dirty_in[i] or bool(WIDE.search(ops)))
        if not out:
            continue
        for j in succ[i]:
            if not dirty_in[j]:
                dirty_in[j] = True
                work.append(j)
    found = []
    for i in sorted(exits):
        _, mn, ops = instructions[i]
        # A call or jump through a wide register operand is itself dirty.
        if dirty_in[i] or WIDE.search(ops):
            found.append((instructions[i][0], f"{mn} {ops}".strip()))
    return found


def listing_of(path, objdump):
    result = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-C", path], capture_output=True, text=True)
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
        for name, instructions in parse(text).items():
            if any(WIDE.search(ops) for _, _, ops in instructions):
                wide += 1
            for addr, what in dirty_exits(instructions):
                print(f"{path}: {name} leaves 256-bit code with dirty upper halves at {addr:x}: {what}")
                faults += 1
    if args.expect_wide and wide == 0:
        print("no function uses ymm or zmm registers: nothing was checked")
        return 2
    print(f"{wide} functions with wide registers checked, {faults} dirty exits")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
